/*
 * Checks that a dialog built from a layout table matches its template in font, size, control
 * positions, radio grouping, tab order and edit styles. Each test builds into the fixture's own
 * widget m_dialog and finds controls by numeric id through ControlById. Pixel values are always
 * derived with CDialogUnits from the font the dialog ended up with, so the checks hold whatever
 * face the machine resolves. The Qt application is created once for the suite, before any widget
 * exists.
 */
#include "framework/dialog_builder.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include "app/res/dialog_layouts.h"
#include "app/res/resource.h"
#include "framework/dialog_units.h"
#include "tests/support/qt_application.h"

namespace {

// Columns line up when every character is as wide as any other.
bool IsFixedPitch(const QFont& font) {
    // A proportional font gives 'i' and '.' a different advance from 'W' and 'M', so two equal
    // pairs are a quick test for a monospaced face.
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance('i') == metrics.horizontalAdvance('W') &&
           metrics.horizontalAdvance('.') == metrics.horizontalAdvance('M');
}

class DialogBuilderTest : public ::testing::Test {
  protected:
    // No widget can be made before the application object exists; doing it once per suite covers
    // m_dialog, which each test constructs afresh.
    static void SetUpTestSuite() { EnsureQtApplication(); }

    template <typename T>
    T* Control(int nId) {
        // qobject_cast returns null both for an unknown id and for a child of another class, so a
        // non-null check here also checks the control's kind.
        return qobject_cast<T*>(ControlById(&m_dialog, nId));
    }

    // A fresh, empty parent for each test; the controls built into it are its children and are
    // destroyed with the fixture.
    QWidget m_dialog;
};

TEST_F(DialogBuilderTest, DialogUnitsFollowTheFontsMetrics) {
    const QFont font = DialogFont("MS Sans Serif", 8);
    EXPECT_EQ(font.pointSize(), 8);
    const CDialogUnits units(font);
    ASSERT_GT(units.AverageCharWidth(), 0);
    // Four x units and eight y units are one average character; the average is not
    // rounded to whole pixels, so a long stretch of units keeps its fraction.
    EXPECT_EQ(units.X(4), qRound(units.AverageCharWidth()));
    // Y(8) is exactly one character height, with no rounding left over.
    EXPECT_EQ(units.Y(8), units.CharHeight());
    // With an average width of 6.4 pixels, X(4) is 6 but X(400) is 640, not 100 times 6.
    EXPECT_EQ(units.X(400), qRound(units.AverageCharWidth() * 100));

    // A larger font makes a larger layout of the same proportions.
    QFont large = font;
    large.setPointSize(16);
    // The same 155 units map to more pixels once the font grows.
    EXPECT_GT(CDialogUnits(large).X(155), units.X(155));

    const QFont fixed = DialogFont("Courier New", 8);
    // Streaming the resolved family shows which face was actually chosen when the check fails.
    EXPECT_TRUE(IsFixedPitch(fixed)) << QFontInfo(fixed).family().toStdString();
    EXPECT_EQ(fixed.pointSize(), 8);
}

TEST_F(DialogBuilderTest, TemplateFacesThatAreMissingGetTheirFreeStandIns) {
    const struct {
        const char* pszFace;
        const char* pszStandIn;
    } cases[] = {{"MS Sans Serif", "Liberation Sans"}, {"Courier New", "Liberation Mono"}};
    for (const auto& testCase : cases) {
        const QString strFace = QString::fromUtf8(testCase.pszFace);
        EXPECT_EQ(QFontInfo(DialogFont(testCase.pszFace, 8)).family(),
                  QFontDatabase::families().contains(strFace) ? strFace : testCase.pszStandIn);
    }
    // A face with no stand-in falls back to the application's.
    EXPECT_EQ(DialogFont("No Such Face", 8).family(), QGuiApplication::font().family());
}

TEST_F(DialogBuilderTest, FormControlsAreCreatedWhereTheLayoutPutsThem) {
    // The returned pixel size must equal 155 by 180 units in the font the builder set on m_dialog,
    // which is why the units are made only after building.
    const QSize size = BuildDialogControls(&m_dialog, g_formDialog);
    const CDialogUnits units(m_dialog.font());
    EXPECT_EQ(size, units.Size(155, 180));

    EXPECT_NE(Control<QRadioButton>(IDC_LPT1), nullptr);
    EXPECT_NE(Control<QRadioButton>(IDC_27C512), nullptr);
    EXPECT_NE(Control<QPushButton>(IDC_COMPARE), nullptr);
    ASSERT_NE(Control<QLineEdit>(IDC_STATUS), nullptr);
    EXPECT_TRUE(Control<QLineEdit>(IDC_STATUS)->isReadOnly());
    QPlainTextEdit* pInfo = Control<QPlainTextEdit>(IDC_INFO);
    ASSERT_NE(pInfo, nullptr);
    EXPECT_TRUE(pInfo->isReadOnly());
    // The info box is read-only multi-line text with no scroll bar and no wrapping, yet it keeps a
    // frame, unlike the buffer view's edits.
    EXPECT_EQ(pInfo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(pInfo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_NE(pInfo->frameShape(), QFrame::NoFrame);
    // An id that no template control has gives null, not some other child.
    EXPECT_EQ(ControlById(&m_dialog, 4711), nullptr);

    for (const DialogControl& control : g_formDialog.controls) {
        // Static controls share one id and cannot be looked up singly, so they are skipped here
        // and counted by class at the end.
        if (control.nId == IDC_STATIC) {
            continue;
        }
        SCOPED_TRACE(control.nId);
        EXPECT_EQ(ControlById(&m_dialog, control.nId)->geometry(),
                  units.Rect(control.x, control.y, control.cx, control.cy));
        // Only buttons have their caption compared with the template's text.
        if (auto* pButton = qobject_cast<QAbstractButton*>(ControlById(&m_dialog, control.nId))) {
            EXPECT_EQ(pButton->text().toStdString(), control.pszText);
        }
    }
    EXPECT_EQ(m_dialog.findChildren<QGroupBox*>().size(), 2);
    // The icon is also a QLabel, so two static texts make three.
    EXPECT_EQ(m_dialog.findChildren<QLabel*>().size(), 3) << "two static texts and the icon";
}

TEST_F(DialogBuilderTest, RadioGroupsAreExclusiveOnlyWithinThemselves) {
    BuildDialogControls(&m_dialog, g_formDialog);
    Control<QRadioButton>(IDC_LPT2)->setChecked(true);
    Control<QRadioButton>(IDC_27C64)->setChecked(true);
    // click() goes through the button group as a user's click would, while setChecked only sets
    // state; choosing IDC_27C512 must clear IDC_27C64 in its own group and leave IDC_LPT2 checked
    // in the other.
    Control<QRadioButton>(IDC_27C512)->click();
    EXPECT_TRUE(Control<QRadioButton>(IDC_LPT2)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(IDC_27C64)->isChecked());

    QButtonGroup* pTypes = Control<QRadioButton>(IDC_27C64)->group();
    ASSERT_NE(pTypes, nullptr);
    // The group holds four buttons, and its ids are the control ids, so checkedId compares
    // directly with IDC_ values.
    EXPECT_EQ(pTypes->buttons().size(), 4);
    EXPECT_EQ(pTypes->checkedId(), IDC_27C512);
    EXPECT_EQ(Control<QRadioButton>(IDC_LPT1)->group()->checkedId(), IDC_LPT2);
}

TEST_F(DialogBuilderTest, TabWalksTheSevenStopsInTemplateOrder) {
    BuildDialogControls(&m_dialog, g_formDialog);
    // Tab enters a radio group at its checked button, so the expected walk depends on these two
    // choices.
    Control<QRadioButton>(IDC_LPT1)->setChecked(true);
    Control<QRadioButton>(IDC_27C512)->setChecked(true);
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    // Key clicks move focus only in the active window; without this, focusWidget can stay null.
    QApplication::setActiveWindow(&m_dialog);

    Control<QRadioButton>(IDC_LPT1)->setFocus();
    std::vector<int> stops;
    // Eight readings over seven stops: the eighth shows that the walk wraps back to the first.
    for (int i = 0; i < 8; ++i) {
        QWidget* pFocus = QApplication::focusWidget();
        ASSERT_NE(pFocus, nullptr);
        // The id is taken from the object name after its first eight characters, as a decimal
        // number.
        stops.push_back(pFocus->objectName().mid(8).toInt());
        QTest::keyClick(pFocus, Qt::Key_Tab);
    }
    // The type group is entered at its checked button, and the walk wraps round.
    EXPECT_EQ(stops, (std::vector<int>{IDC_LPT1, IDC_27C512, IDC_COMPARE, IDC_READ, IDC_STATUS,
                                       IDC_WRITE, IDC_INFO, IDC_LPT1}));
}

TEST_F(DialogBuilderTest, BufferViewEditsAreBorderlessAndOutOfTheTabChain) {
    BuildDialogControls(&m_dialog, g_bufferViewDialog);
    EXPECT_EQ(m_dialog.windowTitle(), "BufferView");
    EXPECT_TRUE(IsFixedPitch(m_dialog.font()));
    for (int nId : {IDC_POS, IDC_HEX, IDC_ASCII}) {
        QPlainTextEdit* pEdit = Control<QPlainTextEdit>(nId);
        ASSERT_NE(pEdit, nullptr) << nId;
        EXPECT_EQ(pEdit->frameShape(), QFrame::NoFrame);
        EXPECT_TRUE(pEdit->isReadOnly());
        // ClickFocus keeps the three edits out of the Tab chain while a click can still focus
        // them.
        EXPECT_EQ(pEdit->focusPolicy(), Qt::ClickFocus);
        // Only the position column is right-aligned; masking with AlignRight leaves the other
        // alignment bits out of the comparison.
        EXPECT_EQ(pEdit->document()->defaultTextOption().alignment() & Qt::AlignRight,
                  nId == IDC_POS ? Qt::AlignRight : Qt::Alignment());
    }
}

}  // namespace

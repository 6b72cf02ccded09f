#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

#include "app/res/resource.h"
#include "tests/app/desktop_fixture.h"

namespace {

class FormKeysAndFieldsTest : public DesktopTest {
  protected:
    void StartActive() {
        ASSERT_TRUE(Start());
        QApplication::setActiveWindow(Frame());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    QLineEdit* Status() const { return static_cast<QLineEdit*>(View()->Control(IDC_STATUS)); }
    QPlainTextEdit* Info() const { return static_cast<QPlainTextEdit*>(View()->Control(IDC_INFO)); }
};

TEST_F(FormKeysAndFieldsTest, EnterAndReturnPressTheFocusedButtonAndNothingElse) {
    StartActive();
    const struct {
        int nFocus;
        Qt::Key key;
        const char* pszStatus;
    } buttons[] = {
        {IDC_READ, Qt::Key_Return, "eprom is blank"},
        {IDC_COMPARE, Qt::Key_Enter, "compare: ffff"},
        {IDC_WRITE, Qt::Key_Return, "write: ffff"},
    };
    for (const auto& button : buttons) {
        View()->SetStatusText("-");
        View()->Control(button.nFocus)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), button.key);
        EXPECT_EQ(StatusField(), button.pszStatus) << button.nFocus;
    }

    // On a radio button or a field the keys change nothing and reach no board.
    View()->SetStatusText("-");
    m_port.Clear();
    for (const int nFocus : {IDC_LPT1, IDC_27C512, IDC_STATUS, IDC_INFO}) {
        View()->Control(nFocus)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), View()->Control(nFocus));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    }
    EXPECT_EQ(StatusField(), "-");
    EXPECT_TRUE(m_port.Accesses().empty());
    EXPECT_EQ(g_wPortBase, LPT1_BASE);
    EXPECT_EQ(g_wType, TYPE_27C512);
    EXPECT_TRUE(m_events.empty());
}

TEST_F(FormKeysAndFieldsTest, BothReadOnlyFieldsShowTheFaceAndTheFocus) {
    StartActive();
    // A point of each field's background, clear of its text and frame.
    const auto background = [](QWidget* pField) {
        return pField->grab().toImage().pixelColor(pField->width() - 5, pField->height() - 5);
    };
    const QColor face = View()->palette().color(QPalette::Window);
    EXPECT_EQ(background(Status()), face);
    EXPECT_EQ(background(Info()), face);

    // Reached by Tab, the multi-line field selects its text, as the one-line field does.
    View()->Control(IDC_WRITE)->setFocus();
    const QImage unfocused = Info()->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Info());
    EXPECT_EQ(Info()->textCursor().selectedText(), "buffer empty");
    EXPECT_NE(Info()->grab().toImage(), unfocused);

    // Clicked, the one-line field shows its caret where the click put it.
    const QImage statusUnfocused = Status()->grab().toImage();
    QTest::mouseClick(Status(), Qt::LeftButton, {}, QPoint(Status()->width() - 4, 4));
    ASSERT_EQ(QApplication::focusWidget(), Status());
    EXPECT_TRUE(Status()->selectedText().isEmpty());
    EXPECT_NE(Status()->grab().toImage(), statusUnfocused);
}

// The longest summary a read can leave in the info field: 65,536 bytes and a checksum of
// four of the widest hexadecimal digits.
TEST_F(FormKeysAndFieldsTest, ReadSummaryFitsTheInfoFieldInTheDialogFont) {
    ASSERT_TRUE(Start());
    for (const char* pszSummary : {"read eprom to buffer ( 65536 bytes ) - [#973A]",
                                   "read eprom to buffer ( 65536 bytes ) - [#DDDD]"}) {
        View()->SetInfoText(pszSummary);
        const int nMargin = static_cast<int>(Info()->document()->documentMargin());
        const int nText = QFontMetrics(Info()->font()).horizontalAdvance(pszSummary);
        EXPECT_LE(nMargin + nText + nMargin, Info()->viewport()->width())
            << pszSummary << " in " << Info()->font().family().toStdString();
    }
}

}  // namespace

/*
 * Drives the buffer-view dialog and its command through Qt. Each fixture test fills the image with
 * a known byte pattern and builds a CBufferViewDlg from the shared layout and a recording host. It
 * then moves the page by scroll bar, context menu, wheel or keys, and checks that g_dwViewStart,
 * the first address line and the thumb agree. The page start is a global shared by the dialog, the
 * bar and these checks, so TearDown puts it back to 0; TearDown also checks that the image bytes
 * were never written. A separate test covers turning Windows-1252 bytes into displayed text.
 */
#include "image/buffer_view_dlg.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "app/res/dialog_layouts.h"
#include "app/res/resource.h"
#include "image/image_buffer.h"
#include "tests/support/image_buffer_fixture.h"
#include "tests/support/image_contents.h"
#include "tests/support/qt_application.h"
#include "tests/support/recording_host.h"
#include "tests/support/scroll_bar_menu.h"

namespace {

class BufferViewDlgTest : public CImageBufferTest {
  protected:
    // Runs once before the suite's first test, so every dialog built below finds a Qt application.
    static void SetUpTestSuite() { EnsureQtApplication(); }

    void SetUp() override {
        CImageBufferTest::SetUp();
        for (DWORD i = 0; i < IMAGE_BUFFER_SIZE; ++i) {
            // The high part makes each 256-byte page differ from the others: byte 0 is 0x00, byte
            // 1 is 0x0D and byte 2 is 0x1A, while byte 0x100 is 0x100 * 13 + 1 = 0xD01, which
            // becomes 0x01 as a BYTE.
            m_image[i] = static_cast<BYTE>(i * 13 + (i >> 8));
        }
        FillImage(m_image);
    }
    void TearDown() override {
        // Compares against m_image as SetUp wrote it, so any test in which the view writes into
        // the buffer fails here.
        EXPECT_EQ(ImageBytes(IMAGE_BUFFER_SIZE), m_image) << "the view never changes the image";
        CImageBufferTest::TearDown();
        // The page start is global; left behind, one test's scroll position would change what the
        // next dialog shows.
        g_dwViewStart = 0;
    }

    static const BufferViewLayout& Layout() {
        // Built once and reused: the dialog resource and the IDs of the address, hexadecimal and
        // character columns.
        static const BufferViewLayout s_layout{g_bufferViewDialog, IDC_POS, IDC_HEX, IDC_ASCII};
        return s_layout;
    }
    static QString Column(const CBufferViewDlg& dlg, int nId) {
        // Takes the column widget's whole plain text; callers split it on '\n'.
        return dlg.Column(nId)->toPlainText();
    }
    static QString FirstAddress(const CBufferViewDlg& dlg) {
        // The page's start as the address column shows it, five hex digits such as "00800".
        return Column(dlg, IDC_POS).section('\n', 0, 0);
    }

    CRecordingHost m_host;
    std::vector<BYTE> m_image = std::vector<BYTE>(IMAGE_BUFFER_SIZE);
};

TEST_F(BufferViewDlgTest, OpensAtOffsetZeroWithThreeColumns) {
    // Preset to non-zero values: building the dialog must reset the start to 0, and the bar's
    // range stays 0 to 100 whatever the last offset is.
    g_dwViewStart = 0x4700;  // where an earlier view was left
    g_dwLastOffset = 0x1FFF;
    CBufferViewDlg dlg(Layout(), m_host);
    EXPECT_EQ(g_dwViewStart, 0u);
    EXPECT_EQ(dlg.windowTitle(), "BufferView");

    const QStringList pos = Column(dlg, IDC_POS).split('\n');
    // Sixteen rows of 16 bytes, one page of 0x100 bytes; each row ends with a line break, so the
    // split leaves an empty seventeenth piece.
    ASSERT_EQ(pos.size(), 17);
    EXPECT_EQ(pos.front(), "00000");
    EXPECT_EQ(pos[15], "000F0");
    const QStringList hex = Column(dlg, IDC_HEX).split('\n');
    ASSERT_EQ(hex.size(), 17);
    // Two hex digits and a space per byte, the last included, following the i * 13 pattern: 0x00,
    // 0x0D, 0x1A, 0x27 and so on.
    EXPECT_EQ(hex.front(), "00 0D 1A 27 34 41 4E 5B 68 75 82 8F 9C A9 B6 C3 ");
    // 0x00, 0x0D and 0x1A are blanks; 0x82 and 0x9C are a low quotation mark and an oe
    // ligature in Windows-1252, 0x8F is undefined there.
    EXPECT_EQ(Column(dlg, IDC_ASCII).section('\n', 0, 0),
              QString::fromUtf8("   '4AN[hu‚\u008Fœ©¶Ã"));

    // The bar is a percentage from 0 to 100, not a byte offset.
    EXPECT_EQ(dlg.VerticalScrollBar()->minimum(), 0);
    EXPECT_EQ(dlg.VerticalScrollBar()->maximum(), 100);
    EXPECT_EQ(dlg.VerticalScrollBar()->value(), 0);
    // Opening the dialog reports nothing to the host.
    EXPECT_TRUE(m_host.Events().empty());
}

TEST_F(BufferViewDlgTest, ScrollBarPagesThroughTheImage) {
    CBufferViewDlg dlg(Layout(), m_host);
    // Shown and exposed, so the bar has real geometry for the position checks and the mouse click.
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QScrollBar* pBar = dlg.VerticalScrollBar();
    const QPlainTextEdit* pAscii = dlg.Column(IDC_ASCII);
    EXPECT_GE(pBar->geometry().left(), pAscii->mapTo(&dlg, QPoint(pAscii->width(), 0)).x())
        << "the bar sits at the right edge, beside the columns";
    EXPECT_EQ(pBar->geometry().right(), dlg.rect().right());

    // A page step moves the start by 0x800; the thumb is derived as start * 100 / last offset,
    // rounded down, which gives 3 here.
    pBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(g_dwViewStart, 0x0800u);
    EXPECT_EQ(pBar->value(), 3);
    EXPECT_EQ(FirstAddress(dlg), "00800");

    // A click on the bar's lower arrow is a line down.
    QTest::mouseClick(pBar, Qt::LeftButton, {}, QPoint(pBar->width() / 2, pBar->height() - 3));
    // A line step is 0x100 bytes, a whole page of 16 rows, so 0x0800 becomes 0x0900.
    EXPECT_EQ(g_dwViewStart, 0x0900u);
    EXPECT_EQ(FirstAddress(dlg), "00900");

    // Dragging the thumb leaves the page alone until the thumb is released.
    pBar->setSliderDown(true);
    pBar->setSliderPosition(100);
    // While the slider is held down the start is untouched; only the release moves the page.
    EXPECT_EQ(g_dwViewStart, 0x0900u);
    pBar->setSliderDown(false);
    // Thumb at 100 puts the start on the last page, 0xFF00, not past the end; the bar is then
    // derived again from that start, giving 99 rather than the 100 it was dragged to.
    EXPECT_EQ(g_dwViewStart, 0xFF00u);
    EXPECT_EQ(pBar->value(), 99);
    // Still a full page of 16 rows at the end.
    EXPECT_EQ(Column(dlg, IDC_POS).split('\n').size(), 17);

    // At the end a line down changes nothing, the bar included.
    pBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // 0xFF00 + 0x100 would leave the image, so the step is refused and the bar is not moved
    // either.
    EXPECT_EQ(g_dwViewStart, 0xFF00u);
    EXPECT_EQ(pBar->value(), 99);

    pBar->setSliderDown(true);
    pBar->setSliderPosition(0);
    pBar->setSliderDown(false);
    EXPECT_EQ(g_dwViewStart, 0u);
    // At 0 a line up would go below the image, so nothing moves.
    pBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(g_dwViewStart, 0u);
    EXPECT_EQ(pBar->value(), 0);
    EXPECT_EQ(FirstAddress(dlg), "00000");
}

// Whatever moves the bar, the thumb shows the page that is shown: the page's start as a
// percentage of the image, never a position of its own.
TEST_F(BufferViewDlgTest, ContextMenuAndWheelMoveThePageAndTheThumbTogether) {
    CBufferViewDlg dlg(Layout(), m_host);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QScrollBar* pBar = dlg.VerticalScrollBar();
    // Checks that the start, the first address and the thumb agree; sliderPosition equal to value
    // shows that no drag position is left pending.
    const auto expectInStep = [&](DWORD dwStart, const char* pszWay) {
        EXPECT_EQ(g_dwViewStart, dwStart) << pszWay;
        EXPECT_EQ(FirstAddress(dlg), QString::asprintf("%05X", dwStart)) << pszWay;
        EXPECT_EQ(pBar->value(), static_cast<int>(dwStart * 100 / g_dwLastOffset)) << pszWay;
        EXPECT_EQ(pBar->sliderPosition(), pBar->value()) << pszWay;
    };
    const auto choose = [pBar](int nY, const QString& strEntry) {
        // Opens the bar's context menu at height nY and picks the entry with that text.
        ChooseFromScrollBarMenu(pBar, nY, strEntry);
    };

    // "Scroll here" two thirds down: the page goes where the thumb was released.
    choose(pBar->height() * 2 / 3, "Scroll here");
    // Two thirds down must land past the middle of the image; the exact start depends on the bar's
    // geometry, so later steps are measured from dwHere.
    ASSERT_GT(g_dwViewStart, 0x8000u);
    const DWORD dwHere = g_dwViewStart;
    expectInStep(dwHere, "Scroll here");
    // "Top" and "Bottom" leave the page where it is.
    choose(pBar->height() / 2, "Top");
    expectInStep(dwHere, "Top");
    choose(pBar->height() / 2, "Bottom");
    expectInStep(dwHere, "Bottom");
    choose(pBar->height() / 2, "Page up");
    // Page up goes 0x800 back; scroll down then goes one line forward, leaving dwHere - 0x700.
    expectInStep(dwHere - 0x800, "Page up");
    choose(pBar->height() / 2, "Scroll down");
    expectInStep(dwHere - 0x700, "Scroll down");

    // The wheel over a column or over the window: a line per notch, never the column's
    // own text alone.
    const auto wheel = [](QWidget* pWidget, int nAngleDelta) {
        const QPointF position(5, 5);
        // A synthetic vertical wheel event at (5, 5) of the widget; one notch is an angle delta of
        // 120.
        QWheelEvent event(position, pWidget->mapToGlobal(position), QPoint(),
                          QPoint(0, nAngleDelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(pWidget, &event);
    };
    // -240 is two notches down: two lines of 0x100 forward, from dwHere - 0x700 to dwHere - 0x500.
    wheel(dlg.Column(IDC_HEX)->viewport(), -240);
    expectInStep(dwHere - 0x500, "wheel over the hexadecimal column");
    // The column's own bar stays at 0, so the wheel moved the view and not the text inside the
    // column.
    EXPECT_EQ(dlg.Column(IDC_HEX)->verticalScrollBar()->value(), 0);
    // +120 is one notch up: one line back, to dwHere - 0x600.
    wheel(&dlg, 120);
    expectInStep(dwHere - 0x600, "wheel over the window");
}

// The keys page the view as the bar does, and the thumb follows; also while a clicked
// column has the focus.
TEST_F(BufferViewDlgTest, PagingKeysMoveThePageAndTheThumbTogether) {
    CBufferViewDlg dlg(Layout(), m_host);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QScrollBar* pBar = dlg.VerticalScrollBar();
    auto* pHex = dlg.Column(IDC_HEX);
    // End jumps to the last page 0xFF00, where Down is refused; PageUp from 0xFE00 goes to 0xF600.
    // After Home the hexadecimal column gets the keys, so paging keys must also work while a
    // column has the focus, and Up at 0 is refused.
    const struct {
        QWidget* pTarget;
        Qt::Key key;
        DWORD dwStart;
    } steps[] = {
        {&dlg, Qt::Key_PageDown, 0x0800}, {&dlg, Qt::Key_Down, 0x0900},
        {&dlg, Qt::Key_End, 0xFF00},      {&dlg, Qt::Key_Down, 0xFF00},
        {&dlg, Qt::Key_Up, 0xFE00},       {&dlg, Qt::Key_PageUp, 0xF600},
        {pHex, Qt::Key_Home, 0x0000},     {pHex, Qt::Key_Up, 0x0000},
        {pHex, Qt::Key_PageDown, 0x0800},
    };
    for (const auto& step : steps) {
        QTest::keyClick(step.pTarget, step.key);
        EXPECT_EQ(g_dwViewStart, step.dwStart) << step.key;
        EXPECT_EQ(FirstAddress(dlg), QString::asprintf("%05X", step.dwStart)) << step.key;
        // For 0xF600, for example, the bar must show 0xF600 * 100 / last offset, rounded down.
        EXPECT_EQ(pBar->value(), static_cast<int>(step.dwStart * 100 / g_dwLastOffset)) << step.key;
    }
    EXPECT_EQ(pHex->verticalScrollBar()->value(), 0) << "the column's own text never scrolls";
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(BufferViewDlgTest, EscEnterAndTheCloseBoxCloseIt) {
    // A fresh dialog for each key; open() shows it without blocking, and the key goes to whichever
    // widget has the focus, as a user's key would.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        CBufferViewDlg dlg(Layout(), m_host);
        dlg.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dlg, key);
        EXPECT_FALSE(dlg.isVisible()) << "key " << key;
    }
    CBufferViewDlg dlg(Layout(), m_host);
    dlg.open();
    // close() returning true shows that the close box is accepted.
    EXPECT_TRUE(dlg.close());
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(BufferViewDlgTest, CommandRefusesAnEmptyImageAndOtherwiseRunsModally) {
    // A last offset of 0 counts as empty: the command shows its box and opens no dialog.
    g_dwLastOffset = 0;
    RunBufferView(Layout(), nullptr, m_host);
    EXPECT_EQ(m_host.Events(), (std::vector<std::string>{"box: buffer empty !"}));

    m_host.Clear();
    g_dwLastOffset = 0x7FFF;
    g_dwViewStart = 0x2000;
    bool bSeen = false;
    // RunBufferView blocks in the dialog's modal loop, so the checks are queued to run inside that
    // loop; reject() ends the loop, and without it the test would never return.
    QTimer::singleShot(0, [&bSeen] {
        auto* pDlg = qobject_cast<CBufferViewDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(pDlg, nullptr);
        bSeen = true;
        // The start of 0x2000 set above is reset when the dialog is built.
        EXPECT_EQ(g_dwViewStart, 0u);
        EXPECT_EQ(FirstAddress(*pDlg), "00000");
        pDlg->reject();
    });
    RunBufferView(Layout(), nullptr, m_host);
    // bSeen proves that the dialog was really shown, not skipped.
    EXPECT_TRUE(bSeen);
    EXPECT_TRUE(m_host.Events().empty());
}

// ASCII passes through. Bytes that Windows-1252 defines show as their characters; the undefined
// 0x81 and 0x8D, and 0x7F, become the code point with the same number. 0xAD shows as a visible
// hyphen rather than the soft hyphen Latin-1 gives it.
TEST(Windows1252ToDisplayTest, UpperHalfShowsItsCharacters) {
    const struct {
        const char* pszBytes;
        const char* pszDisplay;
    } cases[] = {
        {"Az ~", "Az ~"},
        {"\x80\x8A\x99\x9F", "€Š™Ÿ"},
        {"\xC4\xD6\xDC\xDF\xE4\xFF", "ÄÖÜßäÿ"},
        {"\x81\x8D\x7F", "\u0081\u008D\u007F"},
        {"\xAD", "‐"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Windows1252ToDisplay(c.pszBytes), QString::fromUtf8(c.pszDisplay))
            << c.pszDisplay;
    }
}

}  // namespace

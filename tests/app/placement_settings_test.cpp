/*
 * Checks that the main frame's placement survives a round trip through the "Window size" settings.
 * Each test starts the desktop program through the fixture and changes the frame, its bars or the
 * port. It then stops the program and reads the stored Rect, Icon, Max, Tool, Status and Lpt
 * entries back, and often starts again to see that state restored. StoreSetting seeds entries
 * before Start, so a case can begin from a known or garbled setting.
 */
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "app/res/resource.h"
#include "tests/app/desktop_fixture.h"

namespace {

class PlacementSettingsTest : public DesktopTest {
  protected:
    // Reads one entry of the "Window size" group, so tests name it by its short key such as
    // "Rect". A missing entry gives an invalid QVariant, whose toInt is 0.
    QVariant Stored(const char* pszEntry) {
        return StoredSettings().value(QStringLiteral("Window size/") + pszEntry);
    }
};

TEST_F(PlacementSettingsTest, ClosingWritesEverySettingAndTheNextStartRestoresIt) {
    ASSERT_TRUE(Start());
    // The user puts the window's frame at (100, 50), 800 by 600 pixels.
    Frame()->setGeometry(
        QRect(100, 50, 800, 600).marginsRemoved(Frame()->windowHandle()->frameMargins()));
    // File Exit closes the window; the settings are written as the frame goes.
    Command(ID_APP_EXIT);
    EXPECT_FALSE(Frame()->isVisible());
    Stop();
    // Rect holds left, top, right and bottom as four-digit numbers: the 800 by 600 frame at (100,
    // 50) ends at 100 + 800 = 900 and 50 + 600 = 650.
    EXPECT_EQ(Stored("Rect").toString(), "0100 0050 0900 0650");
    EXPECT_EQ(Stored("Icon").toInt(), 0);
    EXPECT_EQ(Stored("Max").toInt(), 0);
    // Both bars were left shown, so both flags are 1, and Lpt stays 0 because LPT2 was never
    // picked.
    EXPECT_EQ(Stored("Tool").toInt(), 1);
    EXPECT_EQ(Stored("Status").toInt(), 1);
    EXPECT_EQ(Stored("Lpt").toInt(), 0);

    ASSERT_TRUE(Start());
    // The restart puts the outer frame, not the client area, back at the saved rectangle, in the
    // normal state.
    EXPECT_EQ(Frame()->frameGeometry(), QRect(100, 50, 800, 600));
    EXPECT_EQ(Frame()->windowState(), Qt::WindowNoState);
}

TEST_F(PlacementSettingsTest, MaximisedAndMinimisedStatesComeBack) {
    // Each case is a state to close in, with the Icon and Max flags it must write; a window
    // minimised from maximised stores both as 1.
    const struct {
        Qt::WindowStates state;
        int nIcon, nMax;
    } cases[] = {
        {Qt::WindowMaximized, 0, 1},
        {Qt::WindowMinimized | Qt::WindowMaximized, 1, 1},  // minimised from maximised
        {Qt::WindowMinimized, 1, 0},
    };
    for (const auto& testCase : cases) {
        // The rectangle is seeded again in each round so every case starts from the same normal
        // rectangle; the Rect check below proves that maximising or minimising leaves it
        // unchanged.
        StoreSetting("Window size/Rect", "0100 0050 0900 0650");
        ASSERT_TRUE(Start());
        Frame()->setWindowState(testCase.state);
        Stop();
        EXPECT_EQ(Stored("Icon").toInt(), testCase.nIcon);
        EXPECT_EQ(Stored("Max").toInt(), testCase.nMax);
        EXPECT_EQ(Stored("Rect").toString(), "0100 0050 0900 0650");

        ASSERT_TRUE(Start());
        EXPECT_EQ(Frame()->windowState(), testCase.state);
        // Restoring gives the saved normal rectangle, or the maximised window.
        Frame()->setWindowState(Frame()->windowState() & ~Qt::WindowMinimized);
        if (testCase.nMax != 0) {
            EXPECT_TRUE(Frame()->isMaximized());
            EXPECT_EQ(Frame()->NormalOuterRect(), QRect(100, 50, 800, 600));
        } else {
            EXPECT_EQ(Frame()->frameGeometry(), QRect(100, 50, 800, 600));
        }
        Stop();
    }
}

TEST_F(PlacementSettingsTest, HiddenBarsAndLpt2ComeBack) {
    ASSERT_TRUE(Start());
    Command(ID_VIEW_TOOLBAR);
    Command(ID_VIEW_STATUS_BAR);
    // Clicking the LPT2 radio button selects the second port, which is stored as Lpt 1.
    QTest::mouseClick(View()->Control(IDC_LPT2), Qt::LeftButton);
    Stop();
    EXPECT_EQ(Stored("Tool").toInt(), 0);
    EXPECT_EQ(Stored("Status").toInt(), 0);
    EXPECT_EQ(Stored("Lpt").toInt(), 1);

    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame()->FindDescendant(ID_VIEW_TOOLBAR)->isHidden());
    EXPECT_TRUE(Frame()->FindDescendant(ID_VIEW_STATUS_BAR)->isHidden());
    // After the restart, the stored Lpt entry has already set the global port base.
    EXPECT_EQ(g_wPortBase, LPT2_BASE);
    // The toolbar command toggles, so after a restart with the bar hidden it shows the bar again.
    Command(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(Frame()->FindDescendant(ID_VIEW_TOOLBAR)->isHidden());
}

// The toolbar is shown but floating at close, and the Tool entry seeded as 0 must still read 0
// afterwards.
TEST_F(PlacementSettingsTest, FloatingToolbarKeepsThePreviousToolEntry) {
    StoreSetting("Window size/Tool", 0);
    ASSERT_TRUE(Start());
    auto* pToolBar = static_cast<QToolBar*>(Frame()->FindDescendant(ID_VIEW_TOOLBAR));
    pToolBar->show();
    pToolBar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);  // floating
    ASSERT_TRUE(pToolBar->isFloating());
    Stop();
    EXPECT_EQ(Stored("Tool").toInt(), 0);
}

TEST_F(PlacementSettingsTest, FloatingToolbarHasACaptionWhoseCloseBoxHidesIt) {
    ASSERT_TRUE(Start());
    auto* pToolBar = static_cast<QToolBar*>(Frame()->FindDescendant(ID_VIEW_TOOLBAR));
    // Floating, as Qt leaves a bar dragged off the window: frameless.
    pToolBar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    pToolBar->show();
    // Pending events run first so that the program can react to the bar becoming a window before
    // its flags are read.
    QCoreApplication::processEvents();
    ASSERT_TRUE(pToolBar->isFloating());
    const Qt::WindowFlags flags = pToolBar->windowFlags();
    // The program has replaced the frameless flag with a caption and a close box.
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(pToolBar->isVisible());

    // The close box, as the window manager reports it.
    pToolBar->windowHandle()->close();
    EXPECT_TRUE(pToolBar->isHidden());
    // Menu-bar entry 2 is View, whose first entry is the toolbar toggle. The entry is made active
    // so its menu opens, and the menu is closed again afterwards.
    QAction* pViewEntry = Frame()->menuBar()->actions()[2];
    Frame()->menuBar()->setActiveAction(pViewEntry);
    EXPECT_FALSE(pViewEntry->menu()->actions()[0]->isChecked()) << "the View menu's tick";
    pViewEntry->menu()->close();

    // Toggling again shows the bar still floating, with its close box kept.
    Command(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(pToolBar->isVisible());
    EXPECT_TRUE(pToolBar->isFloating());
    EXPECT_TRUE(pToolBar->windowFlags() & Qt::WindowCloseButtonHint);
}

// Default outer rectangle: on a screen at least 650 wide it is 740 wide, centred and full height,
// so 1024 wide gives x = 512 - 370 = 142. A narrower screen gets the whole screen.
TEST_F(PlacementSettingsTest, GarbledOrUnusualSettingsAreReadSafely) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QRect defaultRect = [&screen] {
        const int nHalf = screen.width() / 2;
        return screen.width() >= 650 ? QRect(nHalf - 370, 0, 740, screen.height())
                                     : QRect(0, 0, screen.width(), screen.height());
    }();
    // Each case seeds Rect, Tool and Status. A short, unreadable or off-screen rectangle falls
    // back to the default, and a Tool or Status value other than 0, even an unreadable one, leaves
    // the bar shown. The last rectangle gives 610 - 10 = 600 by 520 - 20 = 500.
    const struct {
        const char* pszRect;
        QVariant tool;
        QVariant status;
        QRect expectedRect;
        bool bToolShown, bStatusShown;
    } cases[] = {
        {"0100 0050", 2, -1, defaultRect, true, true},              // short; other non-zero
        {"garbage text here!!", "x", 0, defaultRect, true, false},  // unreadable tool: default
        {"9000 9000 9500 9500", 0, "", defaultRect, false, true},   // off every screen
        {"-999 -999 -500 -500", 1, 1, defaultRect, true, true},
        {"0010 0020 0610 0520", 1, 1, QRect(10, 20, 600, 500), true, true},
    };
    for (const auto& testCase : cases) {
        StoreSetting("Window size/Rect", testCase.pszRect);
        StoreSetting("Window size/Tool", testCase.tool);
        StoreSetting("Window size/Status", testCase.status);
        ASSERT_TRUE(Start());
        EXPECT_EQ(Frame()->frameGeometry(), testCase.expectedRect) << testCase.pszRect;
        EXPECT_EQ(!Frame()->FindDescendant(ID_VIEW_TOOLBAR)->isHidden(), testCase.bToolShown)
            << testCase.pszRect;
        EXPECT_EQ(!Frame()->FindDescendant(ID_VIEW_STATUS_BAR)->isHidden(), testCase.bStatusShown)
            << testCase.pszRect;
        Stop();
    }
}

// A start that fails because the image file is missing must not write the settings, so Rect and
// Max keep their seeded values; Stop is still called after the failure.
TEST_F(PlacementSettingsTest, StartUpThatFailsLeavesTheSettingsAlone) {
    StoreSetting("Window size/Rect", "0100 0050 0900 0650");
    StoreSetting("Window size/Max", 1);
    StartupOptions options;
    options.imageFile = FilePath("missing.bin");
    EXPECT_FALSE(Start(options));
    Stop();
    EXPECT_EQ(Stored("Rect").toString(), "0100 0050 0900 0650");
    EXPECT_EQ(Stored("Max").toInt(), 1);
}

}  // namespace

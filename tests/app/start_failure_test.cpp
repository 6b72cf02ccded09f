#include "app/start_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "app/morvex_app.h"
#include "framework/message_box.h"
#include "framework/program_icon.h"
#include "tests/support/qt_application.h"

namespace {

TEST(StartFailureTest, ABoxRepeatsTheTextOnlyWhereStandardErrorIsUnseenAndAScreenIsThere) {
    const struct {
        bool bTerminal;
        const char* pszPlatform;
        bool bBox;
    } cases[] = {
        {false, "xcb", true},        {false, "wayland", true},  {true, "xcb", false},
        {false, "offscreen", false}, {false, "minimal", false}, {true, "offscreen", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ShowsStartFailureBox(testCase.bTerminal, testCase.pszPlatform), testCase.bBox)
            << testCase.pszPlatform << (testCase.bTerminal ? " with a terminal" : "");
    }

    std::vector<std::string> boxes;
    SetMessageBoxHook([&boxes](const QString& strText) { boxes.push_back(strText.toStdString()); });
    ReportStartFailure("unknown option: --x", "Try 'morvex --help'.", true);
    ReportStartFailure("only one image file can be opened: b.bin", "", false);
    SetMessageBoxHook(nullptr);
    // The box has the text alone: the hint is for a terminal.
    EXPECT_EQ(boxes, std::vector<std::string>{"unknown option: --x"});
}

// The hint repeats the command line so that a shell runs it as it was given.
TEST(StartFailureTest, NoDisplayHintRepeatsTheCommandLineAndNamesThePackage) {
    const struct {
        std::vector<std::string> command;
        const char* pszRun;
    } cases[] = {
        {{"build/app/morvex", "--simulate"}, "xvfb-run -a build/app/morvex --simulate"},
        {{"morvex", "--simulate=27C64", "--sim-chip=/tmp/chip.bin", "image.bin"},
         "xvfb-run -a morvex --simulate=27C64 --sim-chip=/tmp/chip.bin image.bin"},
        {{"/opt/my tools/morvex", "Tom's image.bin", "", "$HOME"},
         "xvfb-run -a '/opt/my tools/morvex' 'Tom'\\''s image.bin' '' '$HOME'"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(
            NoDisplayMessage("DISPLAY is not set", testCase.command),
            std::string("DISPLAY is not set; to run it on a virtual display: ") + testCase.pszRun +
                " (xvfb-run comes with the Debian package xvfb); morvex-cli needs no display");
    }
}

// Before the main window exists (start-up fails before it is made), the box is the
// program's ordinary one: its caption, icon and style, one OK button and the exclamation
// icon, in the middle of the screen.
TEST(StartFailureTest, TheBoxLooksLikeEveryOtherBoxOfTheProgram) {
    EnsureQtApplication();
    const CMorvexApp theApp;
    QString strCaption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool bButtonPicture = true;
    QImage windowIcon;
    QRect frame;
    QTimer::singleShot(0, [&] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(pBox, nullptr);
        // The box is placed once it has its size, in its own modal loop.
        QCoreApplication::processEvents();
        strCaption = pBox->windowTitle();
        icon = pBox->icon();
        for (const QAbstractButton* pButton : pBox->buttons()) {
            buttons << pButton->text().remove('&');
            bButtonPicture = !pButton->icon().isNull();
        }
        windowIcon = pBox->windowIcon().pixmap(16).toImage();
        frame = pBox->frameGeometry();
        pBox->button(QMessageBox::Ok)->click();
    });
    ReportStartFailure("only one image file can be opened: b.bin", "", true);
    EXPECT_EQ(strCaption, "morvex");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QStringList{"OK"});
    EXPECT_FALSE(bButtonPicture);
    EXPECT_EQ(QApplication::style()->name(), "windows");
    EXPECT_EQ(windowIcon, ProgramIcon().pixmap(16).toImage());
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((frame.center() - centre).manhattanLength(), 1)
        << frame.center().x() << "," << frame.center().y();
}

}  // namespace

#include "app/start_failure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/message_box.h"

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

}  // namespace

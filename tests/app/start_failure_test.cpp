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

}  // namespace

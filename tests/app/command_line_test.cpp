/*
 * Checks ParseCommandLine and ParsePortOptionsOnly against fixed argument lists. The checks cover
 * the action, the error text, the simulated chip the form starts with and the options named in the
 * help text.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineTest, PortOptionsAndOneImageFile) {
    const CommandLine commandLine =
        ParseCommandLine({"--simulate=27C256", "--trace=/tmp/t", "my image.bin"});
    EXPECT_EQ(commandLine.action, CommandLine::Run);
    EXPECT_TRUE(commandLine.portOptions.bSimulate);
    EXPECT_EQ(commandLine.portOptions.wSimulatedChipType, 2);
    EXPECT_EQ(commandLine.portOptions.strTraceFile, "/tmp/t");
    EXPECT_EQ(commandLine.imageFile, "my image.bin");
    // With no arguments there is no image file.
    EXPECT_FALSE(ParseCommandLine({}).imageFile.has_value());
}

TEST(CommandLineTest, ActionsAndErrors) {
    const struct {
        std::vector<std::string> arguments;
        CommandLine::Action action;
        const char* pszError;
    } cases[] = {
        {{"--frobnicate"}, CommandLine::Error, "unknown option: --frobnicate"},
        {{"--simulate=27C999"},
         CommandLine::Error,
         "--simulate: unknown chip type \"27C999\" (27C64, 27C128, 27C256 or 27C512)"},
        {{"a.bin", "b.bin"}, CommandLine::Error, "only one image file can be opened: b.bin"},
        {{"--trace=./a.bin", "a.bin"},
         CommandLine::Error,
         "the image file a.bin and --trace=./a.bin name the same file"},
        // After "--" a name that starts with a dash is a file.
        {{"--", "-odd name"}, CommandLine::Run, ""},
    };
    // Every case has at least one argument, so front() can label a failing case.
    for (const auto& testCase : cases) {
        const CommandLine commandLine = ParseCommandLine(testCase.arguments);
        EXPECT_EQ(commandLine.action, testCase.action) << testCase.arguments.front();
        EXPECT_EQ(commandLine.strError, testCase.pszError) << testCase.arguments.front();
    }
    // The table does not hold the file name, so the file parsed after "--" is checked here.
    EXPECT_EQ(ParseCommandLine({"--", "-odd name"}).imageFile, "-odd name");
}

TEST(CommandLineTest, TheFormStartsWithTheSimulatedChipsType) {
    const struct {
        std::vector<std::string> arguments;
        WORD wType;
    } cases[] = {
        {{"--simulate=27C64"}, TYPE_27C64},
        {{"--simulate=27C256", "image.bin"}, TYPE_27C256},
        {{"--simulate"}, TYPE_27C512},
        {{"--lpt1=0xd010"}, TYPE_27C512},
        {{}, TYPE_27C512},
    };
    // Without a chip named after --simulate, including a bare --simulate or no option at all, the
    // start type is TYPE_27C512.
    for (const auto& testCase : cases) {
        PortOptions options;
        std::string strError;
        // A parse failure stops the test and prints the parser's error text.
        ASSERT_TRUE(ParsePortOptionsOnly(testCase.arguments, options, strError)) << strError;
        // The last case has no arguments, so front() is skipped for it.
        EXPECT_EQ(StartChipType(options), testCase.wType)
            << (testCase.arguments.empty() ? "" : testCase.arguments.front());
    }
}

TEST(CommandLineTest, HelpNamesEveryOption) {
    const std::string strHelp = CommandLineHelp();
    // The help text must contain every option, the IMAGE-FILE placeholder and the version string.
    for (const char* pszOption :
         {"--simulate", "--sim-chip", "--sim-port", "--sim-fault", "--trace", "--lpt1", "--lpt2",
          "--fast-link", "--help", "--version", "IMAGE-FILE", "1.0.0.1"}) {
        EXPECT_NE(strHelp.find(pszOption), std::string::npos) << pszOption;
    }
}

}  // namespace

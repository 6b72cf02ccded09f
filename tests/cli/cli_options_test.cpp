/*
 * Checks ParseCliArguments against two tables, and CliHelpText against a list of entries. Each
 * accepted command line comes with a lambda that applies its expected changes to a default
 * CliOptions, so the whole parsed struct is compared while a case names only what its arguments
 * change. Each rejected line must make the parse return false and give exactly the listed error
 * text. The help test checks the width of each line and that each command, each option and each
 * port option row appears.
 */
#include "cli/cli_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

// Every form getopt_long takes: "--name=value" and "--name value", short options with
// their value attached or apart, options after the command, "--" before a FILE that
// starts with a dash, "-" as FILE, unambiguous abbreviations.
TEST(CliOptionsTest, AcceptedCommandLines) {
    const struct {
        std::vector<std::string> arguments;
        // Fields the lambda leaves alone must come out of parsing at their defaults, so a case
        // that passes an option without effect, such as --ty=27C512, expects the default wType to
        // be that type.
        std::function<void(CliOptions&)> expect;  // what the arguments change in the defaults
    } cases[] = {
        {{"empty"}, [](CliOptions& o) { o.command = CliCommand::Empty; }},
        {{"--simulate=27C256", "read", "out.bin"},
         [](CliOptions& o) {
             o.command = CliCommand::Read;
             o.files = {"out.bin"};
             o.portOptions.bSimulate = true;
             o.portOptions.wSimulatedChipType = TYPE_27C256;
             // With no --type, --simulate=27C256 also sets wType to the simulated chip's type.
             o.wType = TYPE_27C256;
         }},
        {{"--type", "27c64", "--simulate=27C256", "read", "out.bin"},
         [](CliOptions& o) {
             o.command = CliCommand::Read;
             o.files = {"out.bin"};
             o.portOptions.bSimulate = true;
             o.portOptions.wSimulatedChipType = TYPE_27C256;
             // An explicit --type wins for wType, while the board still simulates a 27C256.
             o.wType = TYPE_27C64;
         }},
        {{"write", "--port", "lpt2", "-t27C128", "in.bin", "--force"},
         [](CliOptions& o) {
             o.command = CliCommand::Write;
             o.files = {"in.bin"};
             // Options may follow the command and even the FILE, and -t takes its value attached,
             // as in -t27C128.
             o.bLpt2 = true;
             o.wType = TYPE_27C128;
             o.bForce = true;
         }},
        {{"-qp", "lpt1", "compare", "--", "-a b.hex"},
         [](CliOptions& o) {
             o.command = CliCommand::Compare;
             o.files = {"-a b.hex"};
             // -qp bundles -q with -p, whose value lpt1 leaves bLpt2 at its default; the -- makes
             // "-a b.hex" a FILE despite its leading dash.
             o.bQuiet = true;
         }},
        {{"-f", "srec", "compare", "--all", "--max-diffs", "0", "-"},
         [](CliOptions& o) {
             o.command = CliCommand::Compare;
             o.files = {"-"};
             o.format = ImageFormat::SRecord;
             o.bAll = true;
             // "-" stands as a FILE name, and --max-diffs accepts 0, while the error table rejects
             // -1.
             o.ulMaxDiffs = 0;
         }},
        {{"--format=ihex", "read", "--verify", "--max-diffs=5", "x.bin"},
         [](CliOptions& o) {
             o.command = CliCommand::Read;
             o.files = {"x.bin"};
             o.format = ImageFormat::IntelHex;
             o.bVerify = true;
             o.ulMaxDiffs = 5;
         }},
        {{"sum", "a.hex", "-", "a.hex"},
         [](CliOptions& o) {
             o.command = CliCommand::Sum;
             // sum keeps every FILE in order, with duplicates and "-" included.
             o.files = {"a.hex", "-", "a.hex"};
         }},
        {{"--trace", "t.txt", "--simul", "--sim-erase", "--ty=27C512", "empty"},
         [](CliOptions& o) {
             o.command = CliCommand::Empty;
             o.portOptions.strTraceFile = "t.txt";
             o.portOptions.bSimulate = true;
             // --simul and --ty are taken as unambiguous abbreviations, unlike --sim in the error
             // table, which matches five options.
             o.portOptions.bEraseSimulatedChip = true;
         }},
        {{"--type=27C128", "-h", "bogus", "words"},
         [](CliOptions& o) {
             o.command = CliCommand::Help;
             // -h makes the command Help and the stray words raise no error, yet --type given
             // before it still sets wType.
             o.wType = TYPE_27C128;
         }},
        {{"-V"}, [](CliOptions& o) { o.command = CliCommand::Version; }},
        {{"-t", "2764", "--offset=-0xE000", "write", "rom.hex"},
         [](CliOptions& o) {
             o.command = CliCommand::Write;
             o.files = {"rom.hex"};
             o.wType = TYPE_27C64;
             // The type is accepted without the C, and the offset takes a sign before its 0x
             // value.
             o.placement.llOffset = -0xE000;
         }},
        {{"--type=27512", "--split", "4:3", "--offset", "4096", "compare", "x.s28"},
         [](CliOptions& o) {
             o.command = CliCommand::Compare;
             o.files = {"x.s28"};
             // The offset 4096 is decimal and --split 4:3 gives four ways and index 3; like
             // --ty=27C512 above, --type=27512 leaves wType out of the expected changes.
             o.placement = {4096, 4, 3};
         }},
        {{"sum", "--split=2:0", "a.bin"},
         [](CliOptions& o) {
             o.command = CliCommand::Sum;
             o.files = {"a.bin"};
             // With 2:0 only uSplitWays differs from the default, so index 0 is the default index.
             o.placement.uSplitWays = 2;
         }},
        {{"write", "--fill=0", "--verify", "--max-pulses=3", "--pulse-delay", "33", "--repeat",
          "--max-diffs=9", "a.hex"},
         [](CliOptions& o) {
             o.command = CliCommand::Write;
             o.files = {"a.hex"};
             o.fill = 0;
             o.bVerify = true;
             o.byMaxPulses = 3;
             o.wPulseDelay = 33;
             o.bRepeat = true;
             // Write is the only command that takes --max-pulses, --pulse-delay and --repeat, and
             // --max-diffs needs --verify here, as the error table requires.
             o.ulMaxDiffs = 9;
         }},
        {{"--fill=0xFF", "compare", "a.hex"},
         [](CliOptions& o) {
             o.command = CliCommand::Compare;
             o.files = {"a.hex"};
             // --fill takes hexadecimal with 0x; "ff" without it is rejected in the error table.
             o.fill = 0xFF;
         }},
        {{"-p", "lpt2", "timing"},
         [](CliOptions& o) {
             o.command = CliCommand::Timing;
             // timing takes no FILE, so only the port changes.
             o.bLpt2 = true;
         }},
    };
    for (const auto& c : cases) {
        std::ostringstream arguments;
        for (const std::string& strArgument : c.arguments) {
            arguments << strArgument << ' ';
        }
        // The joined arguments name the failing case in every message.
        SCOPED_TRACE(arguments.str());
        CliOptions options;
        std::string strError;
        // ASSERT ends the test at the first line that fails to parse and shows its error text.
        ASSERT_TRUE(ParseCliArguments(c.arguments, options, strError)) << strError;
        CliOptions expected;
        c.expect(expected);
        // The == compares every field; the three EXPECT_EQ lines below print command, files and
        // type when they differ, since the bare == gives no detail.
        EXPECT_TRUE(options == expected);
        EXPECT_EQ(options.command, expected.command);
        EXPECT_EQ(options.files, expected.files);
        EXPECT_EQ(options.wType, expected.wType);
    }
}

// Every line must be refused and its error text must match exactly, so a change of wording breaks
// this test just as a change of rules does.
TEST(CliOptionsTest, UsageErrorsSayWhatIsWrong) {
    const struct {
        std::vector<std::string> arguments;
        std::string strError;
    } cases[] = {
        {{},
         "no command given (read FILE, write FILE, compare FILE, empty, sum FILE... or timing)"},
        {{"erase"}, "unknown command 'erase'"},
        {{"read"}, "read takes one FILE"},
        {{"write", "a", "b"}, "write takes one FILE"},
        {{"empty", "x"}, "empty takes no FILE"},
        {{"sum"}, "sum takes one FILE or more"},
        {{"sum", "a", ""}, "sum: the FILE name is empty"},
        {{"--type=2732", "empty"}, "--type: '2732' is not one of 27C64, 27C128, 27C256, 27C512"},
        {{"--offset=e000", "write", "x"},
         "--offset: 'e000' is not an offset (hexadecimal with 0x or decimal, a sign before it)"},
        {{"--split=3:0", "write", "x"},
         "--split: '3:0' is not N:K with N 2 or 4 and K from 0 to N-1"},
        {{"--split=2:2", "write", "x"},
         "--split: '2:2' is not N:K with N 2 or 4 and K from 0 to N-1"},
        {{"--offset=0", "read", "x"},
         "--offset, --split and --fill belong to write, compare and sum"},
        {{"--split=2:1", "empty"}, "--offset, --split and --fill belong to write, compare and sum"},
        {{"--fill=0xff", "read", "x"},
         "--offset, --split and --fill belong to write, compare and sum"},
        {{"--fill=0x100", "write", "x"},
         "--fill: '0x100' is not a byte (0 to 0xff, hexadecimal with 0x or decimal)"},
        {{"--fill=ff", "write", "x"},
         "--fill: 'ff' is not a byte (0 to 0xff, hexadecimal with 0x or decimal)"},
        {{"--max-pulses=26", "write", "x"}, "--max-pulses: '26' is not a number from 1 to 25"},
        {{"--max-pulses=0", "write", "x"}, "--max-pulses: '0' is not a number from 1 to 25"},
        {{"--pulse-delay=32768", "write", "x"},
         "--pulse-delay: '32768' is not a number from 1 to 32767"},
        {{"--pulse-delay=0x10", "write", "x"},
         "--pulse-delay: '0x10' is not a number from 1 to 32767"},
        {{"--pulse-delay=2", "compare", "x"},
         "--max-pulses, --pulse-delay and --repeat belong to write"},
        {{"--repeat", "read", "x"}, "--max-pulses, --pulse-delay and --repeat belong to write"},
        {{"--repeat", "write", "-"},
         "write --repeat reads the answers to its prompts from standard input: give the image "
         "as a file, not -"},
        {{"timing", "x"}, "timing takes no FILE"},
        {{"-f", "raw", "timing"}, "--format belongs to the commands with a FILE"},
        {{"empty", "-t"}, "--type needs a value: -t, --type=TYPE"},
        {{"--port=lpt3", "empty"}, "--port: 'lpt3' is not lpt1 or lpt2"},
        {{"--format=bin", "read", "x"}, "--format: 'bin' is not raw, ihex or srec"},
        {{"--max-diffs=-1", "compare", "--all", "x"}, "--max-diffs: '-1' is not a number of lines"},
        {{"--frobnicate", "empty"}, "unknown option '--frobnicate'"},
        {{"-x", "empty"}, "unknown option '-x'"},
        {{"--sim", "empty"},
         "option '--sim' is ambiguous: --simulate, --sim-chip, --sim-erase, --sim-port, "
         "--sim-fault"},
        {{"--quiet=yes", "empty"}, "--quiet takes no value"},
        {{"--sim-erase=yes", "empty"}, "--sim-erase takes no value"},
        {{"empty", "--trace"}, "--trace needs a file name: --trace=FILE"},
        {{"--lpt1=zz", "empty"},
         "--lpt1: bad port address \"zz\" (hexadecimal with 0x or decimal, 1 to 0xFFFF)"},
        {{"--sim-chip=x.bin", "empty"},
         "--sim-chip=x.bin needs --simulate: the chip file belongs to the simulated board"},
        {{"--sim-erase", "empty"},
         "--sim-erase needs --simulate: it erases the simulated board's chip"},
        {{"--force", "compare", "x"}, "--force belongs to write"},
        {{"--all", "read", "x"}, "--all belongs to compare"},
        {{"--verify", "compare", "x"}, "--verify belongs to read and write"},
        {{"--max-diffs=3", "compare", "x"},
         "--max-diffs belongs to compare --all, read --verify and write --verify"},
        {{"--max-diffs=3", "write", "x"},
         "--max-diffs belongs to compare --all, read --verify and write --verify"},
        {{"-f", "raw", "empty"}, "--format belongs to the commands with a FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strError);
        CliOptions options;
        std::string strError;
        // A fresh CliOptions and error string for each case keep a partial parse of one line from
        // reaching the next.
        EXPECT_FALSE(ParseCliArguments(c.arguments, options, strError));
        EXPECT_EQ(strError, c.strError);
    }
}

// One line for each command and each option, every line fits 80 columns.
TEST(CliOptionsTest, HelpListsEveryCommandAndOptionOnALineOfItsOwn) {
    const std::string strHelp = CliHelpText();
    std::istringstream lines(strHelp);
    for (std::string strLine; std::getline(lines, strLine);) {
        // Width is counted in bytes of each line, so the 80-column limit assumes help text in
        // plain ASCII.
        EXPECT_LE(strLine.size(), 80u) << strLine;
    }
    // Commands carry two leading spaces and every entry a trailing space, so a name found only
    // inside a longer word or option does not count.
    std::vector<std::string> entries = {
        "  read FILE ",   "  write FILE ",    "  compare FILE ",  "  empty ",
        "  sum FILE... ", "-t, --type=TYPE ", "-p, --port=PORT ", "-f, --format=FORMAT ",
        "--force ",       "--all ",           "--max-diffs=N ",   "--verify ",
        "--offset=N ",    "--split=N:K ",     "-q, --quiet ",     "-h, --help ",
        "  timing ",      "--fill=BYTE ",     "--max-pulses=N ",  "--pulse-delay=N ",
        "--repeat ",      "-V, --version ",   "Exit status",      "Examples"};
    // Port options come from PortOptionTable, six spaces in, so a row added to the table must also
    // appear in the help.
    for (const PortOptionRow& row : PortOptionTable()) {
        entries.push_back(std::string("      ") + row.pszSyntax + " ");
    }
    for (const std::string& strEntry : entries) {
        EXPECT_NE(strHelp.find(strEntry), std::string::npos) << strEntry;
    }
}

}  // namespace

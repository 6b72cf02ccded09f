/*
 * Checks the port options: ParsePortOption sorts one argument as Accepted, Invalid or
 * NotAPortOption and applies an accepted value to a PortOptions. CheckPortOptions then judges the
 * whole set once every argument is parsed, so a rule that links two options holds in either order.
 * The option table given to getopt_long and the help text are checked against the same option
 * names. Each case compares the whole PortOptions with defaults changed only as the case says, so
 * a change to any other field shows.
 */
#include "session/port_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// One row: an argument, the result expected for it, a function that applies to default options
// what the argument should change (null for nothing), and the exact error text.
struct OptionCase {
    const char* pszArgument;
    PortOptionParse result;
    void (*expect)(PortOptions&);  // what the argument changes in the defaults
    const char* pszError;          // the exact message of an invalid value
};

TEST(PortOptionsTest, ParsesEachOptionAndNamesTheOptionOfABadValue) {
    // The rows mix accepted forms, boundary values and names that are close to real options but
    // are not them.
    const std::vector<OptionCase> cases = {
        {"--simulate", PortOptionParse::Accepted, [](PortOptions& o) { o.bSimulate = true; }, ""},
        {"--simulate=27C64", PortOptionParse::Accepted,
         [](PortOptions& o) {
             // Chip names map to indices, 27C64 to 0, 27C128 to 1 and 27C256 to 2, and are matched
             // without regard to case, as 27c128 shows.
             o.bSimulate = true;
             o.wSimulatedChipType = 0;
         },
         ""},
        {"--simulate=27c128", PortOptionParse::Accepted,
         [](PortOptions& o) {
             o.bSimulate = true;
             o.wSimulatedChipType = 1;
         },
         ""},
        {"--simulate=27C256", PortOptionParse::Accepted,
         [](PortOptions& o) {
             o.bSimulate = true;
             o.wSimulatedChipType = 2;
         },
         ""},
        {"--simulate=27C32", PortOptionParse::Invalid, nullptr,
         "--simulate: unknown chip type \"27C32\" (27C64, 27C128, 27C256 or 27C512)"},
        {"--simulate=", PortOptionParse::Invalid, nullptr,
         "--simulate: unknown chip type \"\" (27C64, 27C128, 27C256 or 27C512)"},
        {"--sim-chip=chip.bin", PortOptionParse::Accepted,
         [](PortOptions& o) { o.strSimulatedChipFile = "chip.bin"; }, ""},
        {"--sim-chip", PortOptionParse::Invalid, nullptr,
         "--sim-chip needs a file name: --sim-chip=FILE"},
        {"--sim-erase", PortOptionParse::Accepted,
         [](PortOptions& o) { o.bEraseSimulatedChip = true; }, ""},
        {"--sim-erase=yes", PortOptionParse::Invalid, nullptr, "--sim-erase takes no value"},
        {"--trace=/tmp/t x.txt", PortOptionParse::Accepted,
         [](PortOptions& o) { o.strTraceFile = "/tmp/t x.txt"; }, ""},
        {"--trace=", PortOptionParse::Invalid, nullptr, "--trace needs a file name: --trace=FILE"},
        {"--lpt1=0x3BC", PortOptionParse::Accepted, [](PortOptions& o) { o.wLpt1Physical = 0x3BC; },
         ""},
        {"--lpt1=0Xd010", PortOptionParse::Accepted,
         [](PortOptions& o) { o.wLpt1Physical = 0xD010; }, ""},
        {"--lpt2=888", PortOptionParse::Accepted, [](PortOptions& o) { o.wLpt2Physical = 0x378; },
         ""},
        {"--lpt2=1", PortOptionParse::Accepted, [](PortOptions& o) { o.wLpt2Physical = 1; }, ""},
        {"--lpt2=0xFFFF", PortOptionParse::Accepted,
         [](PortOptions& o) { o.wLpt2Physical = 0xFFFF; }, ""},
        {"--lpt1=65536", PortOptionParse::Invalid, nullptr,
         "--lpt1: bad port address \"65536\" (hexadecimal with 0x or decimal, 1 to 0xFFFF)"},
        {"--lpt2=0x10000", PortOptionParse::Invalid, nullptr,
         "--lpt2: bad port address \"0x10000\" (hexadecimal with 0x or decimal, 1 to 0xFFFF)"},
        {"--lpt1=0", PortOptionParse::Invalid, nullptr,
         "--lpt1: bad port address \"0\" (hexadecimal with 0x or decimal, 1 to 0xFFFF)"},
        {"--lpt1=3BC", PortOptionParse::Invalid, nullptr,
         "--lpt1: bad port address \"3BC\" (hexadecimal with 0x or decimal, 1 to 0xFFFF)"},
        {"--lpt1=0x", PortOptionParse::Invalid, nullptr,
         "--lpt1: bad port address \"0x\" (hexadecimal with 0x or decimal, 1 to 0xFFFF)"},
        {"--lpt2=-888", PortOptionParse::Invalid, nullptr,
         "--lpt2: bad port address \"-888\" (hexadecimal with 0x or decimal, 1 to 0xFFFF)"},
        {"--lpt2=0x18446744073709552000", PortOptionParse::Invalid, nullptr,
         "--lpt2: bad port address \"0x18446744073709552000\" (hexadecimal with 0x or decimal, "
         "1 to 0xFFFF)"},
        {"--lpt1", PortOptionParse::Invalid, nullptr,
         "--lpt1: bad port address \"\" (hexadecimal with 0x or decimal, 1 to 0xFFFF)"},
        {"--sim-port=lpt2", PortOptionParse::Accepted,
         [](PortOptions& o) { o.wSimulatedBoardBase = 0x278; }, ""},
        {"--sim-port=lpt1", PortOptionParse::Accepted, [](PortOptions&) {}, ""},
        {"--sim-port=LPT3", PortOptionParse::Invalid, nullptr,
         "--sim-port: unknown port \"LPT3\" (lpt1 or lpt2)"},
        {"--sim-port", PortOptionParse::Invalid, nullptr,
         "--sim-port: unknown port \"\" (lpt1 or lpt2)"},
        {"--sim-fault=no-chip", PortOptionParse::Accepted,
         [](PortOptions& o) { o.simulatedFaults.bNoChip = true; }, ""},
        {"--sim-fault=no-board", PortOptionParse::Accepted,
         [](PortOptions& o) { o.simulatedFaults.bNoBoard = true; }, ""},
        {"--sim-fault=weak:3", PortOptionParse::Accepted,
         [](PortOptions& o) { o.simulatedFaults.nPulsesNeeded = 3; }, ""},
        {"--sim-fault=weak:255", PortOptionParse::Accepted,
         [](PortOptions& o) { o.simulatedFaults.nPulsesNeeded = 255; }, ""},
        {"--sim-fault=weak:0", PortOptionParse::Invalid, nullptr,
         "--sim-fault: bad pulse count in \"weak:0\" (weak:N, N from 1 to 255)"},
        {"--sim-fault=weak:256", PortOptionParse::Invalid, nullptr,
         "--sim-fault: bad pulse count in \"weak:256\" (weak:N, N from 1 to 255)"},
        {"--sim-fault=stuck:0x1A2:7", PortOptionParse::Accepted,
         [](PortOptions& o) {
             // Addresses use the same form as --lpt1 and --lpt2: 0x or 0X for hexadecimal,
             // otherwise decimal, so 888 is 0x378. A bare hex number such as 3BC, an empty 0x, a
             // sign and any value above 0xFFFF are refused.
             o.simulatedFaults.stuckBits = {{0x1A2, 7}};
         },
         ""},
        {"--sim-fault=stuck:0:0", PortOptionParse::Accepted,
         [](PortOptions& o) {
             // Address 0 and bit 0 are accepted here, though --lpt1=0 is refused: a port address
             // starts at 1, a stuck-bit address at 0.
             o.simulatedFaults.stuckBits = {{0, 0}};
         },
         ""},
        {"--sim-fault=stuck:0x10000:0", PortOptionParse::Invalid, nullptr,
         "--sim-fault: bad stuck bit \"stuck:0x10000:0\" (stuck:ADDR:BIT, ADDR hexadecimal with "
         "0x or decimal, BIT 0 to 7)"},
        {"--sim-fault=stuck:16:8", PortOptionParse::Invalid, nullptr,
         "--sim-fault: bad stuck bit \"stuck:16:8\" (stuck:ADDR:BIT, ADDR hexadecimal with 0x "
         "or decimal, BIT 0 to 7)"},
        {"--sim-fault=stuck:16", PortOptionParse::Invalid, nullptr,
         "--sim-fault: bad stuck bit \"stuck:16\" (stuck:ADDR:BIT, ADDR hexadecimal with 0x or "
         "decimal, BIT 0 to 7)"},
        {"--sim-fault=disturb:0x1A2:0", PortOptionParse::Accepted,
         [](PortOptions& o) {
             // A disturbed bit takes the same ADDR:BIT form but is kept in its own list, and a
             // malformed one is refused with its own wording.
             o.simulatedFaults.disturbedBits = {{0x1A2, 0}};
         },
         ""},
        {"--sim-fault=disturb:5", PortOptionParse::Invalid, nullptr,
         "--sim-fault: bad disturbed bit \"disturb:5\" (disturb:ADDR:BIT, ADDR hexadecimal with "
         "0x or decimal, BIT 0 to 7)"},
        {"--sim-fault=slow", PortOptionParse::Invalid, nullptr,
         "--sim-fault: unknown fault \"slow\" (no-chip, no-board, weak:N, stuck:ADDR:BIT or "
         "disturb:ADDR:BIT)"},
        {"--fast-link", PortOptionParse::Accepted, [](PortOptions& o) { o.bFastLink = true; }, ""},
        {"--fast-link=yes", PortOptionParse::Invalid, nullptr, "--fast-link takes no value"},
        {"--fast-links", PortOptionParse::NotAPortOption, nullptr, ""},
        {"--simulated", PortOptionParse::NotAPortOption, nullptr, ""},
        {"--tracefile=x", PortOptionParse::NotAPortOption, nullptr, ""},
        {"--type=27C64", PortOptionParse::NotAPortOption, nullptr, ""},
        {"image.bin", PortOptionParse::NotAPortOption, nullptr, ""},
    };
    // Each argument is parsed into fresh defaults, so no case affects the next one.
    for (const OptionCase& testCase : cases) {
        PortOptions options;
        std::string strError;
        EXPECT_EQ(ParsePortOption(testCase.pszArgument, options, strError), testCase.result)
            << testCase.pszArgument;
        // strError stays empty for Accepted and NotAPortOption. Near misses such as --fast-links,
        // --simulated and --tracefile count as NotAPortOption, not Invalid.
        EXPECT_EQ(strError, testCase.pszError) << testCase.pszArgument;
        PortOptions expected;
        if (testCase.expect != nullptr) {
            testCase.expect(expected);
        }
        // A rejected argument must leave every field at its default, just as a foreign one does.
        EXPECT_TRUE(options == expected) << testCase.pszArgument
                                         << ": a rejected or foreign "
                                            "argument changes nothing";
    }
}

// Whether --simulate is present is judged by CheckPortOptions and not at parse time, so --simulate
// given after --sim-chip or --sim-erase still counts.
TEST(PortOptionsTest, SimChipAndSimEraseNeedSimulateInAnyOrder) {
    const struct {
        const char* pszArgument;
        const char* pszError;
    } cases[] = {
        {"--sim-chip=chip.bin",
         "--sim-chip=chip.bin needs --simulate: the chip file belongs to the simulated board"},
        {"--sim-erase", "--sim-erase needs --simulate: it erases the simulated board's chip"},
    };
    for (const auto& c : cases) {
        PortOptions options;
        std::string strError;
        // The result is not checked: the argument alone is accepted, and only the later check
        // refuses it.
        ParsePortOption(c.pszArgument, options, strError);
        EXPECT_FALSE(CheckPortOptions(options, strError));
        EXPECT_EQ(strError, c.pszError);
        // Adding --simulate afterwards removes the objection, whatever order the two came in.
        ParsePortOption("--simulate=27C64", options, strError);
        // Cleared so that the empty-message check below sees only what the second CheckPortOptions
        // writes.
        strError.clear();
        EXPECT_TRUE(CheckPortOptions(options, strError));
        EXPECT_EQ(strError, "");
    }
}

// The table is what getopt_long gets: one row per name, and each handler says what a
// missing value needs rather than taking one.
TEST(PortOptionsTest, TableRowsAreCompleteAndTheirHandlersTakeAMissingValue) {
    // Names seen so far, so that a name listed twice fails.
    std::vector<std::string_view> names;
    for (const PortOptionRow& row : PortOptionTable()) {
        SCOPED_TRACE(row.pszName);
        EXPECT_EQ(std::count(names.begin(), names.end(), row.pszName), 0);
        names.push_back(row.pszName);
        // The syntax column starts with the option's own name, as in --sim-chip=FILE for sim-chip.
        EXPECT_TRUE(std::string_view(row.pszSyntax).starts_with(std::string("--") + row.pszName));
        // A summary longer than 55 characters fails.
        EXPECT_LE(std::string_view(row.pszSummary).size(), 55u);
        PortOptions options;
        std::string strError;
        // Each handler gets a null value, as getopt_long passes optarg when an option gives no
        // value. Handlers of required_argument rows must refuse it with a message; all others must
        // accept it.
        const bool bTaken = row.pfnHandle(nullptr, options, strError);
        EXPECT_EQ(bTaken, row.nHasArg != required_argument) << strError;
        // A message is set exactly when the handler refuses.
        EXPECT_EQ(strError.empty(), bTaken);
    }
}

// Fault options add up instead of replacing each other: stuck bits are appended, no-chip stays
// set, and weak sets the pulse count.
TEST(PortOptionsTest, FaultsAddUp) {
    PortOptions options;
    std::string strError;
    for (const char* pszArgument : {"--sim-fault=stuck:0x10:1", "--sim-fault=no-chip",
                                    "--sim-fault=stuck:20:7", "--sim-fault=weak:2"}) {
        ASSERT_EQ(ParsePortOption(pszArgument, options, strError), PortOptionParse::Accepted);
    }
    SimulatedFaults expected;
    expected.bNoChip = true;
    expected.nPulsesNeeded = 2;
    // Stuck bits keep the order given; 20 was written in decimal, so it is 20 and not 0x20.
    expected.stuckBits = {{0x10, 1}, {20, 7}};
    EXPECT_TRUE(options.simulatedFaults == expected);
}

// --sim-port and --sim-fault share one message when --simulate is absent. A stuck address must lie
// inside the simulated chip: a 27C256 holds 0x8000 bytes, so 0x7FFF is accepted and 0x8000 is
// refused, while a 27C64 ends at 0x1FFF.
TEST(PortOptionsTest, TheSimulatedBoardsOptionsNeedSimulateAndAStuckBitOnTheChip) {
    const struct {
        std::vector<const char*> arguments;
        const char* pszError;  // empty: the combination is usable
    } cases[] = {
        {{"--sim-port=lpt2"},
         "--sim-port and --sim-fault need --simulate: they shape the simulated board"},
        {{"--sim-fault=no-board"},
         "--sim-port and --sim-fault need --simulate: they shape the simulated board"},
        {{"--sim-port=lpt2", "--sim-fault=weak:4", "--simulate"}, ""},
        {{"--fast-link"}, ""},
        {{"--sim-fault=stuck:0x8000:3", "--simulate=27C256"},
         "--sim-fault=stuck:0x8000:3: the simulated 27C256 ends at address 0x7FFF"},
        {{"--sim-fault=stuck:0x7FFF:3", "--simulate=27C256"}, ""},
        {{"--sim-fault=stuck:0x2000:0", "--simulate=27C64"},
         "--sim-fault=stuck:0x2000:0: the simulated 27C64 ends at address 0x1FFF"},
    };
    for (const auto& testCase : cases) {
        PortOptions options;
        std::string strError;
        for (const char* pszArgument : testCase.arguments) {
            // Each argument is accepted on its own, so any refusal comes only from
            // CheckPortOptions.
            ASSERT_EQ(ParsePortOption(pszArgument, options, strError), PortOptionParse::Accepted);
        }
        // CheckPortOptions must return true exactly when the expected message is empty.
        EXPECT_EQ(CheckPortOptions(options, strError), *testCase.pszError == '\0')
            << testCase.arguments[0];
        EXPECT_EQ(strError, testCase.pszError);
    }
}

// The help must contain each option's syntax, the fault forms no-chip, no-board, weak:N and
// stuck:ADDR:BIT, and the phrase about the other port.
TEST(PortOptionsTest, HelpListsEveryOption) {
    const std::string strHelp = PortOptionsHelp();
    for (const char* pszOption :
         {"--simulate[=TYPE]", "--sim-chip=FILE", "--sim-erase", "--sim-port=PORT",
          "--sim-fault=FAULT", "--trace=FILE", "--lpt1=ADDR", "--lpt2=ADDR", "--fast-link",
          "no-chip", "no-board", "weak:N", "stuck:ADDR:BIT"}) {
        EXPECT_NE(strHelp.find(pszOption), std::string::npos) << pszOption;
    }
    EXPECT_NE(strHelp.find("the other port has no board"), std::string::npos);
}

}  // namespace

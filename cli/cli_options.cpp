/*
 * Parses the morvex-cli command line into CliOptions and builds the help text. CCliParser puts a
 * program name before the arguments, builds argv and getopt_long's table from CLI_OPTIONS and the
 * port option rows, then runs getopt_long once; each answer passes through TakeOption into the
 * caller's CliOptions or the parser's own "given" flags. ParseCliArguments then takes the first
 * operand as the command and the rest as FILEs, checks their count, checks that the options fit
 * the command, checks the port options and checks that the files are distinct. CliHelpText walks
 * the same CLI_OPTIONS and COMMANDS tables, so a row added there appears in both the parse and the
 * help, though its value still needs a case in TakeOption.
 */
#include "cli/cli_options.h"

#include <getopt.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <string_view>

#include "hardware/socket.h"
#include "platform/direct_port_io.h"
#include "platform/stop_signals.h"
#include "platform/text_format.h"

namespace {

// Every value here must differ from every character a short option uses and from each port row's
// OPTION_PORT_FIRST + row, because TakeOption switches on all of them together.
enum : int {
    // getopt_long's answers for an operand, a missing value and an unknown option.
    OPTION_OPERAND = 1,
    OPTION_MISSING_VALUE = ':',
    OPTION_UNKNOWN = '?',
    // The options without a short form, above every character getopt_long returns.
    OPTION_FORCE = 0x100,
    // The long-only values count up from 0x101 and stay well below OPTION_PORT_FIRST, so port rows
    // never collide with them.
    OPTION_ALL,
    OPTION_MAX_DIFFS,
    OPTION_VERIFY,
    OPTION_OFFSET,
    OPTION_SPLIT,
    OPTION_FILL,
    OPTION_MAX_PULSES,
    OPTION_PULSE_DELAY,
    OPTION_REPEAT,
    // The port options: this plus their row in the shared table.
    OPTION_PORT_FIRST = 0x200,
};

// The most pulses a byte may have: what published programming algorithms for these
// EPROMs allow.
constexpr unsigned long MAX_PULSES = 25;

// A number of ulMin to ulMax: decimal digits, or with bHex also 0x and hexadecimal digits;
// no sign, no blanks.
bool ParseNumber(std::string_view strText, bool bHex, unsigned long ulMin, unsigned long ulMax,
                 unsigned long& ulNumber) {
    // The upper bound goes to ParseNumberText and the lower bound is tested here. On any failure
    // ulNumber keeps what it held: ParseNumber("0x100", true, 0, 0xFF, n) fails and leaves n
    // alone.
    std::uint64_t ullValue = 0;
    if (!ParseNumberText(strText, bHex, ulMax, ullValue) || ullValue < ulMin) {
        return false;
    }
    // The cast cannot truncate, since ullValue is at most ulMax, itself an unsigned long.
    ulNumber = static_cast<unsigned long>(ullValue);
    return true;
}

// One row serves both getopt_long's option table and one line of the help. nHasArg is getopt's
// no_argument or required_argument.
struct CliOption {
    const char* pszName;
    int nHasArg;
    // The short option's character, or an OPTION_ value for a long one only.
    int nValue;
    const char* pszSyntax;
    const char* pszHelp;  // one line of at most 55 characters
};

// The order of the rows is the order of the help's lines. A short form's character is added to the
// short option string in the same order.
constexpr CliOption CLI_OPTIONS[] = {
    {"type", required_argument, 't', "-t, --type=TYPE",
     "27C64, 27C128, 27C256, 27C512 or 2764..27512 (27C512)"},
    {"port", required_argument, 'p', "-p, --port=PORT",
     "lpt1 (0x378, the default) or lpt2 (0x278)"},
    {"format", required_argument, 'f', "-f, --format=FORMAT",
     "FILE's format: raw, ihex or srec (see below)"},
    {"offset", required_argument, OPTION_OFFSET, "    --offset=N",
     "add N to FILE's addresses (-0xe000, 0x100, 4096)"},
    {"split", required_argument, OPTION_SPLIT, "    --split=N:K",
     "take every Nth byte from byte K (N 2 or 4)"},
    {"fill", required_argument, OPTION_FILL, "    --fill=BYTE",
     "FILE's gaps, lowest to highest address, as BYTE"},
    {"force", no_argument, OPTION_FORCE, "    --force",
     "write: no erase check, every byte pulsed (0xFF too)"},
    {"max-pulses", required_argument, OPTION_MAX_PULSES, "    --max-pulses=N",
     "write: up to N pulses per byte (1-25), not 25 a run"},
    {"pulse-delay", required_argument, OPTION_PULSE_DELAY, "    --pulse-delay=N",
     "write: pulse delay N (1-32767, see timing), not 1"},
    {"repeat", no_argument, OPTION_REPEAT, "    --repeat",
     "write: chip after chip, each verified, until q"},
    {"all", no_argument, OPTION_ALL, "    --all",
     "compare: list every difference, not only the first"},
    {"max-diffs", required_argument, OPTION_MAX_DIFFS, "    --max-diffs=N",
     "list at most N differences (default 64)"},
    {"verify", no_argument, OPTION_VERIFY, "    --verify",
     "read: read twice; write: read all after the pulses"},
    {"quiet", no_argument, 'q', "-q, --quiet", "no progress bar and no bell"},
    {"help", no_argument, 'h', "-h, --help", "show this text and exit"},
    {"version", no_argument, 'V', "-V, --version", "show the version and exit"},
};

// strName is matched exactly against the first operand; pszSyntax and pszHelp form the command's
// help line.
struct CommandName {
    std::string_view strName;
    CliCommand command;
    const char* pszSyntax;
    const char* pszHelp;
};

constexpr CommandName COMMANDS[] = {
    {"read", CliCommand::Read, "read FILE", "read the chip and save its contents to FILE"},
    {"write", CliCommand::Write, "write FILE", "check that the chip can take FILE, program it"},
    {"compare", CliCommand::Compare, "compare FILE", "compare the chip with FILE"},
    {"empty", CliCommand::Empty, "empty", "check that the chip is erased"},
    {"sum", CliCommand::Sum, "sum FILE...", "byte count, 16-bit sum and CRC-32 of files"},
    {"timing", CliCommand::Timing, "timing", "the port's access time and the --pulse-delay"},
};

// The parse state of one command line.
class CCliParser {
  public:
    // m_argv points into the strings m_arguments owns, so m_arguments must not grow or shrink once
    // m_argv is built. The program name goes first because getopt_long never treats argv[0] as an
    // argument.
    CCliParser(const std::vector<std::string>& arguments, CliOptions& options)
        : m_arguments(arguments), m_options(options) {
        m_arguments.insert(m_arguments.begin(), "morvex-cli");
        for (std::string& strArgument : m_arguments) {
            m_argv.push_back(strArgument.data());
        }
        // getopt_long, like main, expects argv to end in a null pointer. That null is why the
        // count passed later is size() - 1.
        m_argv.push_back(nullptr);
        for (const CliOption& option : CLI_OPTIONS) {
            m_longOptions.push_back({option.pszName, option.nHasArg, nullptr, option.nValue});
            // Only values below OPTION_FORCE are characters. Each one gets its letter, plus ':'
            // when it needs a value, so the table gives "t:p:f:qhV".
            if (option.nValue < OPTION_FORCE) {
                m_strShortOptions += static_cast<char>(option.nValue);
                m_strShortOptions += option.nHasArg == required_argument ? ":" : "";
            }
        }
        // A port row's position becomes its value above OPTION_PORT_FIRST. Row 2 answers 0x202,
        // and TakeOption subtracts OPTION_PORT_FIRST to find the row again.
        const std::span<const PortOptionRow> rows = PortOptionTable();
        for (std::size_t nRow = 0; nRow < rows.size(); ++nRow) {
            m_longOptions.push_back({rows[nRow].pszName, rows[nRow].nHasArg, nullptr,
                                     OPTION_PORT_FIRST + static_cast<int>(nRow)});
        }
        // getopt_long stops at this all-zero entry.
        m_longOptions.push_back({nullptr, 0, nullptr, 0});
    }

    bool Parse(std::string& strError) {
        // Operands come back in order as OPTION_OPERAND ("-" first), whatever
        // POSIXLY_CORRECT says, so options may stand after the command; ':' first reports a
        // missing value apart from an unknown option. Messages are made here (opterr 0).
        const std::string strOptString = "-:" + m_strShortOptions;
        // With optind 0, getopt_long starts over from the first argument, so an earlier parse in
        // the same process leaves no scan state behind.
        optind = 0;
        opterr = 0;
        for (;;) {
            // Clearing optopt keeps a value from an earlier answer out of MissingValue and
            // UnknownOptionText.
            optopt = 0;
            const int nOption = getopt_long(static_cast<int>(m_argv.size() - 1), m_argv.data(),
                                            strOptString.c_str(), m_longOptions.data(), nullptr);
            if (nOption == -1) {
                break;
            }
            if (!TakeOption(nOption, strError)) {
                return false;
            }
        }
        // In "-" mode every operand has already come back as OPTION_OPERAND. Only the arguments
        // after "--" are left here, so "read -- -x" takes "-x" as a FILE.
        for (int nIndex = optind; nIndex < static_cast<int>(m_argv.size() - 1); ++nIndex) {
            m_operands.push_back(m_argv[nIndex]);
        }
        return true;
    }

    const std::vector<std::string>& Operands() const { return m_operands; }
    bool HelpAsked() const { return m_bHelp; }
    bool VersionAsked() const { return m_bVersion; }
    bool TypeGiven() const { return m_bTypeGiven; }
    bool MaxDiffsGiven() const { return m_bMaxDiffsGiven; }
    bool PlacementGiven() const { return m_bPlacementGiven; }
    bool PulseDelayGiven() const { return m_bPulseDelayGiven; }

  private:
    bool TakeOption(int nOption, std::string& strError) {
        switch (nOption) {
            case OPTION_OPERAND:
                // For an OPTION_OPERAND answer, optarg holds the operand itself.
                m_operands.push_back(optarg);
                return true;
            case OPTION_MISSING_VALUE:
                return MissingValue(strError);
            case OPTION_UNKNOWN:
                strError = UnknownOptionText();
                return false;
            case 't':
                // The flag is set even when the name fails, but a failure ends the parse anyway.
                // ParseCliArguments reads the flag so that a --simulate chip type does not replace
                // a type given here.
                m_bTypeGiven = true;
                if (!ParseChipType(optarg, m_options.wType)) {
                    strError = FormatText("--type: '%s' is not one of %s", optarg,
                                          ChipTypeList(", ").c_str());
                    return false;
                }
                return true;
            case 'p':
                // Later options overwrite earlier ones, so with "--port=lpt2 -p lpt1" the port is
                // lpt1.
                if (std::string_view(optarg) != "lpt1" && std::string_view(optarg) != "lpt2") {
                    strError = FormatText("--port: '%s' is not lpt1 or lpt2", optarg);
                    return false;
                }
                m_options.bLpt2 = std::string_view(optarg) == "lpt2";
                return true;
            case 'f': {
                // The parse goes into a local first, so options.format stays unset unless -f names
                // a known format. CheckOptionsFitCommand tests whether it is set.
                ImageFormat format = ImageFormat::Raw;
                if (!ParseImageFormat(optarg, format)) {
                    strError = FormatText("--format: '%s' is not raw, ihex or srec", optarg);
                    return false;
                }
                m_options.format = format;
                return true;
            }
            case 'q':
                m_options.bQuiet = true;
                return true;
            case 'h':
                m_bHelp = true;
                return true;
            case 'V':
                m_bVersion = true;
                return true;
            case OPTION_FORCE:
                m_options.bForce = true;
                return true;
            case OPTION_ALL:
                m_options.bAll = true;
                return true;
            case OPTION_VERIFY:
                m_options.bVerify = true;
                return true;
            case OPTION_MAX_DIFFS:
                return TakeMaxDiffs(strError);
            case OPTION_OFFSET:
                // --offset and --split both set this flag, so CheckOptionsFitCommand can refuse
                // either one for read and empty.
                m_bPlacementGiven = true;
                if (!ParseOffset(optarg, m_options.placement.llOffset)) {
                    strError = FormatText(
                        "--offset: '%s' is not an offset (hexadecimal with 0x or "
                        "decimal, a sign before it)",
                        optarg);
                    return false;
                }
                return true;
            case OPTION_SPLIT:
                m_bPlacementGiven = true;
                return TakeSplit(strError);
            case OPTION_FILL: {
                unsigned long ulByte = 0;
                // Hexadecimal is allowed: "--fill=0xff" and "--fill=255" give the same byte, and
                // 256 is refused.
                if (!ParseNumber(optarg, true, 0, 0xFF, ulByte)) {
                    strError = FormatText(
                        "--fill: '%s' is not a byte (0 to 0xff, hexadecimal with 0x or decimal)",
                        optarg);
                    return false;
                }
                m_options.fill = static_cast<BYTE>(ulByte);
                return true;
            }
            case OPTION_MAX_PULSES:
                // Values run from 1 to 25, so a byMaxPulses of 0 can only mean the option was not
                // given, which CheckOptionsFitCommand relies on.
                return TakeNumber("max-pulses", MAX_PULSES, m_options.byMaxPulses, strError);
            case OPTION_PULSE_DELAY:
                m_bPulseDelayGiven = true;
                // The flag, not the value, tells CheckOptionsFitCommand that --pulse-delay was on
                // the line.
                return TakeNumber("pulse-delay", MAX_PULSE_DELAY, m_options.wPulseDelay, strError);
            case OPTION_REPEAT:
                m_options.bRepeat = true;
                return true;
            default:
                // Any other answer is a port option's value, turned back into its row index.
                return TakePortOption(nOption - OPTION_PORT_FIRST, optarg, strError);
        }
    }

    // A decimal number from 1 to ulMax for --pszName.
    template <typename TNumber>
    bool TakeNumber(const char* pszName, unsigned long ulMax, TNumber& number,
                    std::string& strError) {
        // Decimal only, starting at 1: "--max-pulses=0", "--max-pulses=26" and "--max-pulses=0x10"
        // are all refused.
        unsigned long ulValue = 0;
        if (!ParseNumber(optarg, false, 1, ulMax, ulValue)) {
            strError =
                FormatText("--%s: '%s' is not a number from 1 to %lu", pszName, optarg, ulMax);
            return false;
        }
        // ulValue is at most ulMax, and the caller picks a TNumber wide enough for that bound:
        // BYTE holds the 25 of --max-pulses.
        number = static_cast<TNumber>(ulValue);
        return true;
    }

    bool TakeMaxDiffs(std::string& strError) {
        // Unlike TakeNumber, this accepts 0, decimal up to ULONG_MAX.
        unsigned long ulValue = 0;
        if (!ParseNumber(optarg, false, 0, ULONG_MAX, ulValue)) {
            strError = FormatText("--max-diffs: '%s' is not a number of lines", optarg);
            return false;
        }
        m_options.ulMaxDiffs = ulValue;
        m_bMaxDiffsGiven = true;
        return true;
    }

    // "N:K": N 2 or 4, K from 0 to N - 1.
    bool TakeSplit(std::string& strError) {
        // Exactly three characters. K is compared with N as characters, which works because the
        // digits' codes run in order: "4:3" passes, while "2:2", "3:1" and "2:10" fail.
        const std::string_view strValue = optarg;
        const bool bValid = strValue.size() == 3 && (strValue[0] == '2' || strValue[0] == '4') &&
                            strValue[1] == ':' && strValue[2] >= '0' && strValue[2] < strValue[0];
        if (!bValid) {
            strError =
                FormatText("--split: '%s' is not N:K with N 2 or 4 and K from 0 to N-1", optarg);
            return false;
        }
        // Subtracting '0' turns the already checked digits into the number of ways and the lane.
        m_options.placement.uSplitWays = static_cast<unsigned>(strValue[0] - '0');
        m_options.placement.uSplitLane = static_cast<unsigned>(strValue[2] - '0');
        return true;
    }

    // pszValue is null when the value is missing, and the row's handler words that error itself.
    bool TakePortOption(int nRow, const char* pszValue, std::string& strError) {
        return PortOptionTable()[static_cast<std::size_t>(nRow)].pfnHandle(
            pszValue, m_options.portOptions, strError);
    }

    // getopt_long keeps the option whose value is missing in optopt.
    bool MissingValue(std::string& strError) {
        // MinGW-w64's getopt_long (BSD's) answers a value given to an option that takes
        // none as a missing value too; glibc's as an unknown option.
        if (const std::string_view strArgument = m_argv[optind - 1];
            strArgument.starts_with("--") && strArgument.find('=') != std::string_view::npos) {
            strError = UnknownOptionText();
            return false;
        }
        // For a long option, optopt holds its value from the table, so a value of 0x200 or above
        // is a port row.
        if (optopt >= OPTION_PORT_FIRST) {
            // Its handler says what it needs.
            return TakePortOption(optopt - OPTION_PORT_FIRST, nullptr, strError);
        }
        // For a short option optopt holds its letter, which equals its row's nValue. The text
        // names the long form either way: a bare "-t" gives "--type needs a value: -t,
        // --type=TYPE".
        const CliOption* pOption =
            std::find_if(std::begin(CLI_OPTIONS), std::end(CLI_OPTIONS),
                         [](const CliOption& option) { return option.nValue == optopt; });
        strError = FormatText("--%s needs a value: %s", pOption->pszName, pOption->pszSyntax);
        return false;
    }

    // The argument getopt_long refused: an unknown short option, an unknown or ambiguous
    // long one, or a value given to a long option that takes none.
    std::string UnknownOptionText() const {
        // The argument just refused sits at optind - 1.
        const std::string_view strArgument = m_argv[optind - 1];
        if (!strArgument.starts_with("--")) {
            return FormatText("unknown option '-%c'", optopt);
        }
        // The name runs from after "--" up to '=', or to the end when there is none (npos - 2 then
        // takes the rest): "--verify=1" gives "verify", "--ver" gives "ver".
        const std::string_view strName = strArgument.substr(2, strArgument.find('=') - 2);
        std::string strMatches;
        int nMatches = 0;
        for (const option& longOption : m_longOptions) {
            if (longOption.name == nullptr) {
                continue;
            }
            // An exact name that getopt_long refused can only have been given a value it does not
            // take, such as "--all=1".
            if (strName == longOption.name) {
                return FormatText("--%s takes no value", longOption.name);
            }
            // Every long name that begins with the prefix is collected: "--max" matches max-diffs
            // and max-pulses and is reported as ambiguous.
            if (std::string_view(longOption.name).starts_with(strName)) {
                strMatches += std::string(nMatches++ > 0 ? ", --" : "--") + longOption.name;
            }
        }
        if (nMatches > 1) {
            return FormatText("option '--%.*s' is ambiguous: %s", static_cast<int>(strName.size()),
                              strName.data(), strMatches.c_str());
        }
        // With one match or none, the whole argument is named as it was given.
        return FormatText("unknown option '%.*s'", static_cast<int>(strArgument.size()),
                          strArgument.data());
    }

    std::vector<std::string> m_arguments;
    // Filled in place as options arrive, so after a failed parse the caller's options may be
    // partly set.
    CliOptions& m_options;
    std::vector<char*> m_argv;
    std::vector<option> m_longOptions;
    std::string m_strShortOptions;
    std::vector<std::string> m_operands;
    bool m_bHelp = false;
    bool m_bVersion = false;
    bool m_bTypeGiven = false;
    bool m_bMaxDiffsGiven = false;
    bool m_bPlacementGiven = false;
    bool m_bPulseDelayGiven = false;
};

// An option that belongs to some commands only is refused with the others, where it would
// silently do nothing.
bool CheckOptionsFitCommand(const CliOptions& options, const CCliParser& parser,
                            std::string& strError) {
    // The rules are tested in turn, and only the first one broken is reported.
    const CliCommand command = options.command;
    const bool bWrite = command == CliCommand::Write;
    if (options.bForce && !bWrite) {
        strError = "--force belongs to write";
    } else if (options.bAll && command != CliCommand::Compare) {
        strError = "--all belongs to compare";
    } else if (options.bVerify && command != CliCommand::Read && !bWrite) {
        strError = "--verify belongs to read and write";
    } else if ((options.byMaxPulses != 0 || parser.PulseDelayGiven() || options.bRepeat) &&
               !bWrite) {
        strError = "--max-pulses, --pulse-delay and --repeat belong to write";
    } else if (parser.MaxDiffsGiven() && !options.bAll && !options.bVerify && !options.bRepeat) {
        strError = "--max-diffs belongs to compare --all, read --verify and write --verify";
    } else if ((parser.PlacementGiven() || options.fill) && !bWrite &&
               command != CliCommand::Compare && command != CliCommand::Sum) {
        strError = "--offset, --split and --fill belong to write, compare and sum";
    } else if (options.format && (command == CliCommand::Empty || command == CliCommand::Timing)) {
        strError = "--format belongs to the commands with a FILE";
    } else if (options.bRepeat && options.files.front() == "-") {
        strError =
            "write --repeat reads the answers to its prompts from standard input: give the "
            "image as a file, not -";
    } else {
        return true;
    }
    return false;
}

// The image file as CheckFilesDistinct compares it: "-" is the process's standard stream.
std::string ImageFileForCheck(const CliOptions& options) {
    // Commands without a FILE give an empty name.
    if (options.files.empty()) {
        return {};
    }
    if (options.files[0] == "-") {
        // For read, "-" is the output the image goes to; for write and compare it is the input the
        // image comes from.
        return options.command == CliCommand::Read ? "/dev/stdout" : "/dev/stdin";
    }
    return options.files[0];
}

}  // namespace

bool ParseCliArguments(const std::vector<std::string>& arguments, CliOptions& options,
                       std::string& strError) {
    CCliParser parser(arguments, options);
    if (!parser.Parse(strError)) {
        return false;
    }
    // Help and version win over every later check: "morvex-cli -h nonsense" shows the help. An
    // unknown option still fails first, inside Parse.
    if (parser.HelpAsked() || parser.VersionAsked()) {
        options.command = parser.HelpAsked() ? CliCommand::Help : CliCommand::Version;
        return true;
    }
    // Without -t, the simulated chip type becomes the type, so --simulate=TYPE acts as the default
    // of --type.
    if (!parser.TypeGiven() && options.portOptions.bSimulate) {
        options.wType = options.portOptions.wSimulatedChipType;
    }
    const std::vector<std::string>& operands = parser.Operands();
    if (operands.empty()) {
        strError =
            "no command given (read FILE, write FILE, compare FILE, empty, sum FILE... or "
            "timing)";
        return false;
    }
    // Operands keep their order wherever options stand, so the first operand is always the
    // command, even in "read --verify dump.s19".
    const CommandName* pCommand =
        std::find_if(std::begin(COMMANDS), std::end(COMMANDS),
                     [&](const CommandName& name) { return operands[0] == name.strName; });
    if (pCommand == std::end(COMMANDS)) {
        strError = "unknown command '" + operands[0] + "'";
        return false;
    }
    const std::string strName(pCommand->strName);
    options.command = pCommand->command;
    options.files.assign(operands.begin() + 1, operands.end());
    const std::size_t nFiles = options.files.size();
    if ((options.command == CliCommand::Empty || options.command == CliCommand::Timing) &&
        nFiles != 0) {
        strError = strName + " takes no FILE";
        return false;
    }
    if (options.command == CliCommand::Sum && nFiles == 0) {
        strError = "sum takes one FILE or more";
        return false;
    }
    // read, write and compare each take exactly one FILE.
    if (options.command != CliCommand::Empty && options.command != CliCommand::Timing &&
        options.command != CliCommand::Sum && nFiles != 1) {
        strError = strName + " takes one FILE";
        return false;
    }
    // An empty operand, as the shell passes for "", is refused for every command.
    if (std::find(options.files.begin(), options.files.end(), "") != options.files.end()) {
        strError = strName + ": the FILE name is empty";
        return false;
    }
    // The checks run in order and stop at the first failure. sum skips the file check, since it
    // touches no port.
    return CheckOptionsFitCommand(options, parser, strError) &&
           CheckPortOptions(options.portOptions, strError) &&
           (options.command == CliCommand::Sum ||
            CheckFilesDistinct(options.portOptions, ImageFileForCheck(options),
                               strName + " " + (nFiles > 0 ? options.files[0] : ""), strError));
}

// Each table row pads its syntax to 21 columns after two spaces. The port rows use six spaces and
// 17 columns, so all descriptions start in the same column.
std::string CliHelpText() {
    std::string strHelp =
        "Usage: morvex-cli [OPTION]... COMMAND [FILE]...\n"
        "Reads, programs, compares and blank checks EPROMs on the programmer board at the\n"
        "parallel port.\n"
        "\n"
        "Commands:\n";
    for (const CommandName& command : COMMANDS) {
        strHelp += FormatText("  %-21s  %s\n", command.pszSyntax, command.pszHelp);
    }
    strHelp += "\nOptions:\n";
    for (const CliOption& option : CLI_OPTIONS) {
        strHelp += FormatText("  %-21s  %s\n", option.pszSyntax, option.pszHelp);
    }
    strHelp += "\nPort options:\n";
    for (const PortOptionRow& row : PortOptionTable()) {
        strHelp += FormatText("      %-17s  %s\n", row.pszSyntax, row.pszSummary);
    }
    // DirectIoHelpText and StopSignalsHelpText each finish a sentence begun in the text before
    // them.
    return strHelp +
           "\n"
           "FILE is raw, Intel HEX or S-records: as --format names it, else as its\n"
           "extension says (.bin .rom .raw .img: raw; .hex .ihx .ihex: Intel HEX; .s19 .s28\n"
           ".s37 .srec .mot: S-records), else as its contents show; a file that is written\n"
           "is raw without a known extension. Every FILE read is told in one line,\n"
           "\"fw.hex: Intel HEX, 8192 bytes at e000-ffff\" (on standard error for sum, whose\n"
           "standard output is the list of checksums).\n"
           "--offset=N is added to every address (a raw file's first byte goes to N), then\n"
           "--split=N:K takes every Nth byte from byte K, the chip of byte lane K of an\n"
           "N-byte bus. \"-\" is standard input, or standard output for read (its texts\n"
           "then go to standard error).\n"
           "--simulate=TYPE makes TYPE the default of --type. Without --simulate the port's\n" +
           DirectIoHelpText() +
           "\n"
           "write and compare touch only the bytes FILE holds: the gaps between its records\n"
           "stay as the chip has them (no pulse, no read, no difference); --fill=BYTE makes\n"
           "the gaps from its lowest to its highest address part of the image (sum counts\n"
           "gaps as 0xFF, or as BYTE). Both refuse data that lies outside the chip once\n"
           "placed, even with --force. write reads the chip first, says how many bytes it\n"
           "will program, how many already hold their value and how many need erasing, and\n"
           "refuses a chip that holds a 0 bit where the image needs a 1; a 0xFF byte on an\n"
           "erased cell gets no pulse. --force skips the check and pulses every byte.\n"
           "write --verify reads every byte again after the last pulse. --max-pulses=N gives\n"
           "each byte up to N pulses instead of 25 failed verifications a run; --pulse-delay\n"
           "lengthens each pulse: CTRL_PULSE holds across 2N + 5 port accesses (2N + 11 on a\n"
           "27C64 or 27C128), and timing says which N makes 100 µs on this port.\n"
           "write --repeat programs and verifies one chip after another: after each it says\n"
           "\"chip 3: programmed and verified\" (or why not) and asks on standard error for\n"
           "the next; Enter on standard input goes on, q and Enter or the end of input ends\n"
           "the series with a summary line (exit 0 only when every chip was programmed). On\n"
           "the simulated board each next chip starts erased.\n"
           "A read or blank check in which every byte reads ff, and a write whose first\n"
           "verify reads ff, add a line on what to look at: the socket, --port, --type.\n"
           "A read, and a compare without difference, end with the image's byte count,\n"
           "16-bit sum and CRC-32; sum names the range when it does not start at 0.\n"
           "\n"
           "Exit status: 0 success; 1 the chip failed (a difference, not empty, cannot take\n"
           "the image, a byte would not program, the final verify or the two reads differ,\n"
           "a chip of a series was not programmed); 2 usage, file and port errors and\n"
           "refused operations; " +
           StopSignalsHelpText() +
           "\n"
           "Examples:\n"
           "  morvex-cli --simulate=27C256 --sim-chip=chip.bin --sim-erase write image.hex\n"
           "  morvex-cli -t 27C256 compare --all image.hex\n"
           "  morvex-cli -t 2764 --offset=-0xe000 write rom6502.hex\n"
           "  morvex-cli -t 27C256 --split=2:0 write cpu68k.s28\n"
           "  morvex-cli -t 27C64 read --verify dump.s19\n"
           "  morvex-cli -t 27C256 write hi.hex        (0x4000-0x7fff beside what is there)\n"
           "  morvex-cli -t 27C256 --pulse-delay=33 write --repeat kit.hex\n"
           "  morvex-cli -p lpt2 -t 27C256 timing\n";
}

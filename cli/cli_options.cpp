#include "cli/cli_options.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/direct_port_io.h"
#include "platform/stop_signals.h"
#include "platform/text_format.h"

namespace {

enum : int {
    // getopt_long's answers for an operand, a missing value and an unknown option.
    OPTION_OPERAND = 1,
    OPTION_MISSING_VALUE = ':',
    OPTION_UNKNOWN = '?',
    // The options without a short form, above every character getopt_long returns.
    OPTION_FORCE = 0x100,
    OPTION_ALL,
    OPTION_MAX_DIFFS,
    OPTION_VERIFY,
    // The port options: this plus their row in the shared table.
    OPTION_PORT_FIRST = 0x200,
};

struct CliOption {
    const char* pszName;
    int nHasArg;
    // The short option's character, or an OPTION_ value for a long one only.
    int nValue;
    const char* pszSyntax;
    const char* pszHelp;  // one line of at most 55 characters
};

constexpr CliOption CLI_OPTIONS[] = {
    {"type", required_argument, 't', "-t, --type=TYPE",
     "chip type: 27C64, 27C128, 27C256 or 27C512 (27C512)"},
    {"port", required_argument, 'p', "-p, --port=PORT",
     "lpt1 (0x378, the default) or lpt2 (0x278)"},
    {"format", required_argument, 'f', "-f, --format=FORMAT",
     "FILE's format: raw, ihex or srec (see below)"},
    {"force", no_argument, OPTION_FORCE, "    --force",
     "write: program without the size and erase checks"},
    {"all", no_argument, OPTION_ALL, "    --all",
     "compare: list every difference, not only the first"},
    {"max-diffs", required_argument, OPTION_MAX_DIFFS, "    --max-diffs=N",
     "list at most N differences (default 64)"},
    {"verify", no_argument, OPTION_VERIFY, "    --verify",
     "read: read twice; save FILE only if both reads agree"},
    {"quiet", no_argument, 'q', "-q, --quiet", "no progress bar and no bell"},
    {"help", no_argument, 'h', "-h, --help", "show this text and exit"},
    {"version", no_argument, 'V', "-V, --version", "show the version and exit"},
};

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
};

// The parse state of one command line.
class CCliParser {
  public:
    CCliParser(const std::vector<std::string>& arguments, CliOptions& options)
        : m_arguments(arguments), m_options(options) {
        m_arguments.insert(m_arguments.begin(), "morvex-cli");
        for (std::string& strArgument : m_arguments) {
            m_argv.push_back(strArgument.data());
        }
        m_argv.push_back(nullptr);
        for (const CliOption& option : CLI_OPTIONS) {
            m_longOptions.push_back({option.pszName, option.nHasArg, nullptr, option.nValue});
            if (option.nValue < OPTION_FORCE) {
                m_strShortOptions += static_cast<char>(option.nValue);
                m_strShortOptions += option.nHasArg == required_argument ? ":" : "";
            }
        }
        const std::span<const PortOptionRow> rows = PortOptionTable();
        for (std::size_t nRow = 0; nRow < rows.size(); ++nRow) {
            m_longOptions.push_back({rows[nRow].pszName, rows[nRow].nHasArg, nullptr,
                                     OPTION_PORT_FIRST + static_cast<int>(nRow)});
        }
        m_longOptions.push_back({nullptr, 0, nullptr, 0});
    }

    bool Parse(std::string& strError) {
        // Operands come back in order as OPTION_OPERAND ("-" first), whatever
        // POSIXLY_CORRECT says, so options may stand after the command; ':' first reports a
        // missing value apart from an unknown option. Messages are made here (opterr 0).
        const std::string strOptString = "-:" + m_strShortOptions;
        optind = 0;
        opterr = 0;
        for (;;) {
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

  private:
    bool TakeOption(int nOption, std::string& strError) {
        switch (nOption) {
            case OPTION_OPERAND:
                m_operands.push_back(optarg);
                return true;
            case OPTION_MISSING_VALUE:
                return MissingValue(strError);
            case OPTION_UNKNOWN:
                strError = UnknownOptionText();
                return false;
            case 't':
                m_bTypeGiven = true;
                if (!ParseChipType(optarg, m_options.wType)) {
                    strError = FormatText("--type: '%s' is not one of %s", optarg,
                                          ChipTypeList(", ").c_str());
                    return false;
                }
                return true;
            case 'p':
                if (std::string_view(optarg) != "lpt1" && std::string_view(optarg) != "lpt2") {
                    strError = FormatText("--port: '%s' is not lpt1 or lpt2", optarg);
                    return false;
                }
                m_options.bLpt2 = std::string_view(optarg) == "lpt2";
                return true;
            case 'f': {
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
            default:
                return TakePortOption(nOption - OPTION_PORT_FIRST, optarg, strError);
        }
    }

    bool TakeMaxDiffs(std::string& strError) {
        const std::string_view strValue = optarg;
        char* pszEnd = nullptr;
        errno = 0;
        const unsigned long ulValue = std::strtoul(optarg, &pszEnd, 10);
        if (strValue.empty() || !std::isdigit(static_cast<unsigned char>(strValue[0])) ||
            *pszEnd != '\0' || errno != 0) {
            strError = FormatText("--max-diffs: '%s' is not a number of lines", optarg);
            return false;
        }
        m_options.ulMaxDiffs = ulValue;
        m_bMaxDiffsGiven = true;
        return true;
    }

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
        if (optopt >= OPTION_PORT_FIRST) {
            // Its handler says what it needs.
            return TakePortOption(optopt - OPTION_PORT_FIRST, nullptr, strError);
        }
        const CliOption* pOption =
            std::find_if(std::begin(CLI_OPTIONS), std::end(CLI_OPTIONS),
                         [](const CliOption& option) { return option.nValue == optopt; });
        strError = FormatText("--%s needs a value: %s", pOption->pszName, pOption->pszSyntax);
        return false;
    }

    // The argument getopt_long refused: an unknown short option, an unknown or ambiguous
    // long one, or a value given to a long option that takes none.
    std::string UnknownOptionText() const {
        const std::string_view strArgument = m_argv[optind - 1];
        if (!strArgument.starts_with("--")) {
            return FormatText("unknown option '-%c'", optopt);
        }
        const std::string_view strName = strArgument.substr(2, strArgument.find('=') - 2);
        std::string strMatches;
        int nMatches = 0;
        for (const option& longOption : m_longOptions) {
            if (longOption.name == nullptr) {
                continue;
            }
            if (strName == longOption.name) {
                return FormatText("--%s takes no value", longOption.name);
            }
            if (std::string_view(longOption.name).starts_with(strName)) {
                strMatches += std::string(nMatches++ > 0 ? ", --" : "--") + longOption.name;
            }
        }
        if (nMatches > 1) {
            return FormatText("option '--%.*s' is ambiguous: %s", static_cast<int>(strName.size()),
                              strName.data(), strMatches.c_str());
        }
        return FormatText("unknown option '%.*s'", static_cast<int>(strArgument.size()),
                          strArgument.data());
    }

    std::vector<std::string> m_arguments;
    CliOptions& m_options;
    std::vector<char*> m_argv;
    std::vector<option> m_longOptions;
    std::string m_strShortOptions;
    std::vector<std::string> m_operands;
    bool m_bHelp = false;
    bool m_bVersion = false;
    bool m_bTypeGiven = false;
    bool m_bMaxDiffsGiven = false;
};

// An option that belongs to some commands only is refused with the others, where it would
// silently do nothing.
bool CheckOptionsFitCommand(const CliOptions& options, bool bMaxDiffsGiven, std::string& strError) {
    const CliCommand command = options.command;
    if (options.bForce && command != CliCommand::Write) {
        strError = "--force belongs to write";
    } else if (options.bAll && command != CliCommand::Compare) {
        strError = "--all belongs to compare";
    } else if (options.bVerify && command != CliCommand::Read) {
        strError = "--verify belongs to read";
    } else if (bMaxDiffsGiven && !options.bAll && !options.bVerify) {
        strError = "--max-diffs belongs to compare --all and read --verify";
    } else if (options.format && command == CliCommand::Empty) {
        strError = "--format belongs to the commands with a FILE";
    } else {
        return true;
    }
    return false;
}

// The image file as CheckFilesDistinct compares it: "-" is the process's standard stream.
std::string ImageFileForCheck(const CliOptions& options) {
    if (options.files.empty()) {
        return {};
    }
    if (options.files[0] == "-") {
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
    if (parser.HelpAsked() || parser.VersionAsked()) {
        options.command = parser.HelpAsked() ? CliCommand::Help : CliCommand::Version;
        return true;
    }
    if (!parser.TypeGiven() && options.portOptions.bSimulate) {
        options.wType = options.portOptions.wSimulatedChipType;
    }
    const std::vector<std::string>& operands = parser.Operands();
    if (operands.empty()) {
        strError = "no command given (read FILE, write FILE, compare FILE, empty or sum FILE...)";
        return false;
    }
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
    if (options.command == CliCommand::Empty && nFiles != 0) {
        strError = "empty takes no FILE";
        return false;
    }
    if (options.command == CliCommand::Sum && nFiles == 0) {
        strError = "sum takes one FILE or more";
        return false;
    }
    if (options.command != CliCommand::Empty && options.command != CliCommand::Sum && nFiles != 1) {
        strError = strName + " takes one FILE";
        return false;
    }
    if (std::find(options.files.begin(), options.files.end(), "") != options.files.end()) {
        strError = strName + ": the FILE name is empty";
        return false;
    }
    return CheckOptionsFitCommand(options, parser.MaxDiffsGiven(), strError) &&
           CheckPortOptions(options.portOptions, strError) &&
           (options.command == CliCommand::Sum ||
            CheckFilesDistinct(options.portOptions, ImageFileForCheck(options),
                               strName + " " + (nFiles > 0 ? options.files[0] : ""), strError));
}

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
    return strHelp +
           "\n"
           "FILE is raw, Intel HEX or S-records. A file that is read is taken as its\n"
           "contents show; a file that is written gets the format of its extension (.hex\n"
           ".ihx .ihex: Intel HEX; .s19 .s28 .s37 .srec .mot: S-records; any other: raw).\n"
           "--format wins. Gaps between records read as 0xFF. \"-\" is standard input, or\n"
           "standard output for read (its texts then go to standard error).\n"
           "--simulate=TYPE makes TYPE the default of --type. Without --simulate the port's\n" +
           DirectIoHelpText() +
           "\n"
           "write refuses an image longer than the chip and, after reading the chip, a chip\n"
           "that holds a 0 bit where the image needs a 1 (it needs erasing first); --force\n"
           "programs anyway. A read, and a compare without difference, end with the image's\n"
           "byte count, 16-bit sum and CRC-32.\n"
           "\n"
           "Exit status: 0 success; 1 the chip failed (a difference, not empty, cannot take\n"
           "the image, a byte would not program, two reads differ); 2 usage, file and port\n"
           "errors and refused operations; " +
           StopSignalsHelpText() +
           "\n"
           "Examples:\n"
           "  morvex-cli --simulate=27C256 --sim-chip=chip.bin --sim-erase write image.hex\n"
           "  morvex-cli -t 27C256 compare --all image.hex\n"
           "  morvex-cli -t 27C64 read --verify dump.s19\n";
}

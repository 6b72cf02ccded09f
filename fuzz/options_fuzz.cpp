// The option parsing of both programs, on any argument list. The input is a list of
// arguments separated by NUL bytes. Beyond not crashing:
// - the desktop program's two parses agree: an accepted command line gives the port
//   options that the early parse (before the user interface starts) took;
// - both programs agree on the port options they share: the same options, each written as
//   --NAME or --NAME=VALUE (the first byte of an argument picks the option, the rest is its
//   value), are taken by both or refused by both, and give the same port options.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "cli/cli_options.h"
#include "fuzz/fuzz_property.h"
#include "session/port_options.h"

namespace {

constexpr std::size_t MAX_ARGUMENTS = 16;

std::vector<std::string> SplitArguments(const std::uint8_t* pData, std::size_t nSize) {
    std::vector<std::string> arguments(1);
    for (std::size_t n = 0; n < nSize && arguments.size() <= MAX_ARGUMENTS; ++n) {
        if (pData[n] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(pData[n]);
        }
    }
    return arguments;
}

// An argument as a port option of the shared table. A required value is always given with
// '=': as a separate argument the console would take the next one for it.
std::string AsPortOption(const std::string& strArgument) {
    const std::span<const PortOptionRow> rows = PortOptionTable();
    const PortOptionRow& row =
        rows[strArgument.empty() ? 0 : static_cast<unsigned char>(strArgument[0]) % rows.size()];
    const std::string strValue = strArgument.empty() ? std::string() : strArgument.substr(1);
    const bool bWithValue = !strValue.empty() || row.nHasArg == required_argument;
    return std::string("--") + row.pszName + (bWithValue ? "=" + strValue : "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::vector<std::string> arguments = SplitArguments(pData, nSize);

    CliOptions cliOptions;
    std::string strError;
    ParseCliArguments(arguments, cliOptions, strError);
    const CommandLine commandLine = ParseCommandLine(arguments);
    PortOptions earlyOptions;
    const bool bEarly = ParsePortOptionsOnly(arguments, earlyOptions, strError);
    if (commandLine.action == CommandLine::Run) {
        RequireProperty(bEarly && earlyOptions == commandLine.portOptions,
                        "the desktop program's early parse takes the port options it runs with");
    }

    std::vector<std::string> portArguments;
    for (const std::string& strArgument : arguments) {
        portArguments.push_back(AsPortOption(strArgument));
    }
    const CommandLine desktop = ParseCommandLine(portArguments);
    const bool bDesktopTakes =
        desktop.action == CommandLine::Run && CheckPortOptions(desktop.portOptions, strError);
    portArguments.push_back("empty");
    CliOptions console;
    const bool bConsoleTakes = ParseCliArguments(portArguments, console, strError);
    RequireProperty(bConsoleTakes == bDesktopTakes,
                    "both programs take the same port options, or refuse them both");
    if (bConsoleTakes) {
        RequireProperty(console.portOptions == desktop.portOptions,
                        "both programs give the same port options");
    }
    return 0;
}

/*
 * Turns the argument list into a CommandLine: arguments starting with "-" go to ParsePortOption,
 * the one remaining argument becomes the image file, and CheckFilesDistinct checks that file name
 * against the port options. ParsePortOptionsOnly reads the same port options earlier, from
 * arguments the user interface has not yet stripped, and passes over anything that is not a port
 * option. StartChipType and CommandLineHelp give the form's first type and the --help text.
 */
#include "app/command_line.h"

#include "app/res/version.h"
#include "hardware/chip_types.h"

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    bool bOptionsEnded = false;
    for (const std::string& strArgument : arguments) {
        // A lone "-" is not an option, so it is taken as the image file name; after "--", every
        // argument is a file name, so "-- -x" opens "-x".
        const bool bOption = !bOptionsEnded && strArgument.starts_with("-") && strArgument != "-";
        if (bOption && strArgument == "--") {
            bOptionsEnded = true;
            continue;
        }
        if (bOption) {
            std::string strError;
            // Accepted goes on to the next argument. Invalid and NotAPortOption leave the switch
            // by break, fall to the Error below, and end parsing at the first bad option.
            switch (ParsePortOption(strArgument, commandLine.portOptions, strError)) {
                case PortOptionParse::Accepted:
                    continue;
                case PortOptionParse::Invalid:
                    commandLine.strError = strError;
                    break;
                case PortOptionParse::NotAPortOption:
                    commandLine.strError = "unknown option: " + strArgument;
                    break;
            }
            commandLine.action = CommandLine::Error;
            return commandLine;
        }
        // A second non-option argument ends parsing with Error and names the extra argument.
        if (commandLine.imageFile) {
            commandLine.action = CommandLine::Error;
            commandLine.strError = "only one image file can be opened: " + strArgument;
            return commandLine;
        }
        commandLine.imageFile = strArgument;
    }
    if (!CheckFilesDistinct(commandLine.portOptions, commandLine.imageFile.value_or(""),
                            "the image file " + commandLine.imageFile.value_or(""),
                            commandLine.strError)) {
        commandLine.action = CommandLine::Error;
    }
    return commandLine;
}

bool ParsePortOptionsOnly(const std::vector<std::string>& arguments, PortOptions& options,
                          std::string& strError) {
    for (const std::string& strArgument : arguments) {
        if (strArgument == "--") {
            break;
        }
        // Only Invalid stops parsing: NotAPortOption (Qt's switches, the image file) is skipped
        // here and judged again by ParseCommandLine.
        if (ParsePortOption(strArgument, options, strError) == PortOptionParse::Invalid) {
            return false;
        }
    }
    return true;
}

WORD StartChipType(const PortOptions& options) {
    return options.bSimulate ? options.wSimulatedChipType : DEFAULT_CHIP_TYPE;
}

std::string CommandLineHelp() {
    return std::string(
               "Usage: morvex [OPTION]... [IMAGE-FILE]\n"
               "The desktop program of the EPROM programmer on the parallel port\n"
               "(") +
           ChipTypeList(", ") +
           "). IMAGE-FILE, a raw image of at most\n"
           "65,536 bytes, is loaded at start.\n"
           "\n" +
           PortOptionsHelp() +
           "  --help             show this text and exit\n"
           "  --version          show the version and exit\n"
           "\n"
           "Version " +
           VERSION_TEXT + "\n";
}

#pragma once

// The command line of the desktop program: the port options every front end shares and an
// optional image file to open at start. --help and --version are answered before the
// command line is parsed, without a display.

#include <optional>
#include <string>
#include <vector>

#include "session/port_options.h"

struct CommandLine {
    enum Action { Run, Error } action = Run;
    PortOptions portOptions;
    std::optional<std::string> imageFile;
    std::string strError;
};

// arguments without the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The port options alone, before the user interface starts and takes its own switches
// out of the arguments: every other argument is passed over. False with strError set for
// a port option that is not valid.
bool ParsePortOptionsOnly(const std::vector<std::string>& arguments, PortOptions& options,
                          std::string& strError);

// The device type the form checks at start: the simulated chip's type on the simulated
// board (--simulate=TYPE), so that the form and the chip in the socket agree; otherwise
// 27C512.
WORD StartChipType(const PortOptions& options);

// The text --help prints.
std::string CommandLineHelp();

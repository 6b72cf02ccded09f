#pragma once

// The command line of morvex-cli, parsed with getopt_long as console tools do: one command
// (read FILE, write FILE, compare FILE, empty, sum FILE...), its options in long form
// ("--type=X" or "--type X") or short form ("-t X"), "--" to end the options, and the port
// options every front end shares.

#include <optional>
#include <string>
#include <vector>

#include "hardware/chip_types.h"
#include "image/image_format.h"
#include "image/image_placement.h"
#include "platform/win_types.h"
#include "session/port_options.h"

enum class CliCommand { Read, Write, Compare, Empty, Sum, Timing, Help, Version };

struct CliOptions {
    CliCommand command = CliCommand::Help;
    // The FILE operands: one for read, write and compare, one or more for sum. "-" is
    // standard input, or standard output for read.
    std::vector<std::string> files;
    // As the desktop program starts; --simulate=TYPE makes TYPE the default.
    WORD wType = DEFAULT_CHIP_TYPE;
    bool bLpt2 = false;
    std::optional<ImageFormat> format;
    // --offset and --split: where a FILE's bytes go before they meet the chip.
    ImagePlacement placement;
    // --fill=BYTE: the gaps between a FILE's lowest and highest address become part of the
    // image with this value; none: the gaps are left as the chip has them.
    std::optional<BYTE> fill;
    bool bQuiet = false;
    bool bForce = false;
    bool bAll = false;
    // read: a second read; write: a read of every byte after the last pulse.
    bool bVerify = false;
    unsigned long ulMaxDiffs = 64;
    // write: pulses each byte may have, 1 to 25; 0: 25 failed verifications in the run.
    BYTE byMaxPulses = 0;
    // write: what the program pulse's delay is given, 1 to 32767.
    WORD wPulseDelay = 1;
    // write: one chip after another until the user ends the series.
    bool bRepeat = false;
    PortOptions portOptions;

    bool operator==(const CliOptions&) const = default;
};

// False with strError set (what is wrong, naming the argument) for a usage error.
bool ParseCliArguments(const std::vector<std::string>& arguments, CliOptions& options,
                       std::string& strError);

// The whole text of --help.
std::string CliHelpText();

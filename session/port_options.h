#pragma once

// The command-line options that choose and shape the port back end, shared by every
// front end: --simulate[=TYPE], --sim-chip=FILE, --sim-port=PORT, --sim-fault=FAULT,
// --trace=FILE, --lpt1=ADDR, --lpt2=ADDR, --fast-link.

#include <string>
#include <string_view>
#include <vector>

#include "hardware/chip_types.h"
#include "platform/win_types.h"

// A bit of the simulated chip that always reads 1: a cell that no longer programs.
struct SimulatedStuckBit {
    DWORD dwAddress;
    BYTE byBit;  // 0 to 7

    bool operator==(const SimulatedStuckBit&) const = default;
};

// The faults of the simulated board that --sim-fault asks for.
struct SimulatedFaults {
    bool bNoChip = false;        // an empty socket
    bool bNoBoard = false;       // nothing on the board's cable
    unsigned nPulsesNeeded = 1;  // valid pulses every cell needs before it takes the data
    std::vector<SimulatedStuckBit> stuckBits;

    bool operator==(const SimulatedFaults&) const = default;
};

struct PortOptions {
    bool bSimulate = false;
    WORD wSimulatedChipType = DEFAULT_CHIP_TYPE;
    std::string strSimulatedChipFile;  // empty: an erased chip that is not kept
    // The logical base of the port whose cable holds the simulated board: 0x378 (LPT1) or
    // 0x278 (LPT2). The other port has no board.
    WORD wSimulatedBoardBase = 0x378;
    SimulatedFaults simulatedFaults;
    std::string strTraceFile;  // empty: no trace
    // Physical bases behind the program's logical LPT1 (0x378) and LPT2 (0x278), for
    // direct I/O; PCI and PCIe parallel cards sit at other addresses.
    WORD wLpt1Physical = 0x378;
    WORD wLpt2Physical = 0x278;
    // The expander link skips the writes that would leave a latch as it is.
    bool bFastLink = false;

    bool operator==(const PortOptions&) const = default;
};

enum class PortOptionParse {
    NotAPortOption,
    Accepted,
    Invalid,  // strError names the option and what is wrong with its value
};

PortOptionParse ParsePortOption(std::string_view strArgument, PortOptions& options,
                                std::string& strError);

// The checks that need all options at once (--sim-chip, --sim-port and --sim-fault ask for
// --simulate, a stuck bit must lie in the simulated chip); run after the last argument.
// False with strError set when the combination is not usable.
bool CheckPortOptions(const PortOptions& options, std::string& strError);

// Refuses one file named twice among the files of a run (the image file, strImageLabel
// naming how the user gave it, and the trace and chip files of the options), before any of
// them is created or truncated: a trace written over the image, say, would destroy it.
// False with strError set naming both and the file.
bool CheckFilesDistinct(const PortOptions& options, const std::string& strImageFile,
                        const std::string& strImageLabel, std::string& strError);

// The lines that --help prints for these options.
std::string PortOptionsHelp();

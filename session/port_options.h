#pragma once

// The command-line options that choose and shape the port back end, shared by every
// front end: --simulate[=TYPE], --sim-chip=FILE, --sim-erase, --sim-port=PORT,
// --sim-fault=FAULT, --trace=FILE, --lpt1=ADDR, --lpt2=ADDR, --port-driver=PATH,
// --fast-link. They are one table: morvex-cli hands its rows to getopt_long, the desktop
// program matches its arguments against them one at a time, and both programs' --help are
// made from them, so a new port option is one row.

#include <getopt.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/chip_types.h"
#include "platform/win_types.h"

// A bit of the simulated chip: one that always reads 1 (a cell that no longer programs),
// or one that the pulse at the next address clears.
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
    std::vector<SimulatedStuckBit> disturbedBits;

    bool operator==(const SimulatedFaults&) const = default;
};

struct PortOptions {
    bool bSimulate = false;
    WORD wSimulatedChipType = DEFAULT_CHIP_TYPE;
    std::string strSimulatedChipFile;  // empty: an erased chip that is not kept
    // The simulated chip starts erased, whatever its file holds; the file is written at exit.
    bool bEraseSimulatedChip = false;
    // The logical base of the port whose cable holds the simulated board: 0x378 (LPT1) or
    // 0x278 (LPT2). The other port has no board.
    WORD wSimulatedBoardBase = 0x378;
    SimulatedFaults simulatedFaults;
    std::string strTraceFile;  // empty: no trace
    // Physical bases behind the program's logical LPT1 (0x378) and LPT2 (0x278), for
    // direct I/O; PCI and PCIe parallel cards sit at other addresses.
    WORD wLpt1Physical = 0x378;
    WORD wLpt2Physical = 0x278;
    // The port driver library that direct I/O loads on Windows; empty for dlportio.dll.
    std::string strPortDriver;
    // For a front end that runs on one port: the logical base (0x378 or 0x278) of the only
    // port that direct I/O opens, claims and addresses. 0 opens both, for the desktop
    // program, whose form switches between them.
    WORD wOnlyDirectPort = 0;
    // The expander link skips the writes that would leave a latch as it is.
    bool bFastLink = false;

    bool operator==(const PortOptions&) const = default;
};

// One port option.
struct PortOptionRow {
    // The long name without its dashes: "simulate" stands for --simulate.
    const char* pszName;
    // no_argument, optional_argument or required_argument, as getopt_long takes them.
    int nHasArg;
    // Stores the option. pszValue is null when the option came without a value (a missing
    // required value included, so that the handler can say what it needs). False with
    // strError set, naming the option, for a value it cannot take; options is then
    // unchanged.
    bool (*pfnHandle)(const char* pszValue, PortOptions& options, std::string& strError);
    // The option as --help shows it: "--simulate[=TYPE]".
    const char* pszSyntax;
    // What it does in one line of at most 55 characters, for morvex-cli's --help.
    const char* pszSummary;
    // The desktop program's description: lines of at most 58 characters, separated by LF.
    const char* pszHelp;
};

std::span<const PortOptionRow> PortOptionTable();

enum class PortOptionParse {
    NotAPortOption,
    Accepted,
    Invalid,  // strError names the option and what is wrong with its value
};

// One argument as the desktop program takes it: "--NAME" or "--NAME=VALUE" of a row.
PortOptionParse ParsePortOption(std::string_view strArgument, PortOptions& options,
                                std::string& strError);

// The checks that need all options at once (--sim-chip, --sim-erase, --sim-port and
// --sim-fault ask for --simulate, a stuck bit must lie in the simulated chip); run after
// the last argument. False with strError set when the combination is not usable.
bool CheckPortOptions(const PortOptions& options, std::string& strError);

// Refuses one file named twice among the files of a run (the image file, strImageLabel
// naming how the user gave it, and the trace and chip files of the options), before any of
// them is created or truncated: a trace written over the image, say, would destroy it.
// False with strError set naming both and the file.
bool CheckFilesDistinct(const PortOptions& options, const std::string& strImageFile,
                        const std::string& strImageLabel, std::string& strError);

// The lines that the desktop program's --help prints for these options.
std::string PortOptionsHelp();

#pragma once

// The port back end chain for one run of a front end: the simulated board or direct
// I/O, wrapped in a trace when asked. It opens in two steps, so that the right to raw port
// I/O is held for one moment only: OpenPorts opens and claims the parallel ports (direct
// I/O) or builds the board; the program then gives up every privilege; OpenFiles finds and
// reads the simulated chip's file (it is not read when the chip is to start erased),
// creates the trace and makes the chain serve DlPortWritePortUchar and DlPortReadPortUchar,
// with the fast link on when asked. Closing it (or its destructor) writes the simulated
// chip's file when the chip changed, gives the parallel port back to the kernel and leaves
// no back end chosen.

#include <memory>
#include <string>

#include "session/port_options.h"

class CSimulatedBoard;

class CPortSession {
  public:
    // The first step. Null when a port cannot be opened; strError then names the port,
    // the base and the operating system's reason (and points at --simulate), or what is
    // wrong with the options. For direct I/O a crash from now on leaves the control lines
    // idle.
    static std::unique_ptr<CPortSession> OpenPorts(const PortOptions& options,
                                                   std::string& strError);
    // Both steps at once, for a caller that holds no privilege.
    static std::unique_ptr<CPortSession> Open(const PortOptions& options, std::string& strError);

    virtual ~CPortSession() = default;

    // The second step. False when the chip file cannot be read or the trace cannot be
    // created; strError then names the file and the reason, and nothing is served.
    virtual bool OpenFiles(std::string& strError) = 0;

    // What the program runs on, for the user to see: "simulated 27C512", or the direct
    // port(s) with their physical bases.
    virtual std::string Description() const = 0;
    // The simulated board, or null for direct I/O.
    virtual CSimulatedBoard* SimulatedBoard() = 0;
    // The simulated board gets a fresh, erased chip in its socket, as a user puts in the
    // next chip of a series; direct I/O has nothing to do.
    virtual void PutErasedChip() = 0;
    // Writes the simulated chip's file (when the chip changed) and flushes the trace; false
    // with strError set when that failed. Safe to call more than once.
    virtual bool Close(std::string& strError) = 0;
    // Empty, unless the simulated board saw writes that the protocol never makes: then one
    // line with their number and the first of them, for the front end to show at exit.
    // Still answers after Close.
    virtual std::string ProtocolViolationReport() const = 0;
};

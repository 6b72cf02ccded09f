#pragma once

// Direct I/O on a PC parallel port: the back end that drives the port's registers on the
// machine the program runs on. How it reaches them is the system's matter: on Linux with
// the processor's port instructions (platform/posix/), on Windows through a port driver
// library that exports DlPortWritePortUchar and DlPortReadPortUchar (platform/windows/).
//
// The program addresses LPT1 at 0x378 and LPT2 at 0x278. These bases are logical: each
// maps to the physical base of a port, the same by default, elsewhere for PCI and PCIe
// cards. A program that runs on one port opens that one alone: the other is neither opened
// nor claimed, and its registers are as foreign as any other device's.

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/port_io.h"

struct DirectPortRequest {
    // The physical bases of the ports to open; a port without one is not opened (at least
    // one has one).
    std::optional<WORD> wLpt1Physical;
    std::optional<WORD> wLpt2Physical;
    // The port driver library to load instead of dlportio.dll, where direct I/O goes
    // through one (Windows); empty for the usual one.
    std::string strDriverLibrary;
};

class CDirectPortBackEnd : public CPortBackEnd {
  public:
    // Null when one of the ports cannot be opened; strError then names the port, its
    // physical base (or the driver library) and the system's reason, and points at
    // --simulate.
    static std::unique_ptr<CDirectPortBackEnd> Open(const DirectPortRequest& request,
                                                    std::string& strError);

    // "direct I/O: LPT1 at 0x378, LPT2 at 0x278", with the physical bases of the opened
    // ports.
    virtual std::string Description() const = 0;
    // Gives the ports back to the system. Safe to call more than once; the port registers
    // must not be used afterwards.
    virtual void Release() = 0;
    // What a crash writes to the port before the program ends: writes relative to the
    // logical base that *pwLogicalBase names at that moment, straight to the registers.
    // Installs the handlers; one back end at a time.
    virtual void ArmCrashSequence(const WORD* pwLogicalBase,
                                  std::span<const RegisterWrite> writes) = 0;
};

// Whether direct I/O goes through a port driver library, which --port-driver may name.
bool DirectIoUsesDriverLibrary();
// How --help says what direct I/O needs, in whole lines of at most 80 columns that
// follow "Without --simulate the port's".
const char* DirectIoHelpText();

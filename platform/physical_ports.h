#pragma once

// What every direct back end keeps of the ports it opened, whatever the system: each port's
// logical base (0x378 for LPT1, 0x278 for LPT2) with its physical one and the three
// registers from there (the data register at base + 0, the control register at base + 2),
// and what a crash writes to them. Only how a register is reached differs between systems.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/port_io.h"

// The registers from a port's base that the board uses and that are opened.
constexpr unsigned PORT_REGISTER_SPAN = 3;

struct PhysicalPort {
    const char* pszName;
    WORD wLogical;
    WORD wPhysical;
};

class CPhysicalPorts {
  public:
    // The ports that have a physical base, LPT1 first.
    CPhysicalPorts(std::optional<WORD> wLpt1Physical, std::optional<WORD> wLpt2Physical);

    const std::vector<PhysicalPort>& Ports() const { return m_ports; }
    // The physical register of a logical one, false for one outside the opened ports.
    // Async-signal-safe.
    bool Find(DWORD dwPort, WORD& wPhysical) const;
    // The same for a register that must be one of them: any other address is a fault in the
    // program, and guessing a port for it could drive some other device, so the program
    // stops, saying so.
    WORD Physical(DWORD dwPort) const;
    // "LPT1 at 0x3BC, LPT2 at 0xE000".
    std::string Description() const;
    // "LPT1 and LPT2" for " and ": the names, joined.
    std::string Names(const char* pszJoin) const;

  private:
    std::vector<PhysicalPort> m_ports;
};

// Whether every register of the port lies within the I/O space (ports 0 to 0xFFFF); false
// with strReason saying why the port cannot be opened on any system.
bool FitsPortSpace(const PhysicalPort& port, std::string& strReason);
// What a back end says when it cannot open the port for direct I/O: the port, its physical
// base and the reason, and where to turn instead.
std::string PortOpenError(const PhysicalPort& port, const std::string& strReason);
// The same where the reason is the system's way to the ports rather than one port's: the
// ports' names.
std::string PortsOpenError(const CPhysicalPorts& ports, const std::string& strReason);

// What a crash leaves behind must not be the programming voltage: the handlers of a
// system's crashes put the board's control lines idle, straight to the registers, with the
// sequence kept here. One sequence at a time.
using CrashWrite = void (*)(void* pContext, WORD wPhysical, BYTE byValue);
// Keeps writes relative to the logical base that *pwLogicalBase names at the moment of a
// crash, to go to the registers of ports through pfnWrite.
void ArmCrashWrites(const CPhysicalPorts& ports, const WORD* pwLogicalBase,
                    std::span<const RegisterWrite> writes, CrashWrite pfnWrite, void* pContext);
// Forgets the sequence if it is the one of ports; whether it was.
bool DisarmCrashWrites(const CPhysicalPorts& ports);
// Writes the sequence kept, once; async-signal-safe.
void WriteCrashWrites();

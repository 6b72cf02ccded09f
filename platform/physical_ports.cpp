/*
 * Maps the board's logical port registers (0x378 for LPT1, 0x278 for LPT2) to the physical bases
 * given at construction, and builds the texts that name those ports in messages. It also keeps one
 * crash sequence in a file-level global. ArmCrashWrites fills that global, and WriteCrashWrites
 * reads it from a crash handler. Because of that, pPorts is set last when arming and cleared first
 * when writing.
 */
#include "platform/physical_ports.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/text_format.h"

namespace {

// Longer sequences passed to ArmCrashWrites are cut to their first 16 writes.
constexpr std::size_t MAX_CRASH_WRITES = 16;

// "cannot open WHAT for direct I/O: REASON", pointing at the simulated board.
std::string DirectIoOpenError(const std::string& strWhat, const std::string& strReason) {
    return "cannot open " + strWhat + " for direct I/O: " + strReason +
           "; run with --simulate to use the simulated programmer board";
}

// A non-null pPorts marks the sequence as armed; every other field is meaningful only while it is
// set.
struct CrashSequence {
    const CPhysicalPorts* pPorts = nullptr;
    const WORD* pwLogicalBase = nullptr;
    std::array<RegisterWrite, MAX_CRASH_WRITES> writes{};
    std::size_t nWrites = 0;
    CrashWrite pfnWrite = nullptr;
    void* pContext = nullptr;
};
CrashSequence g_crash;

}  // namespace

CPhysicalPorts::CPhysicalPorts(std::optional<WORD> wLpt1Physical,
                               std::optional<WORD> wLpt2Physical) {
    if (wLpt1Physical) {
        // The logical base is fixed per name; only the physical base comes from the caller.
        m_ports.push_back({"LPT1", 0x378, *wLpt1Physical});
    }
    if (wLpt2Physical) {
        m_ports.push_back({"LPT2", 0x278, *wLpt2Physical});
    }
}

bool CPhysicalPorts::Find(DWORD dwPort, WORD& wPhysical) const {
    for (const PhysicalPort& port : m_ports) {
        // Each port covers [wLogical, wLogical + 3). For example, LPT2 at physical 0xE000 with
        // dwPort 0x27A gives offset 2, so the result is 0xE002.
        if (dwPort >= port.wLogical && dwPort < port.wLogical + PORT_REGISTER_SPAN) {
            wPhysical = static_cast<WORD>(port.wPhysical + (dwPort - port.wLogical));
            return true;
        }
    }
    return false;
}

WORD CPhysicalPorts::Physical(DWORD dwPort) const {
    WORD wPhysical = 0;
    if (!Find(dwPort, wPhysical)) {
        std::fprintf(stderr, "morvex: port 0x%X is no register of %s\n",
                     static_cast<unsigned>(dwPort), Names(" or ").c_str());
        std::abort();
    }
    return wPhysical;
}

std::string CPhysicalPorts::Description() const {
    std::string strPorts;
    for (const PhysicalPort& port : m_ports) {
        strPorts +=
            FormatText("%s%s at 0x%X", strPorts.empty() ? "" : ", ", port.pszName, port.wPhysical);
    }
    return strPorts;
}

std::string CPhysicalPorts::Names(const char* pszJoin) const {
    std::string strNames;
    for (const PhysicalPort& port : m_ports) {
        strNames += (strNames.empty() ? "" : pszJoin) + std::string(port.pszName);
    }
    return strNames;
}

bool FitsPortSpace(const PhysicalPort& port, std::string& strReason) {
    // 0xFFFF - 2 = 0xFFFD is the highest base allowed; a base of 0xFFFE would put base + 2 at
    // 0x10000.
    if (port.wPhysical > 0xFFFF - (PORT_REGISTER_SPAN - 1)) {
        strReason = "no such port: its control register would lie beyond port 0xFFFF";
        return false;
    }
    return true;
}

std::string PortOpenError(const PhysicalPort& port, const std::string& strReason) {
    return DirectIoOpenError(FormatText("%s at physical base 0x%X", port.pszName, port.wPhysical),
                             strReason);
}

std::string PortsOpenError(const CPhysicalPorts& ports, const std::string& strReason) {
    return DirectIoOpenError(ports.Names(" and "), strReason);
}

void ArmCrashWrites(const CPhysicalPorts& ports, const WORD* pwLogicalBase,
                    std::span<const RegisterWrite> writes, CrashWrite pfnWrite, void* pContext) {
    // Disarmed during the copy, so a crash in the middle never writes a half-filled sequence.
    g_crash.pPorts = nullptr;
    g_crash.pwLogicalBase = pwLogicalBase;
    g_crash.nWrites = std::min(writes.size(), MAX_CRASH_WRITES);
    std::copy_n(writes.begin(), g_crash.nWrites, g_crash.writes.begin());
    g_crash.pfnWrite = pfnWrite;
    g_crash.pContext = pContext;
    // Set last: once a handler sees it, the other fields are complete.
    g_crash.pPorts = &ports;
}

bool DisarmCrashWrites(const CPhysicalPorts& ports) {
    if (g_crash.pPorts != &ports) {
        return false;
    }
    g_crash.pPorts = nullptr;
    return true;
}

void WriteCrashWrites() {
    const CPhysicalPorts* pPorts = g_crash.pPorts;
    // A second crash while the first is handled writes nothing more.
    g_crash.pPorts = nullptr;
    if (pPorts == nullptr) {
        return;
    }
    // The base is read at crash time, so a base changed after arming still applies.
    const DWORD dwBase = *g_crash.pwLogicalBase;
    for (std::size_t n = 0; n < g_crash.nWrites; ++n) {
        WORD wPhysical = 0;
        // A register outside the opened ports is skipped rather than stopping the program as
        // Physical does.
        if (pPorts->Find(dwBase + g_crash.writes[n].byOffset, wPhysical)) {
            g_crash.pfnWrite(g_crash.pContext, wPhysical, g_crash.writes[n].byValue);
        }
    }
}

#include "platform/direct_port_io.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/text_format.h"
#include "platform/windows/windows_text.h"

// Direct I/O on Windows goes through a port driver library: a DLL that exports
// DlPortWritePortUchar and DlPortReadPortUchar and reaches the registers through a kernel
// driver of its own. The program loads dlportio.dll from its own folder or from the
// system folder, never from the current folder or the PATH, where anybody who can write a
// file could put a library of their choosing; --port-driver names another library
// exporting the same two calls.

namespace {

using PortWriteCall = void(WINAPI*)(ULONG ulPort, UCHAR ucValue);
using PortReadCall = UCHAR(WINAPI*)(ULONG ulPort);

constexpr char DEFAULT_DRIVER[] = "dlportio.dll";
// The registers the board uses lie at base + 0 (data) and base + 2 (control).
constexpr unsigned REGISTER_SPAN = 3;

struct LogicalPort {
    const char* pszName;
    WORD wLogical;
    WORD wPhysical;
};

// The library, or null with strReason set. A named library is loaded by its full path, and
// what it needs in turn from its own folder or the system folder.
HMODULE LoadDriver(const std::string& strDriver, std::string& strReason) {
    HMODULE hLibrary = nullptr;
    if (strDriver.empty()) {
        hLibrary =
            ::LoadLibraryExW(WideText(DEFAULT_DRIVER).c_str(), nullptr,
                             LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (hLibrary == nullptr) {
            strReason = FormatText(
                "cannot load the port driver library %s from the program's folder or the system "
                "folder: %s; install a port driver library that exports DlPortWritePortUchar "
                "and DlPortReadPortUchar there, or name one with --port-driver=PATH",
                DEFAULT_DRIVER, WindowsErrorText(::GetLastError()).c_str());
        }
        return hLibrary;
    }
    wchar_t szFull[MAX_PATH * 4];
    const std::wstring strWide = WideText(strDriver);
    const DWORD dwLength = ::GetFullPathNameW(strWide.c_str(), std::size(szFull), szFull, nullptr);
    const wchar_t* pszPath =
        dwLength > 0 && dwLength < std::size(szFull) ? szFull : strWide.c_str();
    hLibrary = ::LoadLibraryExW(pszPath, nullptr,
                                LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (hLibrary == nullptr) {
        strReason = FormatText("cannot load the port driver library %s: %s", strDriver.c_str(),
                               WindowsErrorText(::GetLastError()).c_str());
    }
    return hLibrary;
}

class CDriverPortBackEnd final : public CDirectPortBackEnd {
  public:
    explicit CDriverPortBackEnd(const DirectPortRequest& request) {
        if (request.wLpt1Physical) {
            m_ports.push_back({"LPT1", 0x378, *request.wLpt1Physical});
        }
        if (request.wLpt2Physical) {
            m_ports.push_back({"LPT2", 0x278, *request.wLpt2Physical});
        }
    }
    ~CDriverPortBackEnd() override { Release(); }

    bool Open(const std::string& strDriver, std::string& strError);

    void WritePort(DWORD dwPort, BYTE byValue) override {
        m_pfnWrite(PhysicalPort(dwPort), byValue);
    }
    BYTE ReadPort(DWORD dwPort) override { return m_pfnRead(PhysicalPort(dwPort)); }
    std::string Description() const override;
    void Release() override;
    void ArmCrashSequence(const WORD* pwLogicalBase,
                          std::span<const RegisterWrite> writes) override;
    void WriteCrashSequence();

  private:
    WORD PhysicalPort(DWORD dwPort) const;
    // "LPT1 and LPT2", "LPT2": the opened ports' names, joined by pszJoin.
    std::string PortNames(const char* pszJoin) const {
        std::string strNames;
        for (const LogicalPort& port : m_ports) {
            strNames += (strNames.empty() ? "" : pszJoin) + std::string(port.pszName);
        }
        return strNames;
    }

    // The opened ports only.
    std::vector<LogicalPort> m_ports;
    HMODULE m_hLibrary = nullptr;
    PortWriteCall m_pfnWrite = nullptr;
    PortReadCall m_pfnRead = nullptr;
};

// What a crash leaves behind must not be the programming voltage: an exception nobody
// handles, and an abort, first put the board's control lines idle through the driver.
constexpr std::size_t MAX_CRASH_WRITES = 16;

struct CrashSequence {
    CDriverPortBackEnd* pBackEnd = nullptr;
    const WORD* pwLogicalBase = nullptr;
    std::array<RegisterWrite, MAX_CRASH_WRITES> writes{};
    std::size_t nWrites = 0;
};
CrashSequence g_crash;

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* /*pException*/) {
    if (g_crash.pBackEnd != nullptr) {
        g_crash.pBackEnd->WriteCrashSequence();
        g_crash.pBackEnd = nullptr;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int /*nSignal*/) {
    OnUnhandledException(nullptr);
}

bool CDriverPortBackEnd::Open(const std::string& strDriver, std::string& strError) {
    for (const LogicalPort& port : m_ports) {
        if (port.wPhysical > 0xFFFF - (REGISTER_SPAN - 1)) {
            strError = FormatText(
                "cannot open %s at physical base 0x%X for direct I/O: no such port: its control "
                "register would lie beyond port 0xFFFF; run with --simulate to use the simulated "
                "programmer board",
                port.pszName, port.wPhysical);
            return false;
        }
    }
    std::string strReason;
    m_hLibrary = LoadDriver(strDriver, strReason);
    if (m_hLibrary != nullptr) {
        m_pfnWrite = reinterpret_cast<PortWriteCall>(
            reinterpret_cast<void*>(::GetProcAddress(m_hLibrary, "DlPortWritePortUchar")));
        m_pfnRead = reinterpret_cast<PortReadCall>(
            reinterpret_cast<void*>(::GetProcAddress(m_hLibrary, "DlPortReadPortUchar")));
        if (m_pfnWrite == nullptr || m_pfnRead == nullptr) {
            strReason =
                FormatText("the port driver library %s exports no %s: %s",
                           strDriver.empty() ? DEFAULT_DRIVER : strDriver.c_str(),
                           m_pfnWrite == nullptr ? "DlPortWritePortUchar" : "DlPortReadPortUchar",
                           WindowsErrorText(::GetLastError()).c_str());
            Release();
        }
    }
    if (strReason.empty()) {
        return true;
    }
    strError = "cannot open " + PortNames(" and ") + " for direct I/O: " + strReason +
               "; run with --simulate to use the simulated programmer board";
    return false;
}

std::string CDriverPortBackEnd::Description() const {
    wchar_t szPath[MAX_PATH * 4] = L"";
    ::GetModuleFileNameW(m_hLibrary, szPath, std::size(szPath));
    std::string strPorts;
    for (const LogicalPort& port : m_ports) {
        strPorts +=
            FormatText("%s%s at 0x%X", strPorts.empty() ? "" : ", ", port.pszName, port.wPhysical);
    }
    return FormatText("direct I/O through %s: %s", Utf8Text(szPath).c_str(), strPorts.c_str());
}

// The library goes, and with it the calls: a port access after this is a fault.
void CDriverPortBackEnd::Release() {
    if (g_crash.pBackEnd == this) {
        g_crash.pBackEnd = nullptr;
    }
    if (m_hLibrary != nullptr) {
        ::FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
    }
    m_pfnWrite = nullptr;
    m_pfnRead = nullptr;
}

void CDriverPortBackEnd::ArmCrashSequence(const WORD* pwLogicalBase,
                                          std::span<const RegisterWrite> writes) {
    g_crash.pBackEnd = nullptr;
    g_crash.pwLogicalBase = pwLogicalBase;
    g_crash.nWrites = std::min(writes.size(), MAX_CRASH_WRITES);
    std::copy_n(writes.begin(), g_crash.nWrites, g_crash.writes.begin());
    g_crash.pBackEnd = this;
    ::SetUnhandledExceptionFilter(OnUnhandledException);
    std::signal(SIGABRT, OnAbort);
}

void CDriverPortBackEnd::WriteCrashSequence() {
    const DWORD dwBase = *g_crash.pwLogicalBase;
    for (std::size_t n = 0; n < g_crash.nWrites; ++n) {
        const DWORD dwPort = dwBase + g_crash.writes[n].byOffset;
        for (const LogicalPort& port : m_ports) {
            if (m_pfnWrite != nullptr && dwPort >= port.wLogical &&
                dwPort < port.wLogical + REGISTER_SPAN) {
                m_pfnWrite(port.wPhysical + (dwPort - port.wLogical), g_crash.writes[n].byValue);
            }
        }
    }
}

// Only the registers of the two ports may be touched, and only while the library is
// loaded; anything else is a fault in the program, and guessing a port for it could drive
// some other device.
WORD CDriverPortBackEnd::PhysicalPort(DWORD dwPort) const {
    if (m_pfnWrite != nullptr) {
        for (const LogicalPort& port : m_ports) {
            if (dwPort >= port.wLogical && dwPort < port.wLogical + REGISTER_SPAN) {
                return static_cast<WORD>(port.wPhysical + (dwPort - port.wLogical));
            }
        }
    }
    std::fprintf(stderr, "morvex: port 0x%lX is no register of %s\n", dwPort,
                 PortNames(" or ").c_str());
    std::abort();
}

}  // namespace

std::unique_ptr<CDirectPortBackEnd> CDirectPortBackEnd::Open(const DirectPortRequest& request,
                                                             std::string& strError) {
    auto pBackEnd = std::make_unique<CDriverPortBackEnd>(request);
    if (!pBackEnd->Open(request.strDriverLibrary, strError)) {
        return nullptr;
    }
    return pBackEnd;
}

bool DirectIoUsesDriverLibrary() {
    return true;
}

// No administrator rights: the driver library's own kernel driver grants the ports.
const char* DirectIoHelpText() {
    return "registers are driven through a port driver library: dlportio.dll from the\n"
           "program's folder or the system folder, or the one --port-driver names.\n";
}

#include "platform/direct_port_io.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/physical_ports.h"
#include "platform/text_format.h"
#include "platform/windows/windows_files.h"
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
    hLibrary = ::LoadLibraryExW(FullPathOf(WideText(strDriver)).c_str(), nullptr,
                                LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (hLibrary == nullptr) {
        strReason = FormatText("cannot load the port driver library %s: %s", strDriver.c_str(),
                               WindowsErrorText(::GetLastError()).c_str());
    }
    return hLibrary;
}

class CDriverPortBackEnd final : public CDirectPortBackEnd {
  public:
    explicit CDriverPortBackEnd(const DirectPortRequest& request)
        : m_ports(request.wLpt1Physical, request.wLpt2Physical) {}
    ~CDriverPortBackEnd() override { Release(); }

    bool Open(const std::string& strDriver, std::string& strError);

    void WritePort(DWORD dwPort, BYTE byValue) override { m_pfnWrite(RegisterOf(dwPort), byValue); }
    BYTE ReadPort(DWORD dwPort) override { return m_pfnRead(RegisterOf(dwPort)); }
    std::string Description() const override;
    void Release() override;
    void ArmCrashSequence(const WORD* pwLogicalBase,
                          std::span<const RegisterWrite> writes) override;

  private:
    // Only while the library is loaded may a register be touched.
    WORD RegisterOf(DWORD dwPort) const {
        if (m_pfnWrite == nullptr) {
            std::fprintf(stderr, "morvex: port 0x%lX is used after the ports were released\n",
                         dwPort);
            std::abort();
        }
        return m_ports.Physical(dwPort);
    }

    // The opened ports only.
    CPhysicalPorts m_ports;
    HMODULE m_hLibrary = nullptr;
    PortWriteCall m_pfnWrite = nullptr;
    PortReadCall m_pfnRead = nullptr;
};

// An exception nobody handles, and an abort, first put the board's control lines idle
// through the driver.
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* /*pException*/) {
    WriteCrashWrites();
    return EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int /*nSignal*/) {
    WriteCrashWrites();
}

// The context is the back end's write call, while the library is loaded.
void WriteThroughDriver(void* ppfnWrite, WORD wPhysical, BYTE byValue) {
    (*static_cast<PortWriteCall*>(ppfnWrite))(wPhysical, byValue);
}

bool CDriverPortBackEnd::Open(const std::string& strDriver, std::string& strError) {
    std::string strReason;
    for (const PhysicalPort& port : m_ports.Ports()) {
        if (!FitsPortSpace(port, strReason)) {
            strError = PortOpenError(port, strReason);
            return false;
        }
    }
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
    strError = PortsOpenError(m_ports, strReason);
    return false;
}

std::string CDriverPortBackEnd::Description() const {
    wchar_t szPath[MAX_PATH * 4] = L"";
    ::GetModuleFileNameW(m_hLibrary, szPath, std::size(szPath));
    return FormatText("direct I/O through %s: %s", Utf8Text(szPath).c_str(),
                      m_ports.Description().c_str());
}

// The library goes, and with it the calls: a port access after this is a fault.
void CDriverPortBackEnd::Release() {
    DisarmCrashWrites(m_ports);
    if (m_hLibrary != nullptr) {
        ::FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
    }
    m_pfnWrite = nullptr;
    m_pfnRead = nullptr;
}

void CDriverPortBackEnd::ArmCrashSequence(const WORD* pwLogicalBase,
                                          std::span<const RegisterWrite> writes) {
    ArmCrashWrites(m_ports, pwLogicalBase, writes, WriteThroughDriver, &m_pfnWrite);
    ::SetUnhandledExceptionFilter(OnUnhandledException);
    std::signal(SIGABRT, OnAbort);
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

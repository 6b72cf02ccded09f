#include "platform/posix/linux_direct_io.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#if defined(__i386__) || defined(__x86_64__)
#include <sys/io.h>
#define MORVEX_HAS_PORT_INSTRUCTIONS 1
#endif

#include "platform/text_format.h"

namespace {

class CRealDirectIoSystem : public CDirectIoSystem {
  public:
    int GrantPortRange(WORD wFrom, WORD wCount) override {
#ifdef MORVEX_HAS_PORT_INSTRUCTIONS
        return ioperm(wFrom, wCount, 1) == 0 ? 0 : errno;
#else
        (void)wFrom;
        (void)wCount;
        return ENOSYS;
#endif
    }

    int OpenDevice(const std::string& strPath, int& nFd) override {
        nFd = open(strPath.c_str(), O_RDWR | O_CLOEXEC);
        return nFd >= 0 ? 0 : errno;
    }

    int RequestParport(int nFd, ParportRequest request) override {
        unsigned long ulRequest = PPRELEASE;
        if (request == ParportRequest::Exclusive) {
            ulRequest = PPEXCL;
        } else if (request == ParportRequest::Claim) {
            ulRequest = PPCLAIM;
        }
        return ioctl(nFd, ulRequest) == 0 ? 0 : errno;
    }

    void CloseDevice(int nFd) override {
        close(nFd);
    }

    BYTE InByte(WORD wPort) override {
#ifdef MORVEX_HAS_PORT_INSTRUCTIONS
        return inb(wPort);
#else
        (void)wPort;
        return 0xFF;
#endif
    }

    void OutByte(WORD wPort, BYTE byValue) override {
#ifdef MORVEX_HAS_PORT_INSTRUCTIONS
        outb(byValue, wPort);
#else
        (void)wPort;
        (void)byValue;
#endif
    }

    std::string ParportProcDir() const override {
        return "/proc/sys/dev/parport";
    }

    bool IsRoot() const override {
        return ::getuid() == 0;
    }
};

// The /dev/parportN whose base-addr names wPhysical, or empty when the kernel lists no
// such port (no parport driver loaded, or a port it does not manage).
std::string FindParportDevice(const std::string& strProcDir, WORD wPhysical) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(strProcDir, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& entry = *it;
        const std::string strName = entry.filename().string();
        if (!strName.starts_with("parport") || strName.size() == 7 ||
            !std::all_of(strName.begin() + 7, strName.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        std::ifstream baseFile(entry / "base-addr");
        unsigned long ulBase = 0;
        if (baseFile >> ulBase && ulBase == wPhysical) {
            return "/dev/" + strName;
        }
    }
    return {};
}

bool IsPermissionError(int nError) {
    return nError == EPERM || nError == EACCES;
}

// The bases PC parallel ports have sat at since the first IBM PC: a user may address them
// even where no driver lists the port.
constexpr WORD STANDARD_BASES[] = {0x378, 0x278, 0x3BC};

// Whether a base is a parallel port: one of the standard ones, or one the kernel lists.
bool IsParallelPortBase(const std::string& strProcDir, WORD wPhysical) {
    return std::find(std::begin(STANDARD_BASES), std::end(STANDARD_BASES), wPhysical) !=
               std::end(STANDARD_BASES) ||
           !FindParportDevice(strProcDir, wPhysical).empty();
}

// The signals that end the program abnormally first put the board's control lines idle,
// straight through the port instructions, which a signal handler may use.
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

void OnCrashSignal(int nSignal) {
    WriteCrashWrites();
    // The handler was reset on entry: the signal now takes its default course as soon as
    // the handler returns.
    ::raise(nSignal);
}

void OutByteOf(void* pSystem, WORD wPhysical, BYTE byValue) {
    static_cast<CDirectIoSystem*>(pSystem)->OutByte(wPhysical, byValue);
}

}  // namespace

CDirectIoSystem& RealDirectIoSystem() {
    static CRealDirectIoSystem system;
    return system;
}

CLinuxPortBackEnd::CLinuxPortBackEnd(std::optional<WORD> wLpt1Physical,
                                     std::optional<WORD> wLpt2Physical, CDirectIoSystem& system)
    : m_system(system), m_ports(wLpt1Physical, wLpt2Physical) {}

CLinuxPortBackEnd::~CLinuxPortBackEnd() {
    if (DisarmCrashWrites(m_ports)) {
        for (const int nSignal : CRASH_SIGNALS) {
            std::signal(nSignal, SIG_DFL);
        }
    }
    Release();
}

void CLinuxPortBackEnd::ArmCrashSequence(const WORD* pwLogicalBase,
                                         std::span<const RegisterWrite> writes) {
    ArmCrashWrites(m_ports, pwLogicalBase, writes, OutByteOf, &m_system);
    struct sigaction action {};
    action.sa_handler = OnCrashSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int nSignal : CRASH_SIGNALS) {
        sigaction(nSignal, &action, nullptr);
    }
}

std::unique_ptr<CLinuxPortBackEnd> CLinuxPortBackEnd::Open(std::optional<WORD> wLpt1Physical,
                                                           std::optional<WORD> wLpt2Physical,
                                                           std::string& strError,
                                                           CDirectIoSystem& system) {
    std::unique_ptr<CLinuxPortBackEnd> pBackEnd(
        new CLinuxPortBackEnd(wLpt1Physical, wLpt2Physical, system));
    for (const PhysicalPort& port : pBackEnd->m_ports.Ports()) {
        if (!pBackEnd->OpenPort(port, strError)) {
            return nullptr;
        }
    }
    return pBackEnd;
}

bool CLinuxPortBackEnd::OpenPort(const PhysicalPort& port, std::string& strError) {
    std::string strReason;
    int nError = 0;
    if (!FitsPortSpace(port, strReason)) {
        strError = PortOpenError(port, strReason);
        return false;
    }
    if (!m_system.IsRoot() && !IsParallelPortBase(m_system.ParportProcDir(), port.wPhysical)) {
        // The capability opens every port of the machine; a user who is not root may use it
        // only on a parallel port, never to write to some other device's registers.
        strReason = FormatText(
            "0x%X is neither a parallel port the kernel lists nor a standard one (0x378, "
            "0x278, 0x3BC); only root may address other ports",
            port.wPhysical);
    } else {
        // The right to the registers first: a user who lacks it must not make the kernel's
        // claim touch the port either.
        nError = m_system.GrantPortRange(port.wPhysical, static_cast<WORD>(PORT_REGISTER_SPAN));
        if (nError == ENOSYS) {
            strReason = "this kernel or container offers no port I/O at all (ioperm: " +
                        std::string(std::strerror(nError)) +
                        "); run the program on the machine the port is in, outside a container";
        } else if (nError != 0) {
            strReason = FormatText("the kernel refuses access to ports 0x%X to 0x%X (ioperm): %s",
                                   port.wPhysical, port.wPhysical + PORT_REGISTER_SPAN - 1,
                                   std::strerror(nError));
            if (IsPermissionError(nError)) {
                strReason +=
                    " (direct I/O needs root or the CAP_SYS_RAWIO capability: setcap "
                    "cap_sys_rawio+ep on the program)";
            }
        } else {
            const std::string strDevice =
                FindParportDevice(m_system.ParportProcDir(), port.wPhysical);
            nError = strDevice.empty() ? 0 : ClaimParport(strDevice, strReason);
        }
    }
    if (strReason.empty()) {
        return true;
    }
    strError = PortOpenError(port, strReason);
    return false;
}

// Claims the port for this process alone; a device that is not there (ppdev not loaded)
// is no failure, anything else is. 0, or the errno value with strReason set.
int CLinuxPortBackEnd::ClaimParport(const std::string& strDevice, std::string& strReason) {
    if (std::find(m_claimedDevices.begin(), m_claimedDevices.end(), strDevice) !=
        m_claimedDevices.end()) {
        return 0;
    }
    int nFd = -1;
    int nError = m_system.OpenDevice(strDevice, nFd);
    if (nError == ENOENT) {
        return 0;
    }
    // The capability opens the registers, not the device node: that takes the node's own
    // permissions.
    const bool bNodeRefused = IsPermissionError(nError);
    const char* pszStep = "open";
    if (nError == 0) {
        pszStep = "claim exclusively";
        nError = m_system.RequestParport(nFd, ParportRequest::Exclusive);
        if (nError == 0) {
            pszStep = "claim";
            nError = m_system.RequestParport(nFd, ParportRequest::Claim);
        }
        if (nError != 0) {
            m_system.CloseDevice(nFd);
        }
    }
    if ((nError == EBUSY || nError == ENXIO) && pszStep != std::string_view("open")) {
        // The kernel grants a port to one exclusive user at a time.
        strReason =
            FormatText("another program holds %s (%s)", strDevice.c_str(), std::strerror(nError));
        return nError;
    }
    if (nError != 0) {
        strReason =
            FormatText("cannot %s %s: %s", pszStep, strDevice.c_str(), std::strerror(nError));
        if (bNodeRefused) {
            strReason += FormatText(
                " (claiming the port needs read and write access to %s: "
                "root, or a user in the device's group)",
                strDevice.c_str());
        }
        return nError;
    }
    m_claimedDevices.push_back(strDevice);
    m_claimedFds.push_back(nFd);
    return 0;
}

void CLinuxPortBackEnd::Release() {
    for (const int nFd : m_claimedFds) {
        m_system.RequestParport(nFd, ParportRequest::Release);
        m_system.CloseDevice(nFd);
    }
    m_claimedFds.clear();
    m_claimedDevices.clear();
}

std::string CLinuxPortBackEnd::Description() const {
    return "direct I/O: " + m_ports.Description();
}

void CLinuxPortBackEnd::WritePort(DWORD dwPort, BYTE byValue) {
    m_system.OutByte(m_ports.Physical(dwPort), byValue);
}

BYTE CLinuxPortBackEnd::ReadPort(DWORD dwPort) {
    return m_system.InByte(m_ports.Physical(dwPort));
}

std::unique_ptr<CDirectPortBackEnd> CDirectPortBackEnd::Open(const DirectPortRequest& request,
                                                             std::string& strError) {
    return CLinuxPortBackEnd::Open(request.wLpt1Physical, request.wLpt2Physical, strError);
}

// The kernel grants the ports itself: no library stands between.
bool DirectIoUsesDriverLibrary() {
    return false;
}

const char* DirectIoHelpText() {
    return "registers are driven directly, which needs root or the CAP_SYS_RAWIO capability.\n";
}

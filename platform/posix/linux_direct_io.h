#pragma once

// Direct I/O on Linux (x86 and x86-64): the registers are read and written with in and out
// instructions once the process may use them. ioperm grants each port's three registers
// (base to base + 2) and nothing else, for any base: since Linux 2.6.8 its range covers all
// 65,536 ports. iopl, which would open every port of the machine and outlive the
// capability drop, is never called.
//
// Why not the kernel's ppdev driver: its control-register read returns the driver's soft
// copy of the register, not the levels on the pins, and the programmer board answers on
// exactly those control lines, so the expanders' answers could never be read through it.
// ppdev is still used for one thing: while the program runs, the port is claimed
// exclusively through /dev/parportN, so that no kernel driver touches it meanwhile.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/direct_port_io.h"
#include "platform/physical_ports.h"

enum class ParportRequest {
    Exclusive,  // PPEXCL: no other driver may share the port
    Claim,      // PPCLAIM
    Release,    // PPRELEASE
};

// The operating system calls that direct I/O makes, behind a seam so that tests can play
// the system without a parallel port. The calls that can fail return 0 or the errno value.
class CDirectIoSystem {
  public:
    virtual ~CDirectIoSystem() = default;
    virtual int GrantPortRange(WORD wFrom, WORD wCount) = 0;  // ioperm
    virtual int OpenDevice(const std::string& strPath, int& nFd) = 0;
    virtual int RequestParport(int nFd, ParportRequest request) = 0;
    virtual void CloseDevice(int nFd) = 0;
    virtual BYTE InByte(WORD wPort) = 0;
    virtual void OutByte(WORD wPort, BYTE byValue) = 0;
    // Where the kernel lists its parallel ports: one parportN directory each, whose
    // base-addr file starts with the port's base in decimal.
    virtual std::string ParportProcDir() const = 0;
    // Whether the user is root (real user id 0), who may address any port.
    virtual bool IsRoot() const = 0;
};

CDirectIoSystem& RealDirectIoSystem();

class CLinuxPortBackEnd final : public CDirectPortBackEnd {
  public:
    // Opens the ports that have a physical base (at least one). Null when one of them
    // cannot be opened; strError then names the port, its physical base and the system's
    // reason, and points at --simulate.
    static std::unique_ptr<CLinuxPortBackEnd> Open(std::optional<WORD> wLpt1Physical,
                                                   std::optional<WORD> wLpt2Physical,
                                                   std::string& strError,
                                                   CDirectIoSystem& system = RealDirectIoSystem());
    ~CLinuxPortBackEnd() override;

    void WritePort(DWORD dwPort, BYTE byValue) override;
    BYTE ReadPort(DWORD dwPort) override;

    std::string Description() const override;
    // Gives the claimed /dev/parportN devices back to the kernel.
    void Release() override;

    // The crash signals are SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT.
    void ArmCrashSequence(const WORD* pwLogicalBase,
                          std::span<const RegisterWrite> writes) override;

  private:
    CLinuxPortBackEnd(std::optional<WORD> wLpt1Physical, std::optional<WORD> wLpt2Physical,
                      CDirectIoSystem& system);
    bool OpenPort(const PhysicalPort& port, std::string& strError);
    int ClaimParport(const std::string& strDevice, std::string& strReason);

    CDirectIoSystem& m_system;
    // The opened ports only.
    CPhysicalPorts m_ports;
    std::vector<std::string> m_claimedDevices;
    std::vector<int> m_claimedFds;
};

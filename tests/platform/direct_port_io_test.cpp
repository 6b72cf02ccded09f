/*
 * Tests CLinuxPortBackEnd, the Linux direct I/O back end, against CFakeDirectIoSystem, a fake
 * system seam that logs each ioperm, device open, parport request, close and port access in order
 * and fails the ones a case names. Open reads the kernel's port list from a temporary directory
 * that AddKernelPort fills, grants each base its three registers, opens and claims the
 * /dev/parportN whose base matches, and maps the logical LPT1 and LPT2 registers onto the physical
 * bases. The tests check the order of those calls, cleanup after a failure, the error texts, the
 * rule for users without root, the crash sequence written from a forked child, and the stop on
 * access outside the opened registers.
 */
#include "platform/posix/linux_direct_io.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/text_format.h"

namespace {

// Plays the operating system: logs every call in order and fails the ones a test names.
class CFakeDirectIoSystem : public CDirectIoSystem {
  public:
    // Returns the error a test set, or 0 for success.
    int GrantPortRange(WORD wFrom, WORD wCount) override {
        m_calls.push_back(FormatText("ioperm %X %u", wFrom, wCount));
        return m_nGrantError;
    }
    int OpenDevice(const std::string& strPath, int& nFd) override {
        m_calls.push_back("open " + strPath);
        if (m_openErrors.contains(strPath)) {
            return m_openErrors[strPath];
        }
        // Counted so a test can check that every open was matched by a close.
        ++m_nOpenDevices;
        // Descriptors start at 10 and rise per open, so the log shows which device each request
        // and close is for.
        nFd = m_nNextFd++;
        return 0;
    }
    int RequestParport(int nFd, ParportRequest request) override {
        static const char* const apszNames[] = {"exclusive", "claim", "release"};
        // The request's enum value indexes the names, in the order exclusive, claim, release.
        m_calls.push_back(FormatText("%s %d", apszNames[static_cast<int>(request)], nFd));
        return m_requestErrors.contains(request) ? m_requestErrors[request] : 0;
    }
    void CloseDevice(int nFd) override {
        --m_nOpenDevices;
        m_calls.push_back(FormatText("close %d", nFd));
    }
    BYTE InByte(WORD wPort) override {
        m_calls.push_back(FormatText("in %X", wPort));
        // A fixed value, so a test can see a read reached the fake.
        return 0xCE;
    }
    void OutByte(WORD wPort, BYTE byValue) override {
        // In the forked child the writes go to the pipe, because the parent cannot read the
        // child's m_calls after the abort.
        if (m_nOutReport >= 0) {
            // Only async-signal-safe calls: this runs in a crash handler.
            char szLine[16];
            const int nLength =
                std::snprintf(szLine, sizeof szLine, "out %X %02X\n", wPort, byValue);
            [[maybe_unused]] const ssize_t nWritten = ::write(m_nOutReport, szLine, nLength);
            return;
        }
        m_calls.push_back(FormatText("out %X %02X", wPort, byValue));
    }
    std::string ParportProcDir() const override { return m_strProcDir; }
    bool IsRoot() const override { return m_bRoot; }

    std::vector<std::string> m_calls;
    int m_nGrantError = 0;
    std::map<std::string, int> m_openErrors;
    std::map<ParportRequest, int> m_requestErrors;
    // A path that does not exist, so until AddKernelPort is called the kernel lists no ports.
    std::string m_strProcDir = "/nonexistent-proc/parport";
    int m_nNextFd = 10;
    int m_nOpenDevices = 0;
    // Root by default; the non-root test turns this off.
    bool m_bRoot = true;
    // Where OutByte also reports its writes, as "out PORT VALUE" lines, when not negative:
    // a pipe to a test that watches a child process crash.
    int m_nOutReport = -1;
};

class DirectPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_procDir = m_dir.Path() / "parport";
        // A "default" entry without base-addr sits beside the ports, so every test runs with an
        // entry that is not a port.
        std::filesystem::create_directories(m_procDir / "default");
    }

    // A port the kernel lists, as /proc/sys/dev/parport shows it: base and ECR base.
    void AddKernelPort(const char* pszName, const char* pszBaseAddr) {
        std::filesystem::create_directories(m_procDir / pszName);
        // The file holds base and ECR base in decimal, separated by a tab: 956 is 0x3BC and 1980
        // is 0x7BC.
        std::ofstream(m_procDir / pszName / "base-addr") << pszBaseAddr;
        m_system.m_strProcDir = m_procDir.string();
    }

    CTempDir m_dir;
    std::filesystem::path m_procDir;
    CFakeDirectIoSystem m_system;
};

// Every base, 0xE000 of a PCIe card too, is opened with ioperm for its three registers:
// the system seam has no call that would open more.
TEST_F(DirectPortTest, ClaimsTheKernelsPortsAndMapsLogicalToPhysicalRegisters) {
    // 956 = 0x3BC, 57344 = 0xE000 and 888 = 0x378, so LPT1 at 0x3BC matches parport0, LPT2 at
    // 0xE000 matches parport1, and parport2 is never opened.
    AddKernelPort("parport0", "956\t1980\n");
    AddKernelPort("parport1", "57344\t0\n");
    AddKernelPort("parport2", "888\t1912\n");
    std::string strError;
    auto pPort = CLinuxPortBackEnd::Open(0x3BC, 0xE000, strError, m_system);
    ASSERT_NE(pPort, nullptr) << strError;
    EXPECT_EQ(pPort->Description(), "direct I/O: LPT1 at 0x3BC, LPT2 at 0xE000");

    // Logical LPT1 registers 0x378 to 0x37A land on 0x3BC to 0x3BE and LPT2's 0x278 to 0x27A on
    // 0xE000 to 0xE002, keeping the offset: 0x37A becomes 0x3BE.
    pPort->WritePort(0x378, 0x05);
    EXPECT_EQ(pPort->ReadPort(0x37A), 0xCE);
    pPort->WritePort(0x278, 0x07);
    pPort->WritePort(0x27A, 0x04);
    pPort->Release();
    // The second Release adds nothing to the log, so release happens once.
    pPort->Release();
    // Each port is granted, opened, made exclusive and claimed before the next one, and on release
    // they are released and closed in the same order.
    const std::vector<std::string> expected = {
        "ioperm 3BC 3", "open /dev/parport0", "exclusive 10",
        "claim 10",     "ioperm E000 3",      "open /dev/parport1",
        "exclusive 11", "claim 11",           "out 3BC 05",
        "in 3BE",       "out E000 07",        "out E002 04",
        "release 10",   "close 10",           "release 11",
        "close 11"};
    EXPECT_EQ(m_system.m_calls, expected);
}

// A program that runs on LPT2 alone neither opens nor claims LPT1, and never touches it.
TEST_F(DirectPortTest, APortWithoutABaseIsNeitherOpenedNorClaimedNorAddressed) {
    AddKernelPort("parport0", "888\t1912\n");
    AddKernelPort("parport1", "956\t1980\n");
    std::string strError;
    // std::nullopt leaves LPT1 without a base.
    auto pPort = CLinuxPortBackEnd::Open(std::nullopt, 0x3BC, strError, m_system);
    ASSERT_NE(pPort, nullptr) << strError;
    EXPECT_EQ(pPort->Description(), "direct I/O: LPT2 at 0x3BC");
    pPort->WritePort(0x27A, 0x04);
    // The death test runs the write in a child process, so nothing from it reaches m_system's log.
    EXPECT_DEATH(pPort->WritePort(0x378, 0), "port 0x378 is no register of LPT2");
    // Destroying the back end releases and closes the claimed device, as Release does.
    pPort.reset();
    const std::vector<std::string> expected = {"ioperm 3BC 3", "open /dev/parport1", "exclusive 10",
                                               "claim 10",     "out 3BE 04",         "release 10",
                                               "close 10"};
    EXPECT_EQ(m_system.m_calls, expected);
}

TEST_F(DirectPortTest, PortsTheKernelDoesNotListOrWithoutDeviceNodeAreUsedUnclaimed) {
    AddKernelPort("parport0", "888\t1912\n");
    // parport0 matches 0x378 but its node is missing; 0x278 is not listed at all, so it gets only
    // the grant.
    m_system.m_openErrors["/dev/parport0"] = ENOENT;
    std::string strError;
    auto pPort = CLinuxPortBackEnd::Open(0x378, 0x278, strError, m_system);
    ASSERT_NE(pPort, nullptr) << strError;
    // No release or close follows, since neither port was claimed.
    pPort.reset();
    const std::vector<std::string> expected = {"ioperm 378 3", "open /dev/parport0",
                                               "ioperm 278 3"};
    EXPECT_EQ(m_system.m_calls, expected);
}

TEST_F(DirectPortTest, FailureNamesPortBaseAndReasonAndPointsAtTheSimulator) {
    const std::string strSimulate = "; run with --simulate to use the simulated programmer board";
    const std::string strRights =
        " (direct I/O needs root or the CAP_SYS_RAWIO capability: setcap cap_sys_rawio+ep on "
        "the program)";
    struct FailureCase {
        WORD wLpt1;
        WORD wLpt2;
        std::function<void(CFakeDirectIoSystem&)> fail;
        std::string strMessage;
    };
    // The rights hint follows only EPERM; EINVAL gets the bare reason.
    const std::vector<FailureCase> cases = {
        {0x378, 0x278, [](CFakeDirectIoSystem& system) { system.m_nGrantError = EPERM; },
         "cannot open LPT1 at physical base 0x378 for direct I/O: the kernel refuses access to "
         "ports 0x378 to 0x37A (ioperm): Operation not permitted" +
             strRights + strSimulate},
        {0x378, 0xE000, [](CFakeDirectIoSystem& system) { system.m_nGrantError = EINVAL; },
         "cannot open LPT1 at physical base 0x378 for direct I/O: the kernel refuses access to "
         "ports 0x378 to 0x37A (ioperm): Invalid argument" +
             strSimulate},
        {0x378, 0x278,
         [](CFakeDirectIoSystem& system) { system.m_openErrors["/dev/parport0"] = EACCES; },
         "cannot open LPT1 at physical base 0x378 for direct I/O: cannot open /dev/parport0: "
         "Permission denied (claiming the port needs read and write access to /dev/parport0: "
         "root, or a user in the device's group)" +
             strSimulate},
        {0x3BC, 0x378,
         [](CFakeDirectIoSystem& system) { system.m_openErrors["/dev/parport0"] = ENXIO; },
         "cannot open LPT2 at physical base 0x378 for direct I/O: cannot open /dev/parport0: "
         "No such device or address" +
             strSimulate},
        {0x378, 0x278,
         [](CFakeDirectIoSystem& system) {
             // A failure at the exclusive request or at the claim gives the same "another program
             // holds" text.
             system.m_requestErrors[ParportRequest::Exclusive] = EBUSY;
         },
         "cannot open LPT1 at physical base 0x378 for direct I/O: another program holds "
         "/dev/parport0 (Device or resource busy)" +
             strSimulate},
        {0x378, 0x278,
         [](CFakeDirectIoSystem& system) { system.m_requestErrors[ParportRequest::Claim] = ENXIO; },
         "cannot open LPT1 at physical base 0x378 for direct I/O: another program holds "
         "/dev/parport0 (No such device or address)" +
             strSimulate},
        {0x378, 0x278, [](CFakeDirectIoSystem& system) { system.m_nGrantError = ENOSYS; },
         "cannot open LPT1 at physical base 0x378 for direct I/O: this kernel or container "
         "offers no port I/O at all (ioperm: Function not implemented); run the "
         "program on the machine the port is in, outside a container" +
             strSimulate},
        {0x3BC, 0xFFFE, [](CFakeDirectIoSystem&) {},
         "cannot open LPT2 at physical base 0xFFFE for direct I/O: no such port: its control "
         "register would lie beyond port 0xFFFF" +
             strSimulate},
    };
    // Only 0x378 is listed, so the open and request failures hit whichever LPT has that base: LPT2
    // in the ENXIO open case.
    AddKernelPort("parport0", "888\t1912\n");
    for (const FailureCase& testCase : cases) {
        // A fresh fake per case, so no failure setting or open count carries into the next case.
        CFakeDirectIoSystem system;
        system.m_strProcDir = m_procDir.string();
        testCase.fail(system);
        std::string strError;
        EXPECT_EQ(CLinuxPortBackEnd::Open(testCase.wLpt1, testCase.wLpt2, strError, system),
                  nullptr);
        EXPECT_EQ(strError, testCase.strMessage);
        // An open count of zero shows every device opened before a failure was closed again.
        EXPECT_EQ(system.m_nOpenDevices, 0)
            << "every device opened is given back: " << testCase.strMessage;
    }
}

TEST_F(DirectPortTest, ClaimIsGivenBackWhenTheSecondPortFails) {
    AddKernelPort("parport0", "888\t1912\n");
    m_system.m_strProcDir = m_procDir.string();
    std::string strError;
    // LPT1 is granted, opened and claimed before LPT2 is refused; the log ends with LPT1's release
    // and close and holds no ioperm for 0xFFFF.
    EXPECT_EQ(CLinuxPortBackEnd::Open(0x378, 0xFFFF, strError, m_system), nullptr);
    const std::vector<std::string> expected = {"ioperm 378 3", "open /dev/parport0", "exclusive 10",
                                               "claim 10",     "release 10",         "close 10"};
    EXPECT_EQ(m_system.m_calls, expected);
}

// The capability opens every port of the machine. A user who is not root may address a
// parallel port only: a standard base, or one the kernel lists; any other is refused before
// any access is granted.
TEST_F(DirectPortTest, WithoutRootOnlyParallelPortsAreOpened) {
    // 53264 is 0xD010, a base that is not standard but is listed.
    AddKernelPort("parport0", "53264\t0\n");
    const struct {
        WORD wLpt1;
        WORD wLpt2;
        bool bOpens;
    } cases[] = {
        {0x378, 0x278, true},
        {0x3BC, 0xD010, true},
        {0xE000, 0x278, false},
        {0x378, 0x80, false},
    };
    for (const auto& c : cases) {
        CFakeDirectIoSystem system;
        system.m_strProcDir = m_procDir.string();
        system.m_bRoot = false;
        std::string strError;
        EXPECT_EQ(CLinuxPortBackEnd::Open(c.wLpt1, c.wLpt2, strError, system) != nullptr, c.bOpens)
            << strError;
        if (!c.bOpens) {
            // In the refused cases the port at fault is 0xE000 as LPT1 or otherwise LPT2.
            const WORD wRefused = c.wLpt1 == 0xE000 ? c.wLpt1 : c.wLpt2;
            EXPECT_NE(strError.find(FormatText("0x%X is neither a parallel port the kernel lists "
                                               "nor a standard one (0x378, 0x278, 0x3BC); only "
                                               "root may address other ports",
                                               wRefused)),
                      std::string::npos)
                << strError;
            // The refusal must come before any grant for that base.
            for (const std::string& strCall : system.m_calls) {
                EXPECT_FALSE(strCall.starts_with(FormatText("ioperm %X", wRefused))) << strCall;
            }
        }
    }
}

// A crash leaves the board's control lines idle: the handler writes the sequence it was
// armed with to the port the program last chose, then the signal ends the program.
TEST_F(DirectPortTest, ACrashWritesTheArmedSequenceToTheChosenPortBeforeTheProgramEnds) {
    int anPipe[2];
    ASSERT_EQ(::pipe(anPipe), 0);
    const pid_t pid = ::fork();
    // The child opens a port, arms the sequence and aborts; the parent reads what the crash
    // handler wrote.
    if (pid == 0) {
        ::close(anPipe[0]);
        CFakeDirectIoSystem system;
        std::string strError;
        // With the fake's nonexistent proc directory both ports are used unclaimed.
        auto pPort = CLinuxPortBackEnd::Open(0x378, 0xD010, strError, system);
        // The handler reads the base and the writes through pointers when the crash comes, so they
        // have static storage and outlive this scope. 0x278 selects logical LPT2, which lies at
        // 0xD010.
        static WORD s_wBase = 0x278;
        static constexpr RegisterWrite s_writes[] = {{0, 7}, {2, 0x0D}, {0, 3}};
        pPort->ArmCrashSequence(&s_wBase, s_writes);
        // The pipe is set only after arming, so it receives the handler's writes alone.
        system.m_nOutReport = anPipe[1];
        std::abort();
    }
    ::close(anPipe[1]);
    std::string strReported;
    char buffer[256];
    for (ssize_t nRead; (nRead = ::read(anPipe[0], buffer, sizeof buffer)) > 0;) {
        strReported.append(buffer, static_cast<std::size_t>(nRead));
    }
    ::close(anPipe[0]);
    int nStatus = 0;
    ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGABRT) << nStatus;
    // Offsets 0 and 2 from LPT2's physical base give 0xD010 and 0xD012, in the armed order.
    EXPECT_EQ(strReported, "out D010 07\nout D012 0D\nout D010 03\n");
}

TEST_F(DirectPortTest, AccessOutsideTheOpenedRegistersStopsTheProgram) {
    std::string strError;
    auto pPort = CLinuxPortBackEnd::Open(0x378, 0x278, strError, m_system);
    ASSERT_NE(pPort, nullptr) << strError;
    // 0x3BC is a physical base, not a logical register, and 0x27B is one past LPT2's three
    // registers.
    EXPECT_DEATH(pPort->WritePort(0x3BC, 0), "port 0x3BC is no register of LPT1 or LPT2");
    EXPECT_DEATH(pPort->ReadPort(0x27B), "port 0x27B is no register of LPT1 or LPT2");
}

}  // namespace

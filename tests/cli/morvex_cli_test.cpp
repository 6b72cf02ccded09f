// morvex-cli as a person uses it: the built program, run on a simulated board whose chip
// lives in a file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "hardware/socket.h"
#include "platform/text_format.h"
#include "tests/support/byte_pattern.h"
#include "tests/support/child_process.h"
#include "tests/support/file_contents.h"
#include "tests/support/port_fixture.h"
#include "tests/support/recording_port_io.h"
#include "tests/support/temp_dir.h"

namespace {

struct CliResult {
    int nExitCode = -1;
    std::string strOut;
    std::string strErr;
};

class MorvexCliTest : public ::testing::Test {
  protected:
    std::string PathOf(const std::string& strName) const { return m_dir.PathOf(strName); }

    // Starts the program with standard output and standard error in files of the test's
    // folder (so standard error is no terminal).
    pid_t Start(const std::vector<std::string>& arguments) const {
        return StartProgram(MORVEX_CLI_PATH, arguments, PathOf("stdout"), PathOf("stderr"));
    }
    CliResult Finish(pid_t pid) const {
        int nStatus = 0;
        ::waitpid(pid, &nStatus, 0);
        CliResult result;
        result.nExitCode = ExitCodeOf(nStatus);
        result.strOut = ReadWholeFile(PathOf("stdout"));
        result.strErr = ReadWholeFile(PathOf("stderr"));
        return result;
    }
    CliResult Run(const std::vector<std::string>& arguments) const {
        return Finish(Start(arguments));
    }
    // The simulated 27C256 whose contents live in chip.bin, selected as the device type.
    CliResult RunOn27C256(const std::string& strCommand, const std::string& strFile = "") const {
        std::vector<std::string> arguments = {
            "--simulate=27C256", "--sim-chip=" + PathOf("chip.bin"), "--type=27C256", strCommand};
        if (!strFile.empty()) {
            arguments.push_back(strFile);
        }
        return Run(arguments);
    }

    std::string WriteBytes(const std::string& strName, const std::string& strBytes) const {
        std::ofstream(PathOf(strName), std::ios::binary) << strBytes;
        return PathOf(strName);
    }

    CTempDir m_dir;
};

TEST_F(MorvexCliTest, ProgramReadBackCompareAndBlankCheck) {
    CliResult result = RunOn27C256("empty");
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "is empty\n");

    const std::string strImage = BytePatternText(0x8000, 5);
    const std::string strImagePath = WriteBytes("image.bin", strImage);
    result = RunOn27C256("write", strImagePath);
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "32768 bytes\n" + strImagePath + "\nwrite: 7fff\n");
    EXPECT_EQ(result.strErr, "");
    EXPECT_EQ(ReadWholeFile(PathOf("chip.bin")), strImage) << "the simulated chip is kept";

    result = RunOn27C256("read", PathOf("back.bin"));
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    unsigned long ulSum = 0;
    for (const char c : strImage) {
        ulSum += static_cast<unsigned char>(c);
    }
    EXPECT_EQ(
        result.strOut,
        FormatText("read: 7fff\nread eprom to buffer ( 32768 bytes ) - [#%lX]\nBuffer saved\n\n",
                   ulSum & 0xFFFF));
    EXPECT_EQ(ReadWholeFile(PathOf("back.bin")), strImage);

    result = RunOn27C256("compare", strImagePath);
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "32768 bytes\n" + strImagePath + "\ncompare: 7fff\n");

    result = RunOn27C256("empty");
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strOut, "not empty\n");
    EXPECT_EQ(result.strErr, FormatText("error at adr:0\nread: %x\tdifferent to: ff\n",
                                        static_cast<unsigned char>(strImage[0])))
        << "no bell when standard error is no terminal";

    // Programmed bits cannot be set again: a chip holding the image fails another one.
    const std::string strOther = WriteBytes("other.bin", BytePatternText(0x100, 77));
    result = RunOn27C256("compare", strOther);
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strOut, "256 bytes\n" + strOther + "\ncompare-error\n");
    result = RunOn27C256("write", WriteBytes("ones.bin", std::string(0x100, '\xFF')));
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strOut.substr(result.strOut.find("\n", 12) + 1), "error writing\n");
    EXPECT_EQ(result.strErr.substr(0, 21), "write-error at adr:0\n");
}

TEST_F(MorvexCliTest, RefusalsExitWithTwo) {
    const std::string strMissing = PathOf("missing.bin");
    const std::string strOneByte = WriteBytes("one.bin", "x");
    const struct {
        std::vector<std::string> arguments;
        std::string strErrPart;
    } cases[] = {
        {{"--simulate", "--frobnicate", "empty"}, "unknown option '--frobnicate'"},
        {{"--simulate", "--type=27C32", "empty"}, "--type"},
        {{"--simulate"}, "no command"},
        {{"--simulate", "write", strMissing},
         "Fehler-> " + strMissing + " kann nicht geöffnet werden!\n"},
        {{"--simulate", "write", strOneByte}, "write-error:   buffer empty!\n"},
        {{"--simulate", "compare", strOneByte}, "compare-error:   buffer is empty!\n"},
        {{"--simulate", "read", PathOf("no/such/dir.bin")}, "error found: can not save!\n"},
        {{"--simulate", "read", ""}, "read: the FILE name is empty"},
        {{"--simulate", "compare", ""}, "compare: the FILE name is empty"},
        {{"--simulate", "--sim-chip=" + PathOf("no/chip.bin"), "empty"}, "chip.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strErrPart);
        const CliResult result = Run(c.arguments);
        EXPECT_EQ(result.nExitCode, 2);
        EXPECT_NE(result.strErr.find(c.strErrPart), std::string::npos) << result.strErr;
    }
}

// A read whose image could not be kept never starts: the chip is not touched.
TEST_F(MorvexCliTest, ReadIntoAFileThatCannotBeCreatedLeavesTheChipAlone) {
    const std::string strTrace = PathOf("trace");
    const CliResult result =
        Run({"--simulate", "--trace=" + strTrace, "read", PathOf("no/such/dir.bin")});
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(result.strErr, "error found: can not save!\nmorvex-cli: cannot create " +
                                 PathOf("no/such/dir.bin") + ": No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(strTrace)) << "no port was opened";
}

// One file named twice is refused before any of them is created or truncated.
TEST_F(MorvexCliTest, OneFileNamedTwiceIsRefusedBeforeItIsTouched) {
    const std::string strImage = WriteBytes("image.bin", "keep");
    const struct {
        std::vector<std::string> arguments;
        std::string strError;
    } cases[] = {
        {{"--simulate", "--trace=" + strImage, "compare", strImage},
         "compare " + strImage + " and --trace=" + strImage + " name the same file"},
        {{"--simulate", "--sim-chip=" + strImage, "read", PathOf("./image.bin")},
         "read " + PathOf("./image.bin") + " and --sim-chip=" + strImage + " name the same file"},
        {{"--simulate", "--trace=" + PathOf("new.trace"), "--sim-chip=" + PathOf("new.trace"),
          "empty"},
         "--trace=" + PathOf("new.trace") + " and --sim-chip=" + PathOf("new.trace") +
             " name the same file"},
    };
    for (const auto& c : cases) {
        const CliResult result = Run(c.arguments);
        EXPECT_EQ(result.nExitCode, 2);
        EXPECT_EQ(result.strErr, "morvex-cli: " + c.strError + "\nTry 'morvex-cli --help'.\n");
    }
    EXPECT_EQ(ReadWholeFile(strImage), "keep");
    EXPECT_FALSE(std::filesystem::exists(PathOf("new.trace")));
}

TEST_F(MorvexCliTest, HelpAndVersion) {
    CliResult result = Run({"--version"});
    EXPECT_EQ(result.nExitCode, 0);
    EXPECT_EQ(result.strOut, "morvex-cli 1.0.0.1\n");
    result = Run({"--help"});
    EXPECT_EQ(result.nExitCode, 0);
    EXPECT_NE(result.strOut.find("--sim-chip=FILE"), std::string::npos);
}

// --fast-link changes the port traffic and nothing the user sees: the same texts, exit
// statuses and chip, with fewer lines in the trace.
TEST_F(MorvexCliTest, FastLinkGivesTheSameResultsWithLessTraffic) {
    const std::string strImage = WriteBytes("image.bin", BytePatternText(0x8000, 21));
    const std::string strOther = WriteBytes("other.bin", BytePatternText(0x8000, 22));
    const std::vector<std::vector<std::string>> commands = {{"empty"},
                                                            {"write", strImage},
                                                            {"compare", strImage},
                                                            {"compare", strOther},
                                                            {"read", PathOf("back.bin")},
                                                            {"empty"},
                                                            {"write", strOther}};
    std::vector<std::string> chips;
    std::vector<CliResult> results;
    std::vector<std::size_t> traceSizes;
    for (const bool bFast : {false, true}) {
        std::filesystem::remove(PathOf("chip.bin"));
        for (const std::vector<std::string>& command : commands) {
            std::vector<std::string> arguments = {"--simulate=27C256", "--type=27C256",
                                                  "--sim-chip=" + PathOf("chip.bin"),
                                                  "--trace=" + PathOf("trace.txt")};
            if (bFast) {
                arguments.push_back("--fast-link");
            }
            arguments.insert(arguments.end(), command.begin(), command.end());
            results.push_back(Run(arguments));
            traceSizes.push_back(std::filesystem::file_size(PathOf("trace.txt")));
        }
        chips.push_back(ReadWholeFile(PathOf("chip.bin")));
    }
    for (std::size_t n = 0; n < commands.size(); ++n) {
        SCOPED_TRACE(commands[n].front() + " " + std::to_string(n));
        const CliResult& plain = results[n];
        const CliResult& fast = results[commands.size() + n];
        EXPECT_EQ(fast.nExitCode, plain.nExitCode);
        EXPECT_EQ(fast.strOut, plain.strOut);
        EXPECT_EQ(fast.strErr, plain.strErr);
        EXPECT_LE(traceSizes[commands.size() + n], traceSizes[n]);
    }
    // A whole chip read, compared or blank checked: less than half the accesses.
    for (const std::size_t n : {0, 2, 4}) {
        EXPECT_LT(traceSizes[commands.size() + n] * 2, traceSizes[n]) << n;
    }
    EXPECT_LT(traceSizes[commands.size() + 1], traceSizes[1]) << "the whole write";
    EXPECT_EQ(results[1].nExitCode, 0);
    EXPECT_EQ(results[3].nExitCode, 1);
    EXPECT_EQ(results[5].nExitCode, 1);
    EXPECT_EQ(results[6].nExitCode, 1);
    EXPECT_EQ(chips[1], chips[0]);
}

// The board hangs on one port; on the other the chip reads blank and nothing programs.
TEST_F(MorvexCliTest, TheSimulatedBoardAnswersOnItsPortOnly) {
    const std::string strImage = WriteBytes("image.bin", BytePatternText(0x100, 4));
    const std::vector<std::string> board = {"--simulate", "--sim-chip=" + PathOf("chip.bin"),
                                            "--sim-port=lpt2"};
    auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), board.begin(), board.end());
        return Run(arguments);
    };
    CliResult result = run({"write", strImage});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strErr.substr(0, 21), "write-error at adr:0\n");
    EXPECT_EQ(ReadWholeFile(PathOf("chip.bin")), std::string(0x10000, '\xFF'));

    result = run({"--port=lpt2", "write", strImage});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    result = run({"read", PathOf("lpt1.bin")});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut.substr(0, 15), "eprom is blank\n");
    result = run({"--port=lpt2", "compare", strImage});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "256 bytes\n" + strImage + "\ncompare: ff\n");
}

TEST_F(MorvexCliTest, FaultsOfTheSimulatedBoardShowAsOnAWornChip) {
    const std::string strImage = WriteBytes("zeros.bin", std::string(0x100, '\0'));
    const struct {
        std::vector<std::string> arguments;
        int nExitCode;
        std::string strErrStart;
    } cases[] = {
        {{"--sim-fault=stuck:0x42:6", "write", strImage},
         1,
         "write-error at adr:42\nread: 40\tbuffer: 0\n"},
        // Every byte fails its first pulse: 24 failures pass, the 25th ends the run.
        {{"--sim-fault=weak:2", "write", WriteBytes("24.bin", std::string(24, '\0'))}, 0, ""},
        {{"--sim-fault=weak:2", "write", strImage},
         1,
         "write-error at adr:18\nread: ff\tbuffer: 0\n"},
        {{"--sim-fault=no-chip", "write", strImage}, 1, "write-error at adr:0\nread: ff"},
        {{"--sim-fault=no-board", "--sim-fault=weak:3", "write", strImage},
         1,
         "write-error at adr:0\nread: ff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::vector<std::string> arguments = {"--simulate"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliResult result = Run(arguments);
        EXPECT_EQ(result.nExitCode, c.nExitCode) << result.strErr;
        EXPECT_TRUE(result.strErr.starts_with(c.strErrStart)) << result.strErr;
    }
}

// The trace's last transaction must be the write of CTRL_IDLE to the control nibble.
// Every catchable signal that would end the program stops the write at CTRL_IDLE, keeps
// the simulated chip, and ends the program with 128 + the signal's number.
TEST_F(MorvexCliTest, EveryCatchableEndingDuringAWriteLeavesTheBoardIdle) {
    const std::string strImage = BytePatternText(0x10000, 9);
    for (const int nSignal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
        SCOPED_TRACE(sigabbrev_np(nSignal));
        std::filesystem::remove(PathOf("chip.bin"));
        std::filesystem::remove(PathOf("trace.txt"));
        const std::string strTrace = PathOf("trace.txt");
        const pid_t pid =
            Start({"--simulate", "--sim-chip=" + PathOf("chip.bin"), "--trace=" + strTrace, "write",
                   WriteBytes("image.bin", strImage)});
        // Wait until the run is well under way: a whole write traces some 40 MB.
        struct stat status {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((::stat(strTrace.c_str(), &status) != 0 || status.st_size < (2 << 20)) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(pid, nSignal);
        const CliResult result = Finish(pid);

        EXPECT_EQ(result.nExitCode, 128 + nSignal);
        const std::string strStopped =
            std::string("morvex-cli: SIG") + sigabbrev_np(nSignal) + ": stopped at address ";
        const std::size_t nAt = result.strErr.find(strStopped);
        ASSERT_NE(nAt, std::string::npos) << result.strErr;
        const unsigned long ulStopped =
            std::strtoul(result.strErr.c_str() + nAt + strStopped.size(), nullptr, 16);
        EXPECT_GT(ulStopped, 0ul);
        EXPECT_LT(ulStopped, 0x10000ul);

        std::vector<PortAccess> last;
        std::istringstream trace(ReadWholeFile(strTrace));
        for (std::string strLine; std::getline(trace, strLine);) {
            char cKind = 0;
            unsigned uPort = 0;
            unsigned uValue = 0;
            ASSERT_EQ(std::sscanf(strLine.c_str(), "%c %x %x", &cKind, &uPort, &uValue), 3);
            last.push_back({cKind, uPort, static_cast<BYTE>(uValue)});
        }
        ASSERT_GE(last.size(), 6u);
        EXPECT_EQ(std::vector<PortAccess>(last.end() - 6, last.end()),
                  WriteSequence(NIB_CONTROL, OP_WRITE, CTRL_IDLE));

        const std::string strChip = ReadWholeFile(PathOf("chip.bin"));
        ASSERT_EQ(strChip.size(), 0x10000u) << "the simulated chip is kept";
        EXPECT_EQ(strChip.substr(0, ulStopped), strImage.substr(0, ulStopped));
        EXPECT_EQ(strChip.substr(ulStopped), std::string(0x10000 - ulStopped, '\xFF'));
    }
}

// A copy installed setuid (or setgid) would open every file with its owner's rights: it
// refuses to run and says what to do instead.
TEST_F(MorvexCliTest, SetuidOrSetgidCopyRefusesToRun) {
    struct statvfs fileSystem {};
    ASSERT_EQ(::statvfs(PathOf("").c_str(), &fileSystem), 0);
    if ((fileSystem.f_flag & ST_NOSUID) != 0) {
        GTEST_SKIP() << "the test folder lies on a file system mounted nosuid";
    }
    for (const mode_t mode : {04755, 02755}) {
        const std::string strCopy = PathOf("morvex-cli-copy");
        std::filesystem::copy_file(MORVEX_CLI_PATH, strCopy,
                                   std::filesystem::copy_options::overwrite_existing);
        // Owned by nobody, so that the set-id bit makes the ids differ even for root.
        ASSERT_EQ(::chown(strCopy.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(strCopy.c_str(), mode), 0);
        const pid_t pid = StartProgram(strCopy.c_str(), {"--simulate", "empty"}, PathOf("stdout"),
                                       PathOf("stderr"));
        const CliResult result = Finish(pid);
        EXPECT_EQ(result.nExitCode, 2) << mode;
        EXPECT_NE(result.strErr.find("refuses to run so"), std::string::npos) << result.strErr;
        EXPECT_NE(result.strErr.find("setcap cap_sys_rawio+ep"), std::string::npos)
            << result.strErr;
        EXPECT_EQ(result.strOut, "");
    }
}

}  // namespace

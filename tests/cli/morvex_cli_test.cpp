// morvex-cli as a person uses it: the built program, run on a simulated board whose chip
// lives in a file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/fanotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "cli/cli_commands.h"
#include "hardware/socket.h"
#include "image/image_checksum.h"
#include "image/intel_hex.h"
#include "image/s_record.h"
#include "platform/text_format.h"
#include "tests/support/byte_pattern.h"
#include "tests/support/child_process.h"
#include "tests/support/file_contents.h"
#include "tests/support/other_user.h"
#include "tests/support/port_fixture.h"
#include "tests/support/record_files.h"
#include "tests/support/recording_port_io.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trace_events.h"
#include "tests/support/wait_for.h"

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
        return ResultOf(nStatus);
    }
    // Finish, for a program that must end within 10 s: one that does not is killed, and
    // the test fails.
    CliResult FinishSoon(pid_t pid) const {
        int nStatus = 0;
        if (!WaitFor([&] { return ::waitpid(pid, &nStatus, WNOHANG) == pid; },
                     std::chrono::seconds(10))) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &nStatus, 0);
            ADD_FAILURE() << "the program did not end";
        }
        return ResultOf(nStatus);
    }
    CliResult ResultOf(int nWaitStatus) const {
        CliResult result;
        result.nExitCode = ExitCodeOf(nWaitStatus);
        result.strOut = ReadWholeFile(PathOf("stdout"));
        result.strErr = ReadWholeFile(PathOf("stderr"));
        return result;
    }
    CliResult Run(const std::vector<std::string>& arguments) const {
        return Finish(Start(arguments));
    }
    // The simulated 27C256 whose contents live in chip.bin (the device type follows it).
    std::vector<std::string> On27C256(const std::vector<std::string>& arguments) const {
        std::vector<std::string> all = {"--simulate=27C256", "--sim-chip=" + PathOf("chip.bin")};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }
    CliResult RunOn27C256(const std::vector<std::string>& arguments) const {
        return Run(On27C256(arguments));
    }

    std::string WriteBytes(const std::string& strName, const std::string& strBytes) const {
        std::ofstream(PathOf(strName), std::ios::binary) << strBytes;
        return PathOf(strName);
    }

    CTempDir m_dir;
};

TEST_F(MorvexCliTest, ProgramReadBackCompareAndBlankCheck) {
    CliResult result = RunOn27C256({"empty"});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, "is empty\n");

    const std::vector<BYTE> image = BytePattern(0x8000, 5);
    const std::string strImage(image.begin(), image.end());
    const std::string strImagePath = WriteBytes("image.bin", strImage);
    result = RunOn27C256({"write", strImagePath});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    const long nErased = std::count(image.begin(), image.end(), 0xFF);
    EXPECT_EQ(result.strOut,
              strImagePath +
                  FormatText(": raw, 32768 bytes at 0-7fff\ncheck: %ld bytes to program, %ld "
                             "already hold their value, 0 need erasing\n",
                             0x8000 - nErased, nErased) +
                  "write: 7fff\n");
    EXPECT_EQ(result.strErr, "");
    EXPECT_EQ(ReadWholeFile(PathOf("chip.bin")), strImage) << "the simulated chip is kept";

    result = RunOn27C256({"read", PathOf("back.bin")});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut,
              FormatText("read: 7fff\nread eprom to buffer ( 32768 bytes ) - [#%X]\n",
                         ImageByteSum(image)) +
                  ChecksumText(image) + "\nBuffer saved\n");
    EXPECT_EQ(ReadWholeFile(PathOf("back.bin")), strImage);

    result = RunOn27C256({"compare", strImagePath});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, strImagePath + ": raw, 32768 bytes at 0-7fff\ncompare: 7fff\n" +
                                 ChecksumText(image) + "\n");

    result = RunOn27C256({"empty"});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strOut, "not empty\n");
    EXPECT_EQ(result.strErr, FormatText("error at adr:0\nread: %x\tdifferent to: ff\n", image[0]))
        << "no bell when standard error is no terminal";

    // Programmed bits cannot be set again: a chip holding the image fails another one.
    const std::string strOther = WriteBytes("other.bin", BytePatternText(0x100, 77));
    result = RunOn27C256({"compare", strOther});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strOut, strOther + ": raw, 256 bytes at 0-ff\ncompare-error\n");
    // --force skips the check that would refuse this write, and the pulses fail.
    result = RunOn27C256({"--force", "write", WriteBytes("ones.bin", std::string(0x100, '\xFF'))});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strOut.substr(result.strOut.find("\n") + 1), "error writing\n");
    EXPECT_EQ(result.strErr.substr(0, 21), "write-error at adr:0\n");
}

// The session a user with an assembler has: a HEX file programmed into a fresh chip (run
// twice, as a README example is), compared, read back as S-records and summed.
TEST_F(MorvexCliTest, HexWrittenComparedAndReadBackAsSRecords) {
    std::vector<BYTE> image = BytePattern(0x5000, 3);
    std::fill(image.begin() + 0x1000, image.begin() + 0x2000, 0xFF);
    const std::string strHex = WriteBytes("image.hex", FormatIntelHex(image));
    for (int nRun = 0; nRun < 2; ++nRun) {
        const CliResult result = RunOn27C256({"--sim-erase", "-q", "write", strHex});
        EXPECT_EQ(result.nExitCode, 0) << result.strErr;
        EXPECT_EQ(result.strErr, "");
        EXPECT_NE(result.strOut.find("write: 4fff\n"), std::string::npos) << result.strOut;
    }
    CliResult result = RunOn27C256({"compare", strHex});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, strHex + ": Intel HEX, 20480 bytes at 0-4fff\ncompare: 4fff\n" +
                                 ChecksumText(image) + "\n");

    result = RunOn27C256({"read", PathOf("back.s19")});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    std::vector<BYTE> chip = image;
    chip.resize(0x8000, 0xFF);
    EXPECT_EQ(ReadWholeFile(PathOf("back.s19")), FormatSRecord(chip));

    result = Run({"sum", strHex, PathOf("back.s19"), PathOf("chip.bin")});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, ChecksumText(image) + "  " + strHex + "\n" + ChecksumText(chip) +
                                 "  " + PathOf("back.s19") + "\n" + ChecksumText(chip) + "  " +
                                 PathOf("chip.bin") + "\n");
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

// One command runs on one port: direct I/O opens the selected one alone. Bases beyond the
// port space fail before any system call, so the error names the port that was opened.
TEST_F(MorvexCliTest, DirectIoOpensTheSelectedPortAlone) {
    const struct {
        const char* pszPort;
        const char* pszOpened;
        const char* pszNotOpened;
    } cases[] = {
        {"lpt1", "LPT1 at physical base 0xFFFF", "LPT2"},
        {"lpt2", "LPT2 at physical base 0xFFFE", "LPT1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszPort);
        const CliResult result =
            Run({std::string("--port=") + c.pszPort, "--lpt1=0xFFFF", "--lpt2=0xFFFE", "empty"});
        EXPECT_EQ(result.nExitCode, 2);
        EXPECT_NE(result.strErr.find(std::string("cannot open ") + c.pszOpened), std::string::npos)
            << result.strErr;
        EXPECT_EQ(result.strErr.find(c.pszNotOpened), std::string::npos) << result.strErr;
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
    EXPECT_FALSE(std::filesystem::exists(PathOf("chip.bin")))
        << "the chip stayed erased: there was nothing to keep";

    result = run({"--port=lpt2", "write", strImage});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    result = run({"read", PathOf("lpt1.bin")});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut.substr(0, 15), "eprom is blank\n");
    result = run({"--port=lpt2", "compare", strImage});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_TRUE(result.strOut.starts_with(strImage + ": raw, 256 bytes at 0-ff\ncompare: ff\n256 "
                                                     "bytes, sum "))
        << result.strOut;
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
        // --force: the pulses start at once, without the check that reads the chip first.
        const pid_t pid =
            Start({"--simulate", "--sim-chip=" + PathOf("chip.bin"), "--trace=" + strTrace,
                   "--force", "write", WriteBytes("image.bin", strImage)});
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

// A wait for a file or a stream ends with a stop signal as an operation does: SIGTERM while
// the program waits on a FIFO without its other end (the trace, the simulated chip's file,
// the image to program, the image read) or on a pipe that stays silent ends it with exit
// status 143, and leaves no file behind.
TEST_F(MorvexCliTest, ASignalEndsAWaitForAFileOrAStream) {
    const std::string strFifo = PathOf("fifo");
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    int anSilentPipe[2];
    ASSERT_EQ(::pipe(anSilentPipe), 0);
    const struct {
        const char* pszCase;
        std::vector<std::string> arguments;
    } cases[] = {
        {"--trace=FIFO", {"--simulate", "--trace=" + strFifo, "empty"}},
        {"--sim-chip=FIFO", {"--simulate", "--sim-chip=" + strFifo, "empty"}},
        {"write FIFO", {"--simulate", "--sim-chip=" + PathOf("chip.bin"), "write", strFifo}},
        {"read FIFO", {"--simulate=27C64", "--sim-chip=" + PathOf("chip.bin"), "read", strFifo}},
        {"write - from a silent pipe",
         {"--simulate", "--sim-chip=" + PathOf("chip.bin"), "write", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        const pid_t pid = StartProgram(MORVEX_CLI_PATH, c.arguments, PathOf("stdout"),
                                       PathOf("stderr"), [&] { ::dup2(anSilentPipe[0], 0); });
        ASSERT_TRUE(WaitFor([&] { return SleepsCatching(pid, MORVEX_CLI_PATH, SIGTERM); },
                            std::chrono::seconds(10)));
        ::kill(pid, SIGTERM);
        const CliResult result = FinishSoon(pid);
        EXPECT_EQ(result.nExitCode, 128 + SIGTERM) << result.strErr;
        EXPECT_NE(result.strErr.find("Interrupted system call"), std::string::npos)
            << result.strErr;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathOf("")), {}), 3)
            << "the FIFO, standard output and standard error only";
    }
    ::close(anSilentPipe[0]);
    ::close(anSilentPipe[1]);
}

// A signal that comes while the simulated chip is written back at the end lets the
// write-back complete, and then the exit status names it. fanotify holds the write-back's
// first open until the signal is there.
TEST_F(MorvexCliTest, ASignalDuringTheWriteBackIsHonouredOnceItIsComplete) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to hold the write-back with fanotify";
    }
    const std::string strChips = PathOf("chips");
    std::filesystem::create_directory(strChips);
    const std::string strChip = WriteBytes("chips/chip.bin", std::string(0x2000, '\0'));
    const int nFanotify = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    ASSERT_GE(nFanotify, 0) << std::strerror(errno);
    ASSERT_EQ(::fanotify_mark(nFanotify, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                              strChips.c_str()),
              0)
        << std::strerror(errno);
    const pid_t pid = Start({"--simulate=27C64", "--sim-chip=" + strChip, "--sim-erase", "empty"});
    // Every open in the folder waits for the test's answer; the program's first one is the
    // write-back's, which gets its answer only once SIGTERM is pending.
    bool bSignalled = false;
    WaitFor(
        [&] {
            pollfd ready{nFanotify, POLLIN, 0};
            std::array<char, 4096> events{};
            const ssize_t nRead =
                ::poll(&ready, 1, 100) > 0 ? ::read(nFanotify, events.data(), events.size()) : 0;
            auto* pEvent = reinterpret_cast<fanotify_event_metadata*>(events.data());
            for (ssize_t nLeft = nRead; FAN_EVENT_OK(pEvent, nLeft);
                 pEvent = FAN_EVENT_NEXT(pEvent, nLeft)) {
                if (pEvent->pid == pid && !bSignalled) {
                    ::kill(pid, SIGTERM);
                    bSignalled = true;
                }
                const fanotify_response answer{pEvent->fd, FAN_ALLOW};
                [[maybe_unused]] const ssize_t nWritten =
                    ::write(nFanotify, &answer, sizeof answer);
                ::close(pEvent->fd);
            }
            return bSignalled;
        },
        std::chrono::seconds(10));
    ::close(nFanotify);
    const CliResult result = FinishSoon(pid);
    EXPECT_TRUE(bSignalled) << "the write-back opened nothing";
    EXPECT_EQ(result.nExitCode, 128 + SIGTERM) << result.strErr;
    EXPECT_EQ(result.strOut, "is empty\n");
    EXPECT_EQ(ReadWholeFile(strChip), std::string(0x2000, '\xFF')) << "the write-back completed";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(strChips), {}), 1);
}

// The chip goes back to its file only when it changed: a compare and a blank check of a
// chip whose file lies on a read-only filesystem end as they found the chip, while a run
// that changed the chip (here: erased it) says that its file could not be written.
TEST_F(MorvexCliTest, AnUnchangedChipIsNotWrittenBack) {
    if (!CanActAsOtherUser()) {
        GTEST_SKIP() << NEEDS_ROOT;
    }
    const std::string strFolder = PathOf("read-only");
    std::filesystem::create_directory(strFolder);
    const std::string strImage = BytePatternText(0x8000, 3);
    const std::string strChip = WriteBytes("read-only/chip.bin", strImage);
    const std::string strImagePath = WriteBytes("image.bin", strImage);
    const auto ReadOnlyFolder = [&] {
        if (!TakePrivateMounts() ||
            ::mount(strFolder.c_str(), strFolder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, strFolder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                    nullptr) != 0) {
            ::_exit(99);
        }
    };
    const struct {
        std::vector<std::string> arguments;
        int nExitCode;
    } cases[] = {
        {{"compare", strImagePath}, 0},
        {{"empty"}, 1},
        {{"--sim-erase", "empty"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::vector<std::string> arguments = {"--simulate=27C256", "--sim-chip=" + strChip};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CliResult result = Finish(StartProgram(MORVEX_CLI_PATH, arguments, PathOf("stdout"),
                                                     PathOf("stderr"), ReadOnlyFolder));
        EXPECT_EQ(result.nExitCode, c.nExitCode) << result.strErr;
        EXPECT_EQ(result.strErr.find("Read-only file system") != std::string::npos,
                  c.nExitCode == 2)
            << result.strErr;
    }
    EXPECT_EQ(ReadWholeFile(strChip), strImage);
}

// A copy installed setuid (or setgid) would open every file with its owner's rights: it
// refuses to run and says what to do instead.
TEST_F(MorvexCliTest, SetuidOrSetgidCopyRefusesToRun) {
    struct statvfs fileSystem {};
    ASSERT_EQ(::statvfs(PathOf("").c_str(), &fileSystem), 0);
    if ((fileSystem.f_flag & ST_NOSUID) != 0) {
        GTEST_SKIP() << "the test folder lies on a file system mounted nosuid";
    }
#ifdef MORVEX_SANITIZED
    GTEST_SKIP() << "a sanitized program cannot run set-id: LeakSanitizer "
                    "cannot inspect a process whose ids differ, and it reads no options there";
#endif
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

// Data that does not lie in the chip is refused before the chip is touched, --force or
// not: the image, the chip and the size count the bytes the file holds.
TEST_F(MorvexCliTest, DataOutsideTheChipIsRefusedEvenWithForce) {
    const std::string strPath = WriteBytes("image.bin", BytePatternText(0x4000, 8));
    const std::string strSparse =
        WriteBytes("sparse.hex", IntelHexAt(0x100, {1, 2}, false) + IntelHexAt(0x3000, {3}));
    for (const bool bForce : {false, true}) {
        SCOPED_TRACE(bForce);
        std::vector<std::string> arguments = {"--simulate=27C64",
                                              "--sim-chip=" + PathOf("chip.bin"), "write", strPath};
        if (bForce) {
            arguments.insert(arguments.begin(), "--force");
        }
        CliResult result = Run(arguments);
        EXPECT_EQ(result.nExitCode, 2);
        EXPECT_EQ(result.strOut, strPath + ": raw, 16384 bytes at 0-3fff\n");
        EXPECT_EQ(result.strErr, "morvex-cli: " + strPath +
                                     ": data at 0-3fff lies outside the 27C64 (0-1fff); its 16384 "
                                     "bytes span 16384 addresses, more than the 8192 of a 27C64\n");
        EXPECT_FALSE(std::filesystem::exists(PathOf("chip.bin"))) << "the chip was not touched";
    }
    const CliResult result = Run({"--simulate=27C64", "--offset=-0x100", "compare", strSparse});
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(result.strOut, strSparse + ": Intel HEX, 3 bytes at 100-3000, placed at 0-2f00\n");
    EXPECT_EQ(
        result.strErr,
        "morvex-cli: " + strSparse +
            ": data at 100-3000 (placed at 0-2f00) lies outside the "
            "27C64 (0-1fff); its 3 bytes span 12033 addresses, more than the 8192 of a 27C64\n");
}

// A 6502 ROM linked at 0xE000 for a 27C64: refused as it stands, with the offset that
// places it; written, compared and read back with that offset; summed over its range.
TEST_F(MorvexCliTest, RomLinkedHighIsPlacedWithAnOffset) {
    const std::vector<BYTE> rom = BytePattern(0x2000, 65);
    const std::string strHex = WriteBytes("rom.hex", IntelHexAt(0xE000, rom));
    const std::string strRead = strHex + ": Intel HEX, 8192 bytes at e000-ffff";
    const std::string strPlaced = strRead + ", placed at 0-1fff\n";
    const std::vector<std::string> board = {"--simulate=2764", "--sim-chip=" + PathOf("chip.bin")};
    const auto RunOnBoard = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), board.begin(), board.end());
        return Run(arguments);
    };
    const struct {
        const char* pszOffset;
        const char* pszPlaced;
    } refusals[] = {{nullptr, ""}, {"--offset=-0xd000", " (placed at 1000-2fff)"}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.pszPlaced);
        std::vector<std::string> arguments = {"write", strHex};
        if (refusal.pszOffset != nullptr) {
            arguments.insert(arguments.begin(), refusal.pszOffset);
        }
        const CliResult result = RunOnBoard(arguments);
        EXPECT_EQ(result.nExitCode, 2);
        EXPECT_TRUE(result.strOut.starts_with(strRead)) << result.strOut;
        EXPECT_EQ(result.strErr, "morvex-cli: " + strHex + ": data at e000-ffff" +
                                     refusal.pszPlaced +
                                     " lies outside the 27C64 (0-1fff); --offset=-0xe000 places "
                                     "it at 0\n");
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("chip.bin"))) << "the chip was not touched";

    CliResult result = RunOnBoard({"--offset=-0xe000", "write", strHex});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_TRUE(result.strOut.starts_with(strPlaced + "check: ")) << result.strOut;
    EXPECT_TRUE(result.strOut.ends_with("\nwrite: 1fff\n")) << result.strOut;
    EXPECT_EQ(ReadFileBytes(PathOf("chip.bin")), rom);

    result = RunOnBoard({"--offset=-57344", "compare", strHex});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, strPlaced + "compare: 1fff\n" + ChecksumText(rom) + "\n");

    result = RunOnBoard({"read", PathOf("back.bin")});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(ReadFileBytes(PathOf("back.bin")), rom);

    result = Run({"sum", strHex, PathOf("back.bin")});
    EXPECT_EQ(result.strOut, ChecksumText(rom, 0xE000) + "  " + strHex + "\n" + ChecksumText(rom) +
                                 "  " + PathOf("back.bin") + "\n");
    EXPECT_EQ(result.strErr, strRead + "\n" + PathOf("back.bin") + ": raw, 8192 bytes at 0-1fff\n");
    EXPECT_TRUE(ChecksumText(rom, 0xE000).starts_with("8192 bytes at e000-ffff, sum "));
}

// Two 27C256 for the even and the odd bytes of a 16-bit bus, four 27C128 for a 32-bit one:
// each chip gets its byte lane, sum gives that lane's checksums, and the chips read back and
// interleaved give the image.
TEST_F(MorvexCliTest, SplitGivesEachChipOfAWideBusItsByteLane) {
    const std::vector<BYTE> image = BytePattern(0x10000, 66);
    const struct {
        const char* pszName;
        std::string strContents;
        const char* pszChip;
        const char* pszOffset;
        unsigned uWays;
    } files[] = {
        {"wide.bin", std::string(image.begin(), image.end()), "--simulate=27256", "--offset=0", 2},
        {"wide.s28", SRecordsAt(0x20000, image, '2'), "--simulate=27C128", "--offset=-0x20000", 4},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.pszName);
        const std::string strPath = WriteBytes(file.pszName, file.strContents);
        const std::size_t nLaneBytes = image.size() / file.uWays;
        std::vector<BYTE> joined(image.size());
        for (unsigned uLane = 0; uLane < file.uWays; ++uLane) {
            const std::string strChip =
                PathOf(std::string(file.pszName) + ".lane" + std::to_string(uLane));
            const std::vector<std::string> placement = {
                file.pszOffset, FormatText("--split=%u:%u", file.uWays, uLane)};
            const auto With = [&](std::vector<std::string> arguments) {
                arguments.insert(arguments.begin(), placement.begin(), placement.end());
                return arguments;
            };
            const std::vector<std::string> board = {file.pszChip, "--sim-chip=" + strChip};
            CliResult result = Run(With({board[0], board[1], "-q", "write", strPath}));
            EXPECT_EQ(result.nExitCode, 0) << uLane << result.strErr;
            result = Run(With({board[0], board[1], "compare", strPath}));
            EXPECT_EQ(result.nExitCode, 0) << uLane << result.strErr;
            const std::vector<BYTE> lane = ReadFileBytes(strChip);
            ASSERT_EQ(lane.size(), nLaneBytes);
            result = Run(With({"sum", strPath}));
            EXPECT_EQ(result.strOut, ChecksumText(lane) + "  " + strPath + "\n");
            for (std::size_t i = 0; i < nLaneBytes; ++i) {
                joined[i * file.uWays + uLane] = lane[i];
            }
        }
        EXPECT_EQ(joined, image);
    }
}

// Files as the cross toolchains write them, each written to a fresh simulated 27C256:
// what the program understood, what it warned about, what the chip holds, or the refusal.
TEST_F(MorvexCliTest, FilesAsRealToolchainsWriteThem) {
    const std::vector<BYTE> code = BytePattern(0x30, 12);
    const std::string strHexText = IntelHexAt(0, code);
    std::string strCrLf;
    for (const char ch : strHexText) {
        strCrLf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    }
    const struct {
        const char* pszName;
        std::string strContents;
        int nExitCode;
        std::string strOut;  // the first line
        std::string strErr;  // PATH stands for the file's path
        std::vector<BYTE> chip;
    } cases[] = {
        {"bom.hex", "\xEF\xBB\xBF" + strCrLf, 0, "Intel HEX, 48 bytes at 0-2f", "", code},
        {"cpm.ihx", strCrLf + std::string(80, '\x1A'), 0, "Intel HEX, 48 bytes at 0-2f",
         "morvex-cli: PATH: line 5: the 80 bytes after the end-of-file record ignored\n", code},
        {"objcopy.srec", SRecordsAt(0, code, '1', false), 0, "S-records, 48 bytes at 0-2f",
         "morvex-cli: PATH: no count record (S5 or S6)\n", code},
        {"srec_cat.s19", SRecordsAt(0, code, '1', true, false), 0, "S-records, 48 bytes at 0-2f",
         "morvex-cli: PATH: no end record: read to the last line\n", code},
        {"code.bin", strHexText, 0,
         FormatText("raw, %zu bytes at 0-%zx", strHexText.size(), strHexText.size() - 1), "",
         std::vector<BYTE>(strHexText.begin(), strHexText.end())},
        {"code",
         strHexText.substr(0, 20) + "x" + strHexText.substr(20),
         2,
         "",
         "morvex-cli: PATH: line 1: bad character 'x'\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string strPath = WriteBytes(c.pszName, c.strContents);
        const CliResult result = RunOn27C256({"--sim-erase", "write", strPath});
        EXPECT_EQ(result.nExitCode, c.nExitCode);
        if (c.nExitCode == 0) {
            EXPECT_TRUE(result.strOut.starts_with(strPath + ": " + c.strOut + "\n"))
                << result.strOut;
        }
        std::string strErr = c.strErr;
        if (const std::size_t nAt = strErr.find("PATH"); nAt != std::string::npos) {
            strErr.replace(nAt, 4, strPath);
        }
        EXPECT_EQ(result.strErr, strErr);
        std::vector<BYTE> chip = c.chip;
        chip.resize(0x8000, 0xFF);
        EXPECT_EQ(ReadFileBytes(PathOf("chip.bin")), chip);
    }
}

// A raw image through a pipe is bounded as a file is: one byte more than 64 KiB is refused
// with the text of a file of its length, and nothing reaches the chip.
TEST_F(MorvexCliTest, AnImageThroughAPipeIsBoundedLikeAFile) {
    for (const std::size_t nBytes : {std::size_t{65537}, std::size_t{70000}}) {
        for (const char* pszFormat : {"--format=raw", "--format=ihex"}) {
            SCOPED_TRACE(std::to_string(nBytes) + " " + pszFormat);
            const std::string strFifo = PathOf("pipe");
            ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
            const pid_t pid =
                StartProgram(MORVEX_CLI_PATH, On27C256({"--sim-erase", pszFormat, "write", "-"}),
                             PathOf("stdout"), PathOf("stderr"),
                             [&] { ::dup2(::open(strFifo.c_str(), O_RDONLY), STDIN_FILENO); });
            // A reader that stops early must not end the test with SIGPIPE.
            const auto formerHandler = std::signal(SIGPIPE, SIG_IGN);
            WriteBytes("pipe", BytePatternText(nBytes, 3));
            std::signal(SIGPIPE, formerHandler);
            const CliResult result = Finish(pid);
            std::filesystem::remove(strFifo);
            EXPECT_EQ(result.nExitCode, 2);
            if (std::string_view(pszFormat) == "--format=raw") {
                EXPECT_EQ(result.strErr, FormatText("-> - \ngreater 64KB \n(%zu Bytes)\n", nBytes));
            } else {
                EXPECT_EQ(result.strErr,
                          "morvex-cli: standard input: line 1: line does not start with ':'\n");
            }
            EXPECT_EQ(ReadWholeFile(PathOf("chip.bin")), std::string(0x8000, '\xFF'));
        }
    }
}

// Before the first pulse the chip is read over the image's range: a 0 bit where the image
// needs a 1 refuses the write with no pulse given; erased or already equal cells pass.
TEST_F(MorvexCliTest, CheckBeforeTheFirstPulse) {
    std::vector<BYTE> programmed = BytePattern(0x100, 21);
    programmed[0x40] = 0x3C;
    programmed[0x41] = 0x81;
    programmed[0x80] = 0x00;
    std::vector<BYTE> chip = programmed;
    chip.resize(0x8000, 0xFF);
    // More bits cleared, and on into erased cells.
    std::vector<BYTE> further = programmed;
    long nStillEqual = 0;
    for (BYTE& by : further) {
        nStillEqual += (by & 0xF0) == by ? 1 : 0;
        by &= 0xF0;
    }
    further.resize(0x180, 0x12);
    // A 1 where the chip holds a 0 at 0x40 and 0x80; at 0x41 only a bit cleared.
    std::vector<BYTE> needsErasing = programmed;
    needsErasing[0x40] = 0x3D;
    needsErasing[0x41] = 0x80;
    needsErasing[0x80] = 0xFF;
    const struct {
        const char* pszCase;
        std::vector<BYTE> image;
        int nExitCode;
        std::string strCheck;
        std::string strErr;
    } cases[] = {
        {"the image the chip holds", programmed, 0,
         "check: 0 bytes to program, 256 already hold their value, 0 need erasing", ""},
        {"more bits cleared", further, 0,
         FormatText("check: %ld bytes to program, %ld already hold their value, 0 need erasing",
                    384 - nStillEqual, nStillEqual),
         ""},
        // The refusal and its count on one stream, standard error.
        {"a 1 where the chip holds a 0", needsErasing, 1, "",
         "not programmable at adr:40\nchip: 3c\timage: 3d\n2 bytes hold a 0 bit where the "
         "image needs a 1: the chip needs erasing (--force programs anyway)\ncheck-error: 1 "
         "byte to program, 253 already hold their value, 2 need erasing\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        WriteBytes("chip.bin", std::string(chip.begin(), chip.end()));
        const std::string strPath =
            WriteBytes("image.bin", std::string(c.image.begin(), c.image.end()));
        const CliResult result = RunOn27C256({"write", strPath});
        EXPECT_EQ(result.nExitCode, c.nExitCode);
        EXPECT_EQ(result.strErr, c.strErr);
        if (c.strCheck.empty()) {
            EXPECT_EQ(result.strOut.find("check"), std::string::npos) << result.strOut;
        } else {
            EXPECT_NE(result.strOut.find("\n" + c.strCheck + "\n"), std::string::npos)
                << result.strOut;
        }
        std::vector<BYTE> expected = chip;
        if (c.nExitCode == 0) {
            std::copy(c.image.begin(), c.image.end(), expected.begin());
        }
        EXPECT_EQ(ReadFileBytes(PathOf("chip.bin")), expected) << "a refused write gives no pulse";
    }
}

TEST_F(MorvexCliTest, CompareAllListsEveryDifferenceUpToTheLimit) {
    std::vector<BYTE> chip(0x8000, 0xFF);
    const std::vector<BYTE> image = BytePattern(0x200, 4);
    std::copy(image.begin(), image.end(), chip.begin());
    chip[0x00] = 0x00;
    chip[0x1a] = 0x5a;
    chip[0x1ff] = static_cast<BYTE>(~image[0x1ff]);
    WriteBytes("chip.bin", std::string(chip.begin(), chip.end()));
    const std::string strPath = WriteBytes("image.bin", std::string(image.begin(), image.end()));

    CliResult result = RunOn27C256({"compare", "--all", strPath});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strOut,
              strPath + FormatText(": raw, 512 bytes at 0-1ff\nadr:0\tchip: 0\timage: "
                                   "%x\nadr:1a\tchip: 5a\timage: %x\n"
                                   "adr:1ff\tchip: %x\timage: %x\ncompare-error: 3 differences\n",
                                   image[0], image[0x1a], chip[0x1ff], image[0x1ff]));

    std::fill(chip.begin(), chip.begin() + 100, static_cast<BYTE>(~image[0]));
    WriteBytes("chip.bin", std::string(chip.begin(), chip.end()));
    result = RunOn27C256({"--max-diffs=2", "compare", "--all", strPath});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_NE(result.strOut.find("\nadr:1\t"), std::string::npos);
    EXPECT_EQ(result.strOut.find("\nadr:2\t"), std::string::npos);
    EXPECT_TRUE(result.strOut.ends_with(FormatText(
        "compare-error: %ld differences, the first 2 listed\n",
        101 - std::count(image.begin(), image.begin() + 100, static_cast<BYTE>(~image[0])))))
        << result.strOut;
}

// "-": the image comes from standard input, or goes to standard output with the texts on
// standard error.
TEST_F(MorvexCliTest, StandardInputAndOutputAsFile) {
    const std::vector<BYTE> image = BytePattern(0x1234, 6);
    const std::string strHex = WriteBytes("image.hex", FormatIntelHex(image));
    const auto FromHexFile = [&] {
        const int nFd = ::open(strHex.c_str(), O_RDONLY);
        ::dup2(nFd, STDIN_FILENO);
    };
    CliResult result = Finish(StartProgram(MORVEX_CLI_PATH, On27C256({"--sim-erase", "write", "-"}),
                                           PathOf("stdout"), PathOf("stderr"), FromHexFile));
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_TRUE(
        result.strOut.starts_with("standard input: Intel HEX, 4660 bytes at 0-1233\ncheck: "))
        << result.strOut;

    result = RunOn27C256({"-f", "srec", "read", "-"});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    std::vector<BYTE> chip = image;
    chip.resize(0x8000, 0xFF);
    EXPECT_EQ(result.strOut, FormatSRecord(chip));
    EXPECT_EQ(result.strErr,
              FormatText("read: 7fff\nread eprom to buffer ( 32768 bytes ) - [#%X]\n",
                         ImageByteSum(chip)) +
                  ChecksumText(chip) + "\nBuffer saved\n");

    result = Finish(StartProgram(MORVEX_CLI_PATH, {"sum", "-"}, PathOf("stdout"), PathOf("stderr"),
                                 FromHexFile));
    EXPECT_EQ(result.strOut, ChecksumText(image) + "  -\n");
}

// After the fixed texts, the console says which path and why; a malformed file names its
// line.
TEST_F(MorvexCliTest, FileErrorsSayThePathAndTheReason) {
    const std::string strMissing = PathOf("missing.hex");
    const std::string strBad = WriteBytes("bad.hex", ":0100000055AA\n:0100010055AB\n:00000001FF\n");
    const std::string strBig = WriteBytes("big.bin", BytePatternText(70000, 2));
    const struct {
        std::vector<std::string> arguments;
        std::string strErr;
    } cases[] = {
        {{"write", strMissing},
         "Fehler-> " + strMissing + " kann nicht geöffnet werden!\nmorvex-cli: cannot open " +
             strMissing + ": No such file or directory\n"},
        {{"compare", strBad},
         "morvex-cli: " + strBad + ": line 2: bad checksum 0xAB, expected 0xA9\n"},
        {{"write", strBig}, "-> " + strBig + " \ngreater 64KB \n(70000 Bytes)\n"},
        {{"read", "/dev/full"},
         "morvex-cli: every byte read ff: an erased chip, or an empty socket, no board on this "
         "port (--port), or a 27C64/27C128 read as a larger type (--type)\nerror by "
         "saving!\nmorvex-cli: cannot write /dev/full: No space left on device\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const CliResult result = RunOn27C256(c.arguments);
        EXPECT_EQ(result.nExitCode, 2);
        EXPECT_EQ(result.strErr, c.strErr);
    }
    const std::string strErased = WriteBytes("erased.bin", std::string(0x8000, '\xFF'));
    const CliResult result = Run({"sum", strBad, strMissing, strBig, strErased});
    EXPECT_EQ(result.nExitCode, 2);
    EXPECT_EQ(result.strErr, "morvex-cli: " + strBad +
                                 ": line 2: bad checksum 0xAB, expected 0xA9\nmorvex-cli: cannot "
                                 "open " +
                                 strMissing + ": No such file or directory\nmorvex-cli: " + strBig +
                                 " holds 70000 bytes, more than an image of 65536\n" + strErased +
                                 ": raw, 32768 bytes at 0-7fff\n");
    EXPECT_EQ(result.strOut,
              ChecksumText(std::vector<BYTE>(0x8000, 0xFF)) + "  " + strErased + "\n")
        << "the files that can be read are summed";
}

TEST_F(MorvexCliTest, SumOfAKnownVector) {
    const std::string strPath = WriteBytes("check.bin", "123456789");
    const CliResult result = Run({"sum", strPath});
    EXPECT_EQ(result.nExitCode, 0);
    EXPECT_EQ(result.strOut, "9 bytes, sum 01dd, crc32 cbf43926  " + strPath + "\n");
}

// On a terminal standard error gets the progress bar and the bell: with escape sequences,
// without them when TERM=dumb, and neither with --quiet. The bar is labelled with its phase
// and fits the terminal's width (80 columns when the terminal does not say).
TEST_F(MorvexCliTest, ProgressOnATerminal) {
    const struct {
        const char* pszTerm;
        bool bQuiet;
        bool bEscapes;
        bool bProgress;
        unsigned short nColumns;
    } cases[] = {
        {"xterm", false, true, true, 0},  {"dumb", false, false, true, 0},
        {"xterm", true, false, false, 0}, {"xterm", false, true, true, 50},
        {"dumb", false, false, true, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszTerm) + (c.bQuiet ? " -q " : " ") +
                     std::to_string(c.nColumns));
        const int nMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(nMaster, 0);
        ASSERT_EQ(::grantpt(nMaster), 0);
        ASSERT_EQ(::unlockpt(nMaster), 0);
        const struct winsize size = {0, c.nColumns, 0, 0};
        ASSERT_EQ(::ioctl(nMaster, TIOCSWINSZ, &size), 0);
        const std::string strSlave = ::ptsname(nMaster);
        std::vector<std::string> arguments = {"--simulate=27C64"};
        if (c.bQuiet) {
            arguments.push_back("-q");
        }
        arguments.push_back("empty");
        const pid_t pid =
            StartProgram(MORVEX_CLI_PATH, arguments, PathOf("stdout"), PathOf("stderr"), [&] {
                ::dup2(::open(strSlave.c_str(), O_RDWR), STDERR_FILENO);
                ::setenv("TERM", c.pszTerm, 1);
            });
        const CliResult result = Finish(pid);
        EXPECT_EQ(result.nExitCode, 0);
        EXPECT_EQ(result.strOut, "is empty\n");
        std::string strTerminal;
        ::fcntl(nMaster, F_SETFL, O_NONBLOCK);
        char buffer[4096];
        for (ssize_t nRead = 0; (nRead = ::read(nMaster, buffer, sizeof buffer)) > 0;) {
            strTerminal.append(buffer, static_cast<std::size_t>(nRead));
        }
        ::close(nMaster);
        EXPECT_EQ(strTerminal.find("]  75% 1800 / 1fff") != std::string::npos,
                  c.bProgress && c.nColumns != 30)
            << strTerminal;
        EXPECT_EQ(strTerminal.find('\033') != std::string::npos, c.bEscapes) << strTerminal;
        // Every drawing of the bar between carriage returns, without the erasing sequence.
        const std::size_t nWidth = c.nColumns != 0 ? c.nColumns : 80;
        std::size_t nBars = 0;
        for (std::size_t nAt = 0; (nAt = strTerminal.find("\rcompare ", nAt)) != std::string::npos;
             ++nBars) {
            const std::size_t nEnd = strTerminal.find_first_of("\r\n\033", nAt + 1);
            EXPECT_LT(nEnd - nAt - 1, nWidth) << strTerminal.substr(nAt + 1, nEnd - nAt - 1);
            nAt = nEnd;
        }
        EXPECT_EQ(nBars, c.bProgress ? 4u : 0u) << strTerminal;
    }
}

// Two blocks of one image written one after the other into one chip, in either order: each
// write checks, pulses and sets only the addresses its file holds, so the other block, and
// the gap inside a block, stay as the chip has them.
TEST_F(MorvexCliTest, TwoBlocksIntoOneChipInEitherOrder) {
    const std::vector<BYTE> image = BytePattern(0x8000, 31);
    const auto Block = [&](DWORD dwFirst, DWORD dwBytes) {
        return std::vector<BYTE>(image.begin() + dwFirst, image.begin() + dwFirst + dwBytes);
    };
    // lo.hex holds 0-0x3ff and 0x600-0x7ff: a gap of its own at 0x400-0x5ff.
    const std::string strLo = WriteBytes(
        "lo.hex", IntelHexAt(0, Block(0, 0x400), false) + IntelHexAt(0x600, Block(0x600, 0x200)));
    const std::string strHi = WriteBytes("hi.hex", IntelHexAt(0x7800, Block(0x7800, 0x800)));
    const auto IsLo = [](DWORD dwAddress) {
        return dwAddress < 0x400 || (dwAddress >= 0x600 && dwAddress < 0x800);
    };
    const auto IsHi = [](DWORD dwAddress) { return dwAddress >= 0x7800 && dwAddress < 0x8000; };
    const std::vector<std::pair<std::string, std::function<bool(DWORD)>>> blocks = {{strLo, IsLo},
                                                                                    {strHi, IsHi}};
    for (const bool bHiFirst : {false, true}) {
        SCOPED_TRACE(bHiFirst ? "hi first" : "lo first");
        std::filesystem::remove(PathOf("chip.bin"));
        for (std::size_t n = 0; n < 2; ++n) {
            const auto& [strFile, IsHeld] = blocks[bHiFirst ? 1 - n : n];
            const CliResult result =
                RunOn27C256({"--trace=" + PathOf("trace.txt"), "write", strFile});
            EXPECT_EQ(result.nExitCode, 0) << result.strErr;
            EXPECT_NE(result.strOut.find(" 0 need erasing\n"), std::string::npos) << result.strOut;
            const SocketAccesses accesses =
                SocketAccessesOf(DecodeTrace(ReadWholeFile(PathOf("trace.txt"))));
            ASSERT_FALSE(accesses.pulses.empty());
            EXPECT_TRUE(
                std::all_of(accesses.addressesSet.begin(), accesses.addressesSet.end(), IsHeld))
                << "neither the check nor the pulses touch the gap";
            EXPECT_TRUE(std::all_of(accesses.pulses.begin(), accesses.pulses.end(), IsHeld));
        }
        std::vector<BYTE> expected(0x8000, 0xFF);
        for (DWORD dwAddress = 0; dwAddress < 0x8000; ++dwAddress) {
            if (IsLo(dwAddress) || IsHi(dwAddress)) {
                expected[dwAddress] = image[dwAddress];
            }
        }
        EXPECT_EQ(ReadFileBytes(PathOf("chip.bin")), expected);
    }
    // A compare of one block against the chip that holds both reads that block only.
    const CliResult result =
        RunOn27C256({"--trace=" + PathOf("trace.txt"), "compare", "--all", strHi});
    EXPECT_EQ(result.nExitCode, 0) << result.strErr;
    EXPECT_EQ(result.strOut, strHi + ": Intel HEX, 2048 bytes at 7800-7fff\ncompare: 7fff\n" +
                                 ChecksumText(Block(0x7800, 0x800), 0x7800) + "\n");
    const SocketAccesses accesses =
        SocketAccessesOf(DecodeTrace(ReadWholeFile(PathOf("trace.txt"))));
    EXPECT_EQ(accesses.addressesSet.size(), 0x800u);
    EXPECT_TRUE(std::all_of(accesses.addressesSet.begin(), accesses.addressesSet.end(), IsHi));
}

// Which bytes of a file with a gap get a pulse: the check lets 0xFF bytes on erased cells
// go without one, --force pulses every byte the file holds, --fill makes the gap part of the
// image.
TEST_F(MorvexCliTest, PulsesGoToTheBytesThatNeedThem) {
    std::vector<BYTE> first = BytePattern(0x100, 40);
    std::fill(first.begin() + 0x10, first.begin() + 0x30, 0xFF);
    const std::vector<BYTE> second = BytePattern(0x100, 41);
    const std::string strHex =
        WriteBytes("gap.hex", IntelHexAt(0x100, first, false) + IntelHexAt(0x300, second));
    const long nFirstErased = std::count(first.begin(), first.end(), 0xFF);
    const long nErased = nFirstErased + std::count(second.begin(), second.end(), 0xFF);
    const struct {
        std::vector<std::string> options;
        long nPulses;
        int nExitCode;
        BYTE byGap;  // what the chip holds at 0x200-0x2ff afterwards
    } cases[] = {
        {{}, 0x200 - nErased, 0, 0xFF},
        {{"--force"}, 0x200, 0, 0xFF},
        {{"--fill=0"}, 0x300 - nErased, 0, 0x00},
        {{"--fill=0xff"}, 0x200 - nErased, 0, 0xFF},
        {{"--fill=0xff", "--force"}, 0x300, 0, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.empty() ? "" : c.options.front());
        std::vector<std::string> arguments = {"--sim-erase", "--trace=" + PathOf("trace.txt")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), {"write", strHex});
        const CliResult result = RunOn27C256(arguments);
        EXPECT_EQ(result.nExitCode, c.nExitCode) << result.strErr;
        const SocketAccesses accesses =
            SocketAccessesOf(DecodeTrace(ReadWholeFile(PathOf("trace.txt"))));
        EXPECT_EQ(static_cast<long>(accesses.pulses.size()), c.nPulses);
        const std::vector<BYTE> chip = ReadFileBytes(PathOf("chip.bin"));
        ASSERT_EQ(chip.size(), 0x8000u);
        EXPECT_EQ(std::vector<BYTE>(chip.begin() + 0x100, chip.begin() + 0x200), first);
        EXPECT_EQ(std::vector<BYTE>(chip.begin() + 0x200, chip.begin() + 0x300),
                  std::vector<BYTE>(0x100, c.byGap));
        EXPECT_EQ(std::vector<BYTE>(chip.begin() + 0x300, chip.begin() + 0x400), second);
    }
    // The gap filled with 0xFF asks for erased cells there.
    WriteBytes("chip.bin", std::string(0x8000, '\0'));
    CliResult result = RunOn27C256({"--fill=0xff", "write", strHex});
    EXPECT_EQ(result.nExitCode, 1);
    EXPECT_EQ(result.strOut, strHex +
                                 ": Intel HEX, 512 bytes at 100-3ff, 256 gap bytes filled "
                                 "with ff\n");
    const long nZeros = std::count(first.begin(), first.end(), 0x00) +
                        std::count(second.begin(), second.end(), 0x00);
    EXPECT_TRUE(result.strErr.ends_with(FormatText(
        "check-error: 0 bytes to program, %ld already hold their value, %ld need erasing\n", nZeros,
        0x300 - nZeros)))
        << result.strErr;
    result = Run({"--fill=0", "sum", strHex});
    std::vector<BYTE> filled = first;
    filled.resize(0x200, 0x00);
    filled.insert(filled.end(), second.begin(), second.end());
    EXPECT_EQ(result.strOut, ChecksumText(filled, 0x100) + "  " + strHex + "\n");
}

// A pulse can disturb a neighbour that has verified already: only the read of every byte
// after the last pulse sees it.
TEST_F(MorvexCliTest, TheFinalVerifyCatchesADisturbedByte) {
    const std::string strImage = WriteBytes("ones.bin", std::string(0x100, '\x01'));
    for (const bool bVerify : {false, true}) {
        SCOPED_TRACE(bVerify);
        std::vector<std::string> arguments = {"--sim-erase", "--sim-fault=disturb:0x42:0", "write",
                                              strImage};
        if (bVerify) {
            arguments.push_back("--verify");
        }
        const CliResult result = RunOn27C256(arguments);
        EXPECT_EQ(result.nExitCode, bVerify ? 1 : 0) << result.strErr;
        EXPECT_TRUE(result.strOut.ends_with(bVerify ? "write: ff\nadr:42\tchip: 0\timage: "
                                                      "1\nverify-error: 1 difference\n"
                                                    : "write: ff\n"))
            << result.strOut;
        EXPECT_EQ(ReadFileBytes(PathOf("chip.bin"))[0x42], 0x00);
    }
}

// A weak chip whose cells need three pulses: the run's budget of 25 failed verifications
// ends at the 13th byte; three pulses for each byte program it; two do not, and the text
// says where and after how many; a pulse three times as long programs each byte at once.
TEST_F(MorvexCliTest, APulseBudgetPerByteAndALongerPulseForAWeakChip) {
    const std::string strImage = WriteBytes("zeros.bin", std::string(0x40, '\0'));
    const struct {
        const char* pszOption;
        int nExitCode;
        std::string strErr;
        std::size_t nPulses;
    } cases[] = {
        {nullptr, 1, "write-error at adr:c\nread: ff\tbuffer: 0\n", 12 * 3 + 1},
        {"--max-pulses=3", 0, "", 0x40 * 3},
        {"--max-pulses=2", 1,
         "write-error at adr:0\nread: ff\tbuffer: 0\nmorvex-cli: the byte at 0 did not verify "
         "after 2 pulses (--max-pulses=2)\n",
         2},
        {"--pulse-delay=8", 0, "", 0x40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszOption != nullptr ? c.pszOption : "the run's budget");
        std::vector<std::string> arguments = {"--sim-erase", "--sim-fault=weak:3",
                                              "--trace=" + PathOf("trace.txt"), "write", strImage};
        if (c.pszOption != nullptr) {
            arguments.push_back(c.pszOption);
        }
        const CliResult result = RunOn27C256(arguments);
        EXPECT_EQ(result.nExitCode, c.nExitCode);
        EXPECT_TRUE(result.strErr.starts_with(c.strErr)) << result.strErr;
        EXPECT_EQ(SocketAccessesOf(DecodeTrace(ReadWholeFile(PathOf("trace.txt")))).pulses.size(),
                  c.nPulses);
    }
}

// --pulse-delay=N: 2N reads of the control register inside every pulse, on the large and
// the small types (whose pulse also takes PGM low), and nothing else changes.
TEST_F(MorvexCliTest, PulseDelayInTheTrace) {
    const std::string strImage = WriteBytes("image.bin", BytePatternText(0x20, 5));
    for (const char* pszType : {"27C256", "27C64"}) {
        for (const unsigned uDelay : {1u, 40u}) {
            SCOPED_TRACE(std::string(pszType) + " " + std::to_string(uDelay));
            const CliResult result =
                Run({std::string("--simulate=") + pszType, "--sim-chip=" + PathOf("chip.bin"),
                     "--sim-erase", "--trace=" + PathOf("trace.txt"), "--force", "write",
                     "--pulse-delay=" + std::to_string(uDelay), strImage});
            EXPECT_EQ(result.nExitCode, 0) << result.strErr;
            const std::vector<TraceEvent> events = DecodeTrace(ReadWholeFile(PathOf("trace.txt")));
            const std::vector<unsigned> delays = SocketAccessesOf(events).delayReadsPerPulse;
            EXPECT_EQ(delays, std::vector<unsigned>(0x20, 2 * uDelay));
            EXPECT_EQ(ReadWholeFile(PathOf("chip.bin")).substr(0, 0x20), BytePatternText(0x20, 5));
        }
    }
}

// timing on the simulated board: 10,000 reads of the control register of the selected
// port and nothing else, the delay for 100 µs, and that it measured the host.
TEST_F(MorvexCliTest, TimingReadsTheControlRegisterOnly) {
    for (const char* pszPort : {"lpt1", "lpt2"}) {
        SCOPED_TRACE(pszPort);
        const CliResult result = Run(
            {"--simulate=27C64", "--port", pszPort, "--trace=" + PathOf("trace.txt"), "timing"});
        EXPECT_EQ(result.nExitCode, 0) << result.strErr;
        EXPECT_TRUE(result.strOut.starts_with(
            "timing: 10000 reads of the simulated board's control register: "))
            << result.strOut;
        EXPECT_NE(result.strOut.find("\ntiming: this measures the host, not a port"),
                  std::string::npos);
        EXPECT_NE(result.strOut.find("\ntiming: --pulse-delay="), std::string::npos);
        EXPECT_NE(result.strOut.find("(27C64: 2N + 11 = "), std::string::npos);
        const std::string strRead = std::string("R ") + (pszPort[3] == '1' ? "37A " : "27A ");
        std::istringstream trace(ReadWholeFile(PathOf("trace.txt")));
        int nReads = 0;
        for (std::string strLine; std::getline(trace, strLine); ++nReads) {
            ASSERT_TRUE(strLine.starts_with(strRead)) << strLine;
        }
        EXPECT_EQ(nReads, 10000);
    }
}

// write --repeat, answered through a pipe: three chips, the first of which holds other data
// (it needs erasing) while the next two come in erased; the summary line, exit status 1,
// and the last chip kept.
TEST_F(MorvexCliTest, RepeatThroughAPipe) {
    const std::vector<BYTE> image = BytePattern(0x200, 50);
    const std::string strHex = WriteBytes("image.hex", IntelHexAt(0x1000, image));
    WriteBytes("chip.bin", std::string(0x8000, '\x0F'));
    WriteBytes("answers", "\n \r\nq\n");
    const CliResult result =
        Finish(StartProgram(MORVEX_CLI_PATH, On27C256({"write", "--repeat", strHex}),
                            PathOf("stdout"), PathOf("stderr"), [&] {
                                ::dup2(::open(PathOf("answers").c_str(), O_RDONLY), STDIN_FILENO);
                            }));
    EXPECT_EQ(result.nExitCode, 1);
    const long nErased = std::count(image.begin(), image.end(), 0xFF);
    const std::string strDone = FormatText(
        "check: %ld bytes to program, %ld already hold their value, 0 need "
        "erasing\nwrite: 11ff\nverify: 11ff\n",
        0x200 - nErased, nErased);
    EXPECT_EQ(result.strOut, strHex +
                                 ": Intel HEX, 512 bytes at 1000-11ff\nchip 1: refused "
                                 "(needs erasing)\n" +
                                 strDone + "chip 2: programmed and verified\n" + strDone +
                                 "chip 3: programmed and verified\n3 chips: 2 programmed, 1 "
                                 "refused (needs erasing)\n");
    const std::string strPrompt = "insert the next chip, then Enter (q and Enter ends)\n";
    EXPECT_TRUE(result.strErr.starts_with("not programmable at adr:1000\n")) << result.strErr;
    EXPECT_TRUE(result.strErr.ends_with(strPrompt + strPrompt + strPrompt)) << result.strErr;
    std::vector<BYTE> chip(0x8000, 0xFF);
    std::copy(image.begin(), image.end(), chip.begin() + 0x1000);
    EXPECT_EQ(ReadFileBytes(PathOf("chip.bin")), chip);
}

// A signal while the series waits for the next chip ends it after the summary line, as it
// ends any command: control lines idle, exit status 128 + N.
TEST_F(MorvexCliTest, ASignalEndsTheSeriesAfterTheSummary) {
    const std::string strImage = WriteBytes("image.bin", BytePatternText(0x100, 51));
    int nPipe[2] = {-1, -1};
    ASSERT_EQ(::pipe(nPipe), 0);
    const pid_t pid = StartProgram(
        MORVEX_CLI_PATH,
        On27C256({"--sim-erase", "--trace=" + PathOf("trace.txt"), "write", "--repeat", strImage}),
        PathOf("stdout"), PathOf("stderr"), [&] {
            ::dup2(nPipe[0], STDIN_FILENO);
            ::close(nPipe[1]);
        });
    ::close(nPipe[0]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadWholeFile(PathOf("stderr")).find("insert the next chip") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGTERM);
    const CliResult result = Finish(pid);
    ::close(nPipe[1]);
    EXPECT_EQ(result.nExitCode, 128 + SIGTERM);
    EXPECT_TRUE(result.strOut.ends_with("chip 1: programmed and verified\n1 chip: 1 programmed\n"))
        << result.strOut;
    EXPECT_TRUE(result.strErr.ends_with(
        "insert the next chip, then Enter (q and Enter ends)\nmorvex-cli: SIGTERM: stopped at "
        "address 100, control lines idle\n"))
        << result.strErr;
    const std::vector<TraceEvent> events = DecodeTrace(ReadWholeFile(PathOf("trace.txt")));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().byIndex, NIB_CONTROL);
    EXPECT_EQ(events.back().byValue, CTRL_IDLE);
}

// Every byte read 0xFF, or a write's first verify did where the image has a 0 bit: one line
// after the fixed texts names what to look at; a chip that answers gets none.
TEST_F(MorvexCliTest, HintsWhenNothingAnswers) {
    const std::string strHint =
        "morvex-cli: every byte read ff: an erased chip, or an empty socket, no board on this "
        "port (--port), or a 27C64/27C128 read as a larger type (--type)\n";
    const std::string strZeros = WriteBytes("zeros.bin", std::string(0x10, '\0'));
    WriteBytes("programmed.bin", std::string(0x2000, '\x5A'));
    WriteBytes("low8k.bin", std::string(0x2000, '\x5A') + std::string(0x6000, '\xFF'));
    const struct {
        std::vector<std::string> arguments;
        int nExitCode;
        std::string strOutStart;
        bool bHint;
    } cases[] = {
        {{"--simulate", "--sim-fault=no-chip", "empty"}, 0, "is empty\n", true},
        {{"--simulate", "--sim-fault=no-board", "read", PathOf("r.bin")},
         0,
         "eprom is blank\n",
         true},
        // A 27C256 that holds 8 KiB from 0, read as a 27C64: the socket's A14 stays high.
        {{"--simulate=27C256", "--type=27C64", "--sim-chip=" + PathOf("low8k.bin"), "read",
          PathOf("r.bin")},
         0,
         "eprom is blank\n",
         true},
        {{"--simulate", "--sim-fault=no-chip", "write", strZeros}, 1, strZeros + ": raw", true},
        // A 27C64 written as a 27C512: PGM follows A14, low, and keeps the outputs off.
        {{"--simulate=27C64", "--type=27C512", "--sim-erase", "write", strZeros},
         1,
         strZeros + ": raw",
         true},
        {{"--simulate=27C64", "--sim-chip=" + PathOf("programmed.bin"), "read", PathOf("r.bin")},
         0,
         "read: 1fff\n",
         false},
        {{"--simulate", "--sim-fault=stuck:0:0", "write", strZeros}, 1, strZeros + ": raw", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
        const CliResult result = Run(c.arguments);
        EXPECT_EQ(result.nExitCode, c.nExitCode) << result.strErr;
        EXPECT_TRUE(result.strOut.starts_with(c.strOutStart)) << result.strOut;
        EXPECT_EQ(result.strErr.find(strHint) != std::string::npos, c.bHint) << result.strErr;
    }
}

}  // namespace

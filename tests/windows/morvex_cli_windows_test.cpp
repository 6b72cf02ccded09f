// morvex-cli.exe as a person uses it on Windows (run here under Wine): the bytes of images
// through pipes, a second run on the same files, one file under two names, the port driver
// library, and file names outside the ANSI code page.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "platform/windows/windows_text.h"
#include "tests/support/byte_pattern.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "tests/windows/windows_process.h"

namespace {

// A file built with the tests, by its path relative to the test program's folder.
std::string BuiltFile(const char* pszRelative) {
    wchar_t szProgram[MAX_PATH * 4];
    ::GetModuleFileNameW(nullptr, szProgram, std::size(szProgram));
    return Utf8Text(
        (std::filesystem::path(szProgram).parent_path() / pszRelative).lexically_normal().c_str());
}

const std::string& CliPath() {
    static const std::string s_strPath = BuiltFile(MORVEX_CLI_RELATIVE);
    return s_strPath;
}

const std::string& DriverPath() {
    static const std::string s_strPath = BuiltFile(MORVEX_DRIVER_RELATIVE);
    return s_strPath;
}

// A library of the system that exports neither call, by its full path.
std::string SystemLibrary() {
    wchar_t szFolder[MAX_PATH];
    ::GetSystemDirectoryW(szFolder, MAX_PATH);
    return Utf8Text(szFolder) + "\\kernel32.dll";
}

// An image with every byte value the text mode of the C library would change: 0x1A ends
// a text-mode read, LF becomes CR LF on output, CR before LF is dropped on input.
std::string ImageWithControlBytes(std::size_t nBytes) {
    std::string strImage = BytePatternText(nBytes, 11);
    for (std::size_t n = 0; n + 3 < nBytes; n += 37) {
        strImage.replace(n, 3, "\x1A\r\n");
    }
    return strImage;
}

class MorvexCliWindowsTest : public ::testing::Test {
  protected:
    std::string PathOf(const std::string& strName) const { return m_dir.PathOf(strName); }
    std::string WriteBytes(const std::string& strName, const std::string& strBytes) const {
        std::ofstream(std::filesystem::path(WideText(PathOf(strName))), std::ios::binary)
            << strBytes;
        return PathOf(strName);
    }
    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& strInput = {},
                   const std::string& strFolder = {}) const {
        return RunProgram(CliPath(), arguments, strInput, strFolder);
    }

    CTempDir m_dir;
};

// write - takes every byte of standard input, read - gives every byte of the chip on
// standard output, and the texts keep their LF line ends.
TEST_F(MorvexCliWindowsTest, StandardStreamsCarryEveryByteThroughPipes) {
    const std::string strImage = ImageWithControlBytes(0x2000);
    const std::string strChip = "--sim-chip=" + PathOf("chip.bin");
    ProgramRun run = Run({"--simulate=27C64", strChip, "write", "-"}, strImage);
    EXPECT_EQ(run.dwExitCode, 0u) << run.strErr;
    EXPECT_TRUE(run.strOut.starts_with("standard input: raw, 8192 bytes at 0-1fff\ncheck: "))
        << run.strOut;
    EXPECT_TRUE(run.strOut.ends_with("\nwrite: 1fff\n")) << run.strOut;
    EXPECT_EQ(ReadWholeFile(PathOf("chip.bin")), strImage) << "all 8192 bytes programmed";

    run = Run({"--simulate=27C64", strChip, "read", "-"});
    EXPECT_EQ(run.dwExitCode, 0u) << run.strErr;
    EXPECT_EQ(run.strOut, strImage) << "no LF became CR LF";
    EXPECT_TRUE(run.strErr.starts_with("read: 1fff\nread eprom to buffer ( 8192 bytes ) - [#"))
        << run.strErr;
    EXPECT_EQ(run.strErr.find('\r'), std::string::npos);
}

// The chip file and the trace are replaced on the second run, and a trace has LF line ends.
TEST_F(MorvexCliWindowsTest, SecondRunOnTheSameFiles) {
    const std::string strImage = WriteBytes("image.bin", ImageWithControlBytes(0x100));
    const std::vector<std::string> board = {"--simulate=27C256", "--sim-chip=" + PathOf("chip.bin"),
                                            "--trace=" + PathOf("trace.txt")};
    for (const char* pszCommand : {"write", "compare"}) {
        for (int nRun = 0; nRun < 2; ++nRun) {
            SCOPED_TRACE(std::string(pszCommand) + " run " + std::to_string(nRun));
            std::vector<std::string> arguments = board;
            arguments.insert(arguments.end(), {pszCommand, strImage});
            const ProgramRun run = Run(arguments);
            EXPECT_EQ(run.dwExitCode, 0u) << run.strErr;
            EXPECT_EQ(run.strErr, "");
            const std::string strTrace = ReadWholeFile(PathOf("trace.txt"));
            EXPECT_TRUE(strTrace.starts_with("W 378 05\nW 37A 0F\n")) << strTrace.substr(0, 40);
            EXPECT_EQ(strTrace.find('\r'), std::string::npos);
        }
    }
    std::string strChip = ReadWholeFile(strImage);
    strChip.resize(0x8000, '\xFF');
    EXPECT_EQ(ReadWholeFile(PathOf("chip.bin")), strChip);
    // Nothing is left beside the files that were replaced.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()),
                            std::filesystem::directory_iterator()),
              3);
}

// Two names of one file are refused before either is touched: the same name in other
// letters, a detour through a folder, a hard link. Two files are not one.
TEST_F(MorvexCliWindowsTest, OneFileUnderTwoNamesIsRefused) {
    const std::string strImage = WriteBytes("image.bin", "keep");
    std::filesystem::create_directory(PathOf("sub"));
    ASSERT_NE(::CreateHardLinkW(WideText(PathOf("hard.bin")).c_str(), WideText(strImage).c_str(),
                                nullptr),
              0);
    for (const std::string& strOther :
         {PathOf("IMAGE.BIN"), PathOf("sub\\..\\image.bin"), PathOf("hard.bin")}) {
        SCOPED_TRACE(strOther);
        const ProgramRun run = Run({"--simulate", "--trace=" + strOther, "compare", strImage});
        EXPECT_EQ(run.dwExitCode, 2u);
        EXPECT_EQ(run.strErr, "morvex-cli: compare " + strImage + " and --trace=" + strOther +
                                  " name the same file\nTry 'morvex-cli --help'.\n");
    }
    EXPECT_EQ(ReadWholeFile(strImage), "keep");
    const std::string strOther = WriteBytes("other.txt", "");
    const ProgramRun run = Run({"--simulate", "--trace=" + strOther, "read", strImage});
    EXPECT_EQ(run.dwExitCode, 0u) << run.strErr;
}

// A port driver library named with --port-driver drives the board as the simulated one
// does: the same accesses in the same order, the same texts.
TEST_F(MorvexCliWindowsTest, DriverLibraryGivesTheSameTraceAsTheSimulatedBoard) {
    const std::string strImage = WriteBytes("image.bin", ImageWithControlBytes(0x300));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"empty"}, std::vector<std::string>{"write", strImage}}) {
        SCOPED_TRACE(command.front());
        std::vector<ProgramRun> runs;
        for (const std::string& strBoard :
             {std::string("--simulate"), "--port-driver=" + DriverPath()}) {
            std::vector<std::string> arguments = {strBoard,
                                                  "--trace=" + PathOf(strBoard.substr(2, 8))};
            arguments.insert(arguments.end(), command.begin(), command.end());
            runs.push_back(Run(arguments));
        }
        EXPECT_EQ(runs[0].dwExitCode, 0u) << runs[0].strErr;
        EXPECT_EQ(runs[1].dwExitCode, 0u) << runs[1].strErr;
        EXPECT_EQ(runs[1].strOut, runs[0].strOut);
        EXPECT_EQ(runs[1].strErr, runs[0].strErr);
        const std::string strSimulated = ReadWholeFile(PathOf("simulate"));
        EXPECT_GT(strSimulated.size(), 1000u);
        EXPECT_TRUE(ReadWholeFile(PathOf("port-dri")) == strSimulated) << "the traces differ";
    }
}

// Without a usable library the program stops before any port access and says which
// library and why; dlportio.dll is looked for beside the program and in the system folder,
// never in the current folder.
TEST_F(MorvexCliWindowsTest, DriverLibraryLoadedOnlyFromSafePlaces) {
    std::filesystem::copy_file(std::filesystem::path(WideText(DriverPath())),
                               std::filesystem::path(WideText(PathOf("dlportio.dll"))));
    const struct {
        std::vector<std::string> arguments;
        std::string strError;
    } cases[] = {
        {{"empty"},
         "cannot load the port driver library dlportio.dll from the program's folder or the "
         "system folder: "},
        {{"--port-driver=" + PathOf("missing.dll"), "empty"},
         "cannot load the port driver library " + PathOf("missing.dll") + ": "},
        {{"--port-driver=" + SystemLibrary(), "empty"},
         "the port driver library " + SystemLibrary() + " exports no DlPortWritePortUchar: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strError);
        // The current folder holds a dlportio.dll: it must not be taken.
        const ProgramRun run = Run(c.arguments, {}, m_dir.Path().string());
        EXPECT_EQ(run.dwExitCode, 2u);
        EXPECT_TRUE(
            run.strErr.starts_with("morvex-cli: cannot open LPT1 for direct I/O: " + c.strError))
            << run.strErr;
        EXPECT_NE(run.strErr.find("(Windows error "), std::string::npos) << run.strErr;
        EXPECT_TRUE(
            run.strErr.ends_with("; run with --simulate to use the simulated programmer "
                                 "board\n"))
            << run.strErr;
        EXPECT_EQ(run.strOut, "");
    }

    // Beside the program it is found.
    std::filesystem::create_directory(PathOf("program"));
    std::filesystem::copy_file(std::filesystem::path(WideText(CliPath())),
                               std::filesystem::path(WideText(PathOf("program\\morvex-cli.exe"))));
    std::filesystem::copy_file(std::filesystem::path(WideText(DriverPath())),
                               std::filesystem::path(WideText(PathOf("program\\dlportio.dll"))));
    const ProgramRun run = RunProgram(PathOf("program\\morvex-cli.exe"), {"empty"});
    EXPECT_EQ(run.dwExitCode, 0u) << run.strErr;
    EXPECT_EQ(run.strOut, "is empty\n");
}

// Names outside the ANSI code page reach their files, as arguments and in the texts.
TEST_F(MorvexCliWindowsTest, FileNamesOutsideTheAnsiCodePage) {
    const std::string strImage = WriteBytes("\xCE\xA9mega-\xC3\xBC.bin", "\x01\x1A\x0A\x02");
    ProgramRun run = Run({"sum", strImage});
    EXPECT_EQ(run.dwExitCode, 0u) << run.strErr;
    EXPECT_EQ(run.strOut,
              ChecksumText(std::vector<BYTE>{0x01, 0x1A, 0x0A, 0x02}) + "  " + strImage + "\n");

    const std::string strRead = PathOf("\xE2\x82\xAC-read.bin");
    run = Run({"--simulate=27C64", "read", strRead});
    EXPECT_EQ(run.dwExitCode, 0u) << run.strErr;
    EXPECT_TRUE(run.strOut.ends_with("Buffer saved\n")) << run.strOut;
    EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(WideText(strRead))), 0x2000u);
}

}  // namespace

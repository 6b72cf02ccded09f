/*
 * Checks CTracePortBackEnd, which wraps a recording back end: each port write and read is passed
 * to the inner back end and logged as one line, W or R, the port in uppercase hex with no leading
 * zeros, then the value as two hex digits. Open names the path and the reason when the trace file
 * cannot be made. A failed write shows up at Close, and a second Close succeeds with nothing left
 * to do.
 */
#include "platform/trace_port_io.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/text_format.h"
#include "tests/support/file_contents.h"
#include "tests/support/recording_port_io.h"

namespace {

class TracePortTest : public ::testing::Test {
  protected:
    CTempDir m_dir;
    // Members are initialized in declaration order, so m_dir already exists when m_path is built
    // from its folder.
    const std::filesystem::path m_path = m_dir.Path() / "port.trace";
    CRecordingPortBackEnd m_inner;
};

TEST_F(TracePortTest, WritesEachAccessInOrderAndPassesItOn) {
    std::string strError;
    auto pTrace = CTracePortBackEnd::Open(m_path.string(), m_inner, strError);
    ASSERT_NE(pTrace, nullptr) << strError;
    // Scripted values are returned in order: 0xCE to the first ReadPort, 0x00 to the second.
    m_inner.ScriptReads({0xCE, 0x00});
    pTrace->WritePort(0x378, 0x05);
    EXPECT_EQ(pTrace->ReadPort(0x37A), 0xCE);
    pTrace->WritePort(0x27A, 0xF0);
    // Port 0x2 is logged as "2" with no padding, while its value 0x00 is logged as "00".
    EXPECT_EQ(pTrace->ReadPort(0x2), 0x00);
    pTrace->WritePort(0xD012, 0x0A);
    ASSERT_TRUE(pTrace->Close(strError)) << strError;
    EXPECT_EQ(ReadWholeFile(m_path), "W 378 05\nR 37A CE\nW 27A F0\nR 2 00\nW D012 0A\n");
    const std::vector<PortAccess> expected = {{'W', 0x378, 0x05},
                                              {'R', 0x37A, 0xCE},
                                              {'W', 0x27A, 0xF0},
                                              {'R', 0x2, 0x00},
                                              {'W', 0xD012, 0x0A}};
    EXPECT_EQ(m_inner.Accesses(), expected);
    EXPECT_TRUE(pTrace->Close(strError)) << "a second close finds nothing left to do";
}

TEST_F(TracePortTest, KeepsEveryLineAcrossManyBufferFlushes) {
    std::string strError;
    auto pTrace = CTracePortBackEnd::Open(m_path.string(), m_inner, strError);
    ASSERT_NE(pTrace, nullptr) << strError;
    m_inner.SetDefaultReading(0x3C);
    std::string strExpected;
    // With 30000 accesses of about nine bytes each, about 270000 bytes are logged. Every seventh
    // access, from access 0, is a read that returns the default 0x3C.
    for (unsigned uAccess = 0; uAccess < 30000; ++uAccess) {
        // The value wraps at 256, so the writes cycle through every byte value.
        const BYTE byValue = static_cast<BYTE>(uAccess);
        if (uAccess % 7 == 0) {
            pTrace->ReadPort(0x37A);
            strExpected += "R 37A 3C\n";
        } else {
            pTrace->WritePort(0x278, byValue);
            strExpected += FormatText("W 278 %02X\n", byValue);
        }
    }
    ASSERT_TRUE(pTrace->Close(strError)) << strError;
    EXPECT_EQ(ReadWholeFile(m_path), strExpected);
}

TEST_F(TracePortTest, FileThatCannotBeCreatedIsNamedWithTheReason) {
    const std::string strDirectory = m_dir.Path().string();
    // A link where the trace goes is not followed, whatever it points at.
    const std::string strLink = (m_dir.Path() / "link.trace").string();
    std::ofstream(m_dir.Path() / "victim") << "keep me";
    // The link points at a file that exists, so a trace written through it would overwrite victim;
    // the last check shows victim unchanged.
    std::filesystem::create_symlink("victim", strLink);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {strDirectory, "cannot create trace file " + strDirectory + ": Is a directory"},
        {strLink, "cannot create trace file " + strLink +
                      ": it is a symbolic link, and the trace is not written through one"},
        {"/nonexistent-dir/t.trace",
         "cannot create trace file /nonexistent-dir/t.trace: No such file or directory"},
    };
    for (const auto& [strPath, strMessage] : cases) {
        std::string strError;
        EXPECT_EQ(CTracePortBackEnd::Open(strPath, m_inner, strError), nullptr) << strPath;
        EXPECT_EQ(strError, strMessage);
    }
    EXPECT_EQ(ReadWholeFile((m_dir.Path() / "victim").string()), "keep me");
}

TEST_F(TracePortTest, WriteFailureIsReportedAtClose) {
    std::string strError;
    // /dev/full opens, but every write to it fails with ENOSPC, so Open succeeds and the failure
    // is expected only at Close.
    auto pTrace = CTracePortBackEnd::Open("/dev/full", m_inner, strError);
    ASSERT_NE(pTrace, nullptr) << strError;
    pTrace->WritePort(0x378, 7);
    EXPECT_EQ(m_inner.Accesses().size(), 1u) << "the port access itself still happens";
    EXPECT_FALSE(pTrace->Close(strError));
    EXPECT_EQ(strError, "cannot write trace file /dev/full: No space left on device");
}

}  // namespace

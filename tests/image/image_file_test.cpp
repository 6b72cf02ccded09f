#include "image/image_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <thread>
#include <vector>

#include "image/image_buffer.h"
#include "tests/support/byte_pattern.h"
#include "tests/support/file_contents.h"
#include "tests/support/image_buffer_fixture.h"
#include "tests/support/image_contents.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace {

using Events = std::vector<std::string>;

class ImageFileTest : public CImageBufferTest {
  protected:
    void SetUp() override {
        CImageBufferTest::SetUp();
        g_strImagePath = "former.bin";
    }
    void TearDown() override {
        CImageBufferTest::TearDown();
        g_strImagePath.clear();
    }
    std::string WriteFile(const std::string& strName, const std::vector<BYTE>& bytes) {
        const std::string strPath = m_strDir + "/" + strName;
        std::ofstream(strPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return strPath;
    }

    CTempDir m_tempDir;
    const std::string m_strDir = m_tempDir.Path().string();
    CRecordingHost m_host;
};

TEST_F(ImageFileTest, LoadsFilesOfUpTo64KiB) {
    const struct {
        std::size_t nBytes;
        DWORD dwLastOffset;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {65535, 0xFFFE}, {65536, 0xFFFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nBytes);
        FillImage(BytePattern(0x10000, 0x55));
        const std::vector<BYTE> bytes = BytePattern(c.nBytes, 3);
        const std::string strPath = WriteFile("image.bin", bytes);
        m_host.Clear();

        EXPECT_EQ(LoadImageFile(strPath, m_host, &m_host), ImageOpenResult::Loaded);

        EXPECT_EQ(g_dwLastOffset, c.dwLastOffset);
        EXPECT_EQ(g_strImagePath, strPath);
        EXPECT_EQ(ImageBytes(c.nBytes), bytes);
        if (c.nBytes < 0x10000) {
            EXPECT_EQ(ImageBytes(c.nBytes + 1).back(), BytePattern(0x10000, 0x55)[c.nBytes])
                << "bytes beyond the file keep their old values";
        }
        EXPECT_EQ(m_host.Events(), (Events{"wait on", "wait off",
                                           "SetStatusText: " + std::to_string(c.nBytes) + " bytes",
                                           "SetInfoText: " + strPath}));
    }
}

TEST_F(ImageFileTest, RefusedOpensLeaveImageAndPathAsTheyWere) {
    FillImage(BytePattern(100, 9));
    const std::string strTooLong = WriteFile("big.bin", BytePattern(65537, 1));
    const std::string strMissing = m_strDir + "/missing.bin";
    const struct {
        std::string strPath;
        std::string strMessage;
    } cases[] = {
        {strTooLong, "-> " + strTooLong + " \ngreater 64KB \n(65537 Bytes)"},
        {strMissing, "Fehler-> " + strMissing + " kann nicht geöffnet werden!"},
        // A directory opens as a stream on Linux, but there is nothing to read.
        {m_strDir, "Fehler-> " + m_strDir + " kann nicht geöffnet werden!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strPath);
        m_host.Clear();
        EXPECT_EQ(LoadImageFile(c.strPath, m_host, &m_host), ImageOpenResult::Failed);
        EXPECT_EQ(m_host.Events(), Events{"box: " + c.strMessage});
        EXPECT_EQ(g_strImagePath, "former.bin");
        EXPECT_EQ(g_dwLastOffset, 99u);
        EXPECT_EQ(ImageBytes(100), BytePattern(100, 9));
    }
}

TEST_F(ImageFileTest, FailedLockFailsTheWholeOpen) {
    FillImage(BytePattern(100, 9));
    const std::string strPath = WriteFile("image.bin", BytePattern(10, 1));
    SetGlobalLockFails(true);
    EXPECT_EQ(LoadImageFile(strPath, m_host, &m_host), ImageOpenResult::Failed);
    EXPECT_EQ(m_host.Events(), Events{"box: bufferaccess failed..!"});
    EXPECT_EQ(g_strImagePath, "former.bin");
    EXPECT_EQ(g_dwLastOffset, 99u);
}

TEST_F(ImageFileTest, EmptyPathAndMissingFormAreHandedBack) {
    EXPECT_EQ(LoadImageFile("", m_host, &m_host), ImageOpenResult::PathEmpty);
    EXPECT_EQ(g_strImagePath, "");
    EXPECT_TRUE(m_host.Events().empty());

    const std::string strPath = WriteFile("image.bin", BytePattern(10, 1));
    EXPECT_EQ(LoadImageFile(strPath, m_host, nullptr), ImageOpenResult::Loaded);
    EXPECT_EQ(m_host.Events(), (Events{"wait on", "wait off"}));
    EXPECT_EQ(g_dwLastOffset, 9u);
}

TEST_F(ImageFileTest, PathsLongerThan500CharactersAppearWhole) {
    std::string strDir = m_strDir;
    for (int i = 0; i < 6; ++i) {
        strDir += "/" + std::string(90, static_cast<char>('a' + i));
        ASSERT_EQ(::mkdir(strDir.c_str(), 0700), 0);
    }
    const std::string strPath = strDir + "/image\xE9.bin";
    ASSERT_GT(strPath.size(), 500u);
    EXPECT_EQ(LoadImageFile(strPath, m_host, &m_host), ImageOpenResult::Failed);
    EXPECT_EQ(m_host.Events(), Events{"box: Fehler-> " + strPath + " kann nicht geöffnet werden!"});

    WriteFile(strPath.substr(m_strDir.size() + 1), BytePattern(20, 1));
    m_host.Clear();
    EXPECT_EQ(LoadImageFile(strPath, m_host, &m_host), ImageOpenResult::Loaded);
    EXPECT_EQ(m_host.Events().back(), "SetInfoText: " + strPath);
}

TEST_F(ImageFileTest, SaveWritesTheImageAndShowsTheOpenedPath) {
    FillImage(BytePattern(32768, 5));
    const std::string strPath = m_strDir + "/saved.bin";
    EXPECT_TRUE(SaveImageFile(strPath, m_host, &m_host));
    EXPECT_EQ(ReadFileBytes(strPath), BytePattern(32768, 5));
    EXPECT_EQ(m_host.Events(), (Events{"wait on", "SetStatusText: Buffer saved",
                                       "SetInfoText: former.bin", "wait off"}));
    EXPECT_EQ(g_strImagePath, "former.bin") << "a save does not change the image path";
}

TEST_F(ImageFileTest, SaveRefusals) {
    const struct {
        const char* pszCase;
        DWORD dwLastOffset;
        bool bLockFails;
        std::string strPath;
        std::string strMessage;
    } cases[] = {
        {"one-byte image", 0, false, m_strDir + "/x.bin", "empty buffer --> nothings do write!"},
        {"lock fails", 10, true, m_strDir + "/x.bin", "error-buffer-saving  --> no buffer-access!"},
        {"no such folder", 10, false, m_strDir + "/no/x.bin", "error found: can not save!"},
        {"a directory", 10, false, m_strDir, "error found: can not save!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        m_host.Clear();
        g_dwLastOffset = c.dwLastOffset;
        SetGlobalLockFails(c.bLockFails);
        EXPECT_FALSE(SaveImageFile(c.strPath, m_host, &m_host));
        SetGlobalLockFails(false);
        EXPECT_EQ(m_host.Events(), Events{"box: " + c.strMessage});
        EXPECT_EQ(GlobalLockCount(g_hImage), 0);
    }
}

TEST_F(ImageFileTest, SaveToAFullDiskIsAFailure) {
    // 16 bytes fail only at the flush, 64 KiB already while the bytes are put.
    for (const std::size_t nBytes : {std::size_t{16}, std::size_t{0x10000}}) {
        SCOPED_TRACE(nBytes);
        FillImage(BytePattern(nBytes, 1));
        m_host.Clear();
        EXPECT_FALSE(SaveImageFile("/dev/full", m_host, &m_host));
        EXPECT_EQ(m_host.Events(),
                  (Events{"wait on", "beep", "wait off", "box: error by saving!"}));
    }
}

// A save that fails half way (here at the file size limit) leaves the former file as it
// was and no new file beside it.
TEST_F(ImageFileTest, SaveThatFailsHalfWayKeepsTheFormerFile) {
    const std::string strPath = WriteFile("kept.bin", BytePattern(300, 2));
    FillImage(BytePattern(0x10000, 3));
    struct rlimit former {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &former), 0);
    struct rlimit limited = former;
    limited.rlim_cur = 4096;
    const auto formerHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool bSaved = SaveImageFile(strPath, m_host, &m_host);
    ::setrlimit(RLIMIT_FSIZE, &former);
    std::signal(SIGXFSZ, formerHandler);

    EXPECT_FALSE(bSaved);
    EXPECT_EQ(m_host.Events(), (Events{"wait on", "beep", "wait off", "box: error by saving!"}));
    EXPECT_EQ(ReadFileBytes(strPath), BytePattern(300, 2));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_strDir), {}), 1)
        << "the new file is gone";
}

// The replacement keeps the file's permissions, and a link is written through to its target.
TEST_F(ImageFileTest, SaveKeepsPermissionsAndWritesALinksTarget) {
    const std::string strTarget = WriteFile("target.bin", BytePattern(10, 1));
    ASSERT_EQ(::chmod(strTarget.c_str(), 0640), 0);
    const std::string strLink = m_strDir + "/link.bin";
    std::filesystem::create_symlink("target.bin", strLink);
    FillImage(BytePattern(100, 4));

    EXPECT_TRUE(SaveImageFile(strLink, m_host, &m_host));
    EXPECT_TRUE(std::filesystem::is_symlink(strLink));
    EXPECT_EQ(ReadFileBytes(strTarget), BytePattern(100, 4));
    struct stat status {};
    ASSERT_EQ(::stat(strTarget.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A FIFO has no length: the open reads what its writer sent and does not wait for another.
TEST_F(ImageFileTest, LoadsFromAFifoWhoseWriterHasFinished) {
    const std::string strFifo = m_strDir + "/fifo";
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    std::thread writer([&strFifo] {
        std::ofstream(strFifo, std::ios::binary) << "\x01\x02\x03";
    });
    EXPECT_EQ(LoadImageFile(strFifo, m_host, &m_host), ImageOpenResult::Loaded);
    writer.join();
    EXPECT_EQ(g_dwLastOffset, 2u);
    EXPECT_EQ(ImageBytes(3), (std::vector<BYTE>{1, 2, 3}));
}

}  // namespace

/*
 * Exercises loading and saving the image through real files in a temporary directory: raw
 * binaries, Intel HEX and S-record files, FIFOs, /dev/full, symbolic links and a file size limit.
 * LoadImageFile and SaveImageFile are the desktop path, which tells everything through the host as
 * boxes, a wait cursor and status texts. LoadImageFileAs, SaveImageFileAs and ReadImageFile take
 * options, return an outcome and leave the reason in a string for the caller. Tests start from a
 * known image fill and the path "former.bin", so a refusal can be shown to leave the buffer,
 * g_dwLastOffset and g_strImagePath untouched.
 */
#include "image/image_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "image/image_buffer.h"
#include "image/intel_hex.h"
#include "image/s_record.h"
#include "tests/image/held_image.h"
#include "tests/support/byte_pattern.h"
#include "tests/support/file_contents.h"
#include "tests/support/image_buffer_fixture.h"
#include "tests/support/image_contents.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace {

using Events = std::vector<std::string>;

// A test image with a gap: its second quarter erased, as code leaves part of a chip free.
std::vector<BYTE> ImageWithGap(std::size_t nBytes) {
    std::vector<BYTE> image = BytePattern(nBytes, 1);
    // The erased quarter runs from nBytes / 4 to nBytes / 2, for example bytes 2048 to 4095 of
    // 8192; a one-byte image has none.
    std::fill(image.begin() + static_cast<long>(nBytes / 4),
              image.begin() + static_cast<long>(nBytes / 2), 0xFF);
    return image;
}

// The image as a file of the format, whose records leave out the runs of 16 erased bytes
// (an assembler writes no records there); the S-records also lose their count record,
// which would no longer match.
std::string FileText(ImageFormat format, const std::vector<BYTE>& image) {
    if (format == ImageFormat::Raw) {
        return std::string(image.begin(), image.end());
    }
    const bool bHex = format == ImageFormat::IntelHex;
    std::istringstream lines(bHex ? FormatIntelHex(image) : FormatSRecord(image));
    const std::string strErased(32, 'F');
    std::string strText;
    for (std::string strLine; std::getline(lines, strLine);) {
        // A line is dropped only when it carries 16 data bytes, all 0xFF: 43 characters with the
        // data from index 9 for Intel HEX, 42 from index 8 for S-records. A shorter run, such as
        // bytes 4 to 7 of a 16-byte image, stays inside its record.
        const bool bErased =
            strLine.size() == (bHex ? 43u : 42u) && strLine.substr(bHex ? 9 : 8, 32) == strErased;
        if (!bErased && !strLine.starts_with("S5")) {
            strText += strLine + "\n";
        }
    }
    return strText;
}

ImageFileOptions WithFormat(std::optional<ImageFormat> format) {
    ImageFileOptions options;
    options.format = format;
    return options;
}

// The console's --fill: the gaps of a file hold byGap.
ImageFileOptions FilledWith(BYTE byGap) {
    ImageFileOptions options;
    options.byGap = byGap;
    return options;
}

// The console's options: the bytes placed, and the chip's last address.
ImageFileOptions Placed(const ImagePlacement& placement, DWORD dwLastAddress = 0xFFFF) {
    ImageFileOptions options;
    options.bDashIsStandardStream = true;
    options.placement = placement;
    options.dwLastAddress = dwLastAddress;
    return options;
}

class ImageFileTest : public CImageBufferTest {
  protected:
    void SetUp() override {
        CImageBufferTest::SetUp();
        // A path that a load must replace and a refusal must keep.
        g_strImagePath = "former.bin";
    }
    void TearDown() override {
        CImageBufferTest::TearDown();
        g_strImagePath.clear();
    }
    std::string WriteText(const std::string& strName, const std::string& strText) {
        const std::string strPath = m_strDir + "/" + strName;
        // Binary mode, so CR LF and bytes such as 0x1A reach the file unchanged.
        std::ofstream(strPath, std::ios::binary) << strText;
        return strPath;
    }
    std::string WriteFile(const std::string& strName, const std::vector<BYTE>& bytes) {
        const std::string strPath = m_strDir + "/" + strName;
        std::ofstream(strPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return strPath;
    }

    CTempDir m_tempDir;
    // Declared after m_tempDir, so the directory exists when its path is taken; members are built
    // in declaration order.
    const std::string m_strDir = m_tempDir.Path().string();
    CRecordingHost m_host;
    ImageFileContents m_contents;
};

TEST_F(ImageFileTest, LoadsFilesOfUpTo64KiB) {
    const struct {
        std::size_t nBytes;
        DWORD dwLastOffset;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {65535, 0xFFFE}, {65536, 0xFFFF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nBytes);
        // A different 64 KiB pattern first, so the test can see what the load leaves beyond the
        // file.
        FillImage(BytePattern(0x10000, 0x55));
        const std::vector<BYTE> bytes = BytePattern(c.nBytes, 3);
        const std::string strPath = WriteFile("image.bin", bytes);
        m_host.Clear();

        EXPECT_EQ(LoadImageFile(strPath, m_host, &m_host), ImageOpenResult::Loaded);

        // The last offset is the size minus one, but 0 for both the empty and the one-byte file.
        EXPECT_EQ(g_dwLastOffset, c.dwLastOffset);
        EXPECT_EQ(g_strImagePath, strPath);
        EXPECT_EQ(ImageBytes(c.nBytes), bytes);
        if (c.nBytes < 0x10000) {
            EXPECT_EQ(ImageBytes(c.nBytes + 1).back(), BytePattern(0x10000, 0x55)[c.nBytes])
                << "bytes beyond the file keep their old values";
        }
        // The wait cursor goes on and off around the read, then the status gets the byte count and
        // the info field the path.
        EXPECT_EQ(m_host.Events(), (Events{"wait on", "wait off",
                                           "SetStatusText: " + std::to_string(c.nBytes) + " bytes",
                                           "SetInfoText: " + strPath}));
    }
}

TEST_F(ImageFileTest, RefusedOpensLeaveImageAndPathAsTheyWere) {
    FillImage(BytePattern(100, 9));
    // 65537 bytes, one past the 64 KiB limit.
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
        // 99 is the last offset of the 100-byte fill.
        EXPECT_EQ(g_dwLastOffset, 99u);
        EXPECT_EQ(ImageBytes(100), BytePattern(100, 9));
    }
}

TEST_F(ImageFileTest, FailedLockFailsTheWholeOpen) {
    FillImage(BytePattern(100, 9));
    const std::string strPath = WriteFile("image.bin", BytePattern(10, 1));
    SetBlockLockFails(true);
    EXPECT_EQ(LoadImageFile(strPath, m_host, &m_host), ImageOpenResult::Failed);
    // A lock that fails after the read refuses the whole open.
    EXPECT_EQ(m_host.Events(), Events{"box: bufferaccess failed..!"});
    EXPECT_EQ(g_strImagePath, "former.bin");
    EXPECT_EQ(g_dwLastOffset, 99u);
}

TEST_F(ImageFileTest, EmptyPathAndMissingFormAreHandedBack) {
    // An empty path comes back as PathEmpty with no box and nothing set.
    EXPECT_EQ(LoadImageFile("", m_host, &m_host), ImageOpenResult::PathEmpty);
    EXPECT_EQ(g_strImagePath, "");
    EXPECT_TRUE(m_host.Events().empty());

    const std::string strPath = WriteFile("image.bin", BytePattern(10, 1));
    // With no form the load still happens; only the wait events are sent, not the status and info
    // texts.
    EXPECT_EQ(LoadImageFile(strPath, m_host, nullptr), ImageOpenResult::Loaded);
    EXPECT_EQ(m_host.Events(), (Events{"wait on", "wait off"}));
    EXPECT_EQ(g_dwLastOffset, 9u);
}

TEST_F(ImageFileTest, PathsLongerThan500CharactersAppearWhole) {
    std::string strDir = m_strDir;
    for (int i = 0; i < 6; ++i) {
        // Six levels of 90-character names take the path past 500 characters; the last name holds
        // byte 0xE9, which is not valid UTF-8, so the path must pass through as bytes.
        strDir += "/" + std::string(90, static_cast<char>('a' + i));
        ASSERT_EQ(::mkdir(strDir.c_str(), 0700), 0);
    }
    const std::string strPath = strDir + "/image\xE9.bin";
    ASSERT_GT(strPath.size(), 500u);
    EXPECT_EQ(LoadImageFile(strPath, m_host, &m_host), ImageOpenResult::Failed);
    EXPECT_EQ(m_host.Events(), Events{"box: Fehler-> " + strPath + " kann nicht geöffnet werden!"});

    // WriteFile takes a name relative to m_strDir, hence the cut after its slash.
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
    // The info field shows g_strImagePath, not the path just written.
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
    // A last offset of 0 counts as an empty image, so a one-byte image is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        m_host.Clear();
        g_dwLastOffset = c.dwLastOffset;
        SetBlockLockFails(c.bLockFails);
        EXPECT_FALSE(SaveImageFile(c.strPath, m_host, &m_host));
        SetBlockLockFails(false);
        EXPECT_EQ(m_host.Events(), Events{"box: " + c.strMessage});
        // No lock is left on the block after any refusal, even when the lock itself failed.
        EXPECT_EQ(BlockLockCount(g_hImage), 0);
    }
}

TEST_F(ImageFileTest, SaveToAFullDiskIsAFailure) {
    // 16 bytes fail only at the flush, 64 KiB already while the bytes are put.
    for (const std::size_t nBytes : {std::size_t{16}, std::size_t{0x10000}}) {
        SCOPED_TRACE(nBytes);
        FillImage(BytePattern(nBytes, 1));
        m_host.Clear();
        // /dev/full opens but fails every write with no space; the beep comes before the wait
        // cursor goes off, and the box after it.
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
    // The old limit is kept so it can be put back.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &former), 0);
    struct rlimit limited = former;
    limited.rlim_cur = 4096;
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignored, it
    // makes the write fail with an error instead.
    const auto formerHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool bSaved = SaveImageFile(strPath, m_host, &m_host);
    ::setrlimit(RLIMIT_FSIZE, &former);
    std::signal(SIGXFSZ, formerHandler);

    EXPECT_FALSE(bSaved);
    EXPECT_EQ(m_host.Events(), (Events{"wait on", "beep", "wait off", "box: error by saving!"}));
    EXPECT_EQ(ReadFileBytes(strPath), BytePattern(300, 2));
    // Only kept.bin remains, so the save's new file was removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_strDir), {}), 1)
        << "the new file is gone";
}

// The replacement keeps the file's permissions, and a link is written through to its target.
TEST_F(ImageFileTest, SaveKeepsPermissionsAndWritesALinksTarget) {
    const std::string strTarget = WriteFile("target.bin", BytePattern(10, 1));
    ASSERT_EQ(::chmod(strTarget.c_str(), 0640), 0);
    const std::string strLink = m_strDir + "/link.bin";
    // A relative link target, resolved against the directory holding the link.
    std::filesystem::create_symlink("target.bin", strLink);
    FillImage(BytePattern(100, 4));

    EXPECT_TRUE(SaveImageFile(strLink, m_host, &m_host));
    EXPECT_TRUE(std::filesystem::is_symlink(strLink));
    EXPECT_EQ(ReadFileBytes(strTarget), BytePattern(100, 4));
    struct stat status {};
    ASSERT_EQ(::stat(strTarget.c_str(), &status), 0);
    // Only the permission bits are compared.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A FIFO has no length: the open reads what its writer sent and does not wait for another.
TEST_F(ImageFileTest, LoadsFromAFifoWhoseWriterHasFinished) {
    const std::string strFifo = m_strDir + "/fifo";
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer runs on its own
    // thread while LoadImageFile reads; it is joined after the load.
    std::thread writer([&strFifo] { std::ofstream(strFifo, std::ios::binary) << "\x01\x02\x03"; });
    EXPECT_EQ(LoadImageFile(strFifo, m_host, &m_host), ImageOpenResult::Loaded);
    writer.join();
    // Three bytes read, so the last offset is 2.
    EXPECT_EQ(g_dwLastOffset, 2u);
    EXPECT_EQ(ImageBytes(3), (std::vector<BYTE>{1, 2, 3}));
}

// Each format, known by its extension, fills the image with 0xFF in the gaps; saved under
// its extension it gives the whole image back in that format.
TEST_F(ImageFileTest, EveryFormatRoundTripsThroughTheImage) {
    const struct {
        ImageFormat format;
        const char* pszExtension;
    } formats[] = {{ImageFormat::Raw, ".bin"},
                   {ImageFormat::IntelHex, ".hex"},
                   {ImageFormat::SRecord, ".s19"}};
    for (const auto& f : formats) {
        // 1 has no gap and counts as empty; 16 has its gap inside one record; in 8192 and 65536
        // the gap spans whole records that the file leaves out.
        for (const std::size_t nBytes : {1, 16, 8192, 65536}) {
            SCOPED_TRACE(std::string(f.pszExtension) + " " + std::to_string(nBytes));
            const std::vector<BYTE> image = ImageWithGap(nBytes);
            const std::string strPath =
                WriteText(std::string("in") + f.pszExtension, FileText(f.format, image));
            ImageFileContents contents;
            std::string strError;
            // The format comes from the file alone, with default options; the placed bytes make
            // the image with 0xFF in the gaps.
            ASSERT_TRUE(ReadImageFile(strPath, {}, contents, strError)) << strError;
            EXPECT_EQ(contents.format, f.format);
            EXPECT_EQ(ImageOf(contents.placedBytes), image);

            m_host.Clear();
            ASSERT_EQ(LoadImageFileAs(strPath, {}, m_host, &m_host, contents, strError),
                      ImageOpenResult::Loaded)
                << strError;
            EXPECT_EQ(m_host.Events(),
                      (Events{"wait on", "wait off",
                              "SetStatusText: " + std::to_string(nBytes) + " bytes",
                              "SetInfoText: " + strPath}));
            EXPECT_EQ(ImageBytes(nBytes), image);
            EXPECT_EQ(g_dwLastOffset, nBytes - 1);
            if (nBytes == 1) {
                continue;  // a one-byte image counts as empty: there is nothing to save
            }
            const std::string strOut = m_strDir + "/out" + f.pszExtension;
            ASSERT_TRUE(SaveImageFileAs(strOut, {}, m_host, &m_host, strError)) << strError;
            const std::string strSaved = ReadWholeFile(strOut);
            // A save writes every record, erased ones and the S5 count included, so the expected
            // text is the formatter's full output and not the trimmed input; for a raw file
            // FileText is just the bytes.
            EXPECT_EQ(strSaved, f.format == ImageFormat::IntelHex  ? FormatIntelHex(image)
                                : f.format == ImageFormat::SRecord ? FormatSRecord(image)
                                                                   : FileText(f.format, image));
        }
    }
}

TEST_F(ImageFileTest, ANamedFormatWinsOverContentsAndExtension) {
    const std::string strHex = FormatIntelHex(BytePattern(20, 3));
    const std::string strPath = WriteText("image.hex", strHex);
    std::string strError;
    ImageFileContents contents;
    // Raw named for a .hex file: the record text itself is loaded byte for byte.
    ASSERT_EQ(
        LoadImageFileAs(strPath, WithFormat(ImageFormat::Raw), m_host, &m_host, contents, strError),
        ImageOpenResult::Loaded);
    EXPECT_EQ(ImageBytes(strHex.size()), std::vector<BYTE>(strHex.begin(), strHex.end()));

    FillImage(BytePattern(20, 3));
    const std::string strOut = m_strDir + "/out.bin";
    // S-records named for a .bin name: the output follows the named format, not the extension.
    ASSERT_TRUE(
        SaveImageFileAs(strOut, WithFormat(ImageFormat::SRecord), m_host, &m_host, strError));
    EXPECT_EQ(ReadWholeFile(strOut), FormatSRecord(BytePattern(20, 3)));
}

// A damaged record file is refused whole, the telling left to the program: the console
// names the file, the line and, where a byte's place is wrong, the address; the desktop
// program shows the box of a file that cannot be opened with the line and the fault below.
TEST_F(ImageFileTest, DamagedRecordFilesAreRefusedWithTheirLineAndAddress) {
    FillImage(BytePattern(100, 9));
    const struct {
        const char* pszName;
        std::string strContents;
        std::optional<ImageFormat> format;
        const char* pszError;
    } cases[] = {
        {"checksum.hex", ":0100000055AA\n:0100010055AB\n:00000001FF\n", std::nullopt,
         "line 2: bad checksum 0xAB, expected 0xA9"},
        {"clash.s19", "S104000055A6\nS10400006695\nS9030000FC\n", std::nullopt,
         "line 2, address 0x0000: byte 0x66 differs from 0x55 of an earlier record"},
        {"record text.txt", "\xEF\xBB\xBFS104000055A6\r\nS1040000\r\n", std::nullopt,
         "line 2: record too short"},
        {"binary.bin", BytePatternText(300, 1), ImageFormat::IntelHex,
         "line 1: line does not start with ':'"},
    };
    // The .txt file is found to hold records by its contents despite its UTF-8 byte order mark and
    // CR LF; the .bin file is forced to Intel HEX and fails on its first line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string strPath = WriteText(c.pszName, c.strContents);
        m_host.Clear();
        std::string strError;
        ImageFileContents contents;
        // Damaged: no box, only the wait cursor, and the fault left in strError.
        EXPECT_EQ(
            LoadImageFileAs(strPath, WithFormat(c.format), m_host, &m_host, contents, strError),
            ImageOpenResult::Damaged);
        EXPECT_EQ(strError, c.pszError);
        EXPECT_EQ(m_host.Events(), (Events{"wait on", "wait off"}));
        EXPECT_EQ(g_strImagePath, "former.bin");
        EXPECT_EQ(g_dwLastOffset, 99u);
        EXPECT_EQ(ImageBytes(100), BytePattern(100, 9));
        std::string strReadError;
        EXPECT_FALSE(ReadImageFile(strPath, WithFormat(c.format), contents, strReadError));
        // ReadImageFile puts the path and ": " before the same text.
        EXPECT_EQ(strReadError, strPath + ": " + c.pszError);
        if (c.format) {
            continue;  // the desktop program names no format
        }
        m_host.Clear();
        // The desktop LoadImageFile turns damage into Failed and its usual cannot-open box, with
        // the fault on the next line.
        EXPECT_EQ(LoadImageFile(strPath, m_host, &m_host), ImageOpenResult::Failed);
        EXPECT_EQ(m_host.Events(), (Events{"wait on", "wait off",
                                           "box: Fehler-> " + strPath +
                                               " kann nicht geöffnet werden!\n" + c.pszError}));
        EXPECT_EQ(g_strImagePath, "former.bin");
        EXPECT_EQ(g_dwLastOffset, 99u);
    }
}

// After the fixed text of the message box, the path and the operating system's reason.
TEST_F(ImageFileTest, FailuresAlsoSayThePathAndTheReason) {
    FillImage(BytePattern(100, 9));
    const std::string strMissing = m_strDir + "/missing.hex";
    // 70000 bytes, over the 65536-byte limit.
    const std::string strBig = WriteFile("big", BytePattern(70000, 1));
    const struct {
        const char* pszCase;
        // run returns true only for a load or save that succeeded; every case must fail.
        std::function<bool(std::string&)> run;
        Events events;
        std::string strError;
    } cases[] = {
        {"missing file",
         [&](std::string& strError) {
             return LoadImageFileAs(strMissing, {}, m_host, &m_host, m_contents, strError) ==
                    ImageOpenResult::Loaded;
         },
         {"box: Fehler-> " + strMissing + " kann nicht geöffnet werden!"},
         "cannot open " + strMissing + ": No such file or directory"},
        {"a directory",
         [&](std::string& strError) {
             return LoadImageFileAs(m_strDir, {}, m_host, &m_host, m_contents, strError) ==
                    ImageOpenResult::Loaded;
         },
         {"box: Fehler-> " + m_strDir + " kann nicht geöffnet werden!"},
         "cannot open " + m_strDir + ": Is a directory"},
        {"raw file over 64 KiB, found so by its contents",
         [&](std::string& strError) {
             return LoadImageFileAs(strBig, {}, m_host, &m_host, m_contents, strError) ==
                    ImageOpenResult::Loaded;
         },
         {"wait on", "wait off", "box: -> " + strBig + " \ngreater 64KB \n(70000 Bytes)"},
         ""},
        {"no such folder",
         [&](std::string& strError) {
             return SaveImageFileAs(m_strDir + "/no/x.hex", {}, m_host, &m_host, strError);
         },
         {"box: error found: can not save!"},
         "cannot create " + m_strDir + "/no/x.hex: No such file or directory"},
        {"full disk",
         [&](std::string& strError) {
             return SaveImageFileAs("/dev/full", WithFormat(ImageFormat::IntelHex), m_host, &m_host,
                                    strError);
         },
         {"wait on", "beep", "wait off", "box: error by saving!"},
         "cannot write /dev/full: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        m_host.Clear();
        std::string strError;
        EXPECT_FALSE(c.run(strError));
        EXPECT_EQ(m_host.Events(), c.events);
        EXPECT_EQ(strError, c.strError);
        EXPECT_EQ(g_dwLastOffset, 99u);
    }
    std::string strError;
    // ReadImageFile names the size and the limit in its message.
    EXPECT_FALSE(ReadImageFile(strBig, {}, m_contents, strError));
    EXPECT_EQ(strError, strBig + " holds 70000 bytes, more than an image of 65536");
}

// Files as the cross toolchains write them, read with the options a console user gives:
// the image that results from 0 on (gaps erased) with the warnings, or why it is refused.
TEST_F(ImageFileTest, FilesAsRealToolchainsWriteThem) {
    // Also used as "hex text.bin", where the .bin name makes the record text load as plain bytes.
    const std::string strHexText = ":0100000055AA\n:00000001FF\n";
    const struct {
        const char* pszName;
        std::string strContents;
        ImageFileOptions options;
        ImageOpenResult result;
        std::vector<BYTE> image;
        std::vector<std::string> warnings;
    } cases[] = {
        {"bom.hex",
         "\xEF\xBB\xBF:02000000556643\r\n:00000001FF\r\n",
         {},
         ImageOpenResult::Loaded,
         {0x55, 0x66},
         {}},
        {"cpm.ihx",
         ":02000000556643\r\n:00000001FF\r\n" + std::string(100, '\x1A'),
         {},
         ImageOpenResult::Loaded,
         {0x55, 0x66},
         {"line 3: the 100 bytes after the end-of-file record ignored"}},
        {"mixed.hex",
         ":0100000055AA\r:01000200EE0F \r\n\n:00000001ff\t\n",
         {},
         ImageOpenResult::Loaded,
         {0x55, 0xFF, 0xEE},
         {}},
        {"no-end.s19",
         "S104000055A6\nS5030001FB\n",
         {},
         ImageOpenResult::Loaded,
         {0x55},
         {"no end record: read to the last line"}},
        {"no-count.s28",
         "S0060000686472BB\nS104000055A6\nS9030000FC\n",
         {},
         ImageOpenResult::Loaded,
         {0x55},
         {"no count record (S5 or S6)"}},
        {"s2s3.s37",
         "S20602000055AAF8\nS3070001FFFE1122C7\nS5030002FA\nS9030000FC\n",
         Placed({-0x1FFFE, 1, 0}),
         ImageOpenResult::Loaded,
         {0x11, 0x22, 0x55, 0xAA},
         {}},
        {"optionrom.hex",
         ":02000002C80034\n:0100000055AA\n:02000004000CEE\n:01800100EE90\n"
         ":00000001FF\n",
         Placed({-0xC8000, 1, 0}),
         ImageOpenResult::Loaded,
         {0x55, 0xEE},
         {}},
        // The console's --fill: the gap takes its byte, below the lowest address is erased.
        {"gap.hex",
         ":0100020055A8\n:01000400EE0D\n:00000001FF\n",
         FilledWith(0x00),
         ImageOpenResult::Loaded,
         {0xFF, 0xFF, 0x55, 0x00, 0xEE},
         {}},
        {"hex text.bin",
         strHexText,
         {},
         ImageOpenResult::Loaded,
         std::vector<BYTE>(strHexText.begin(), strHexText.end()),
         {}},
        {"high.hex",
         ":02000004000CEE\n:0100000055AA\n:00000001FF\n",
         {},
         ImageOpenResult::Outside,
         {},
         {}},
        {"below.hex", strHexText, Placed({-1, 1, 0}), ImageOpenResult::Outside, {}, {}},
        {"rom6502.hex",
         ":01E0000055CA\n:00000001FF\n",
         Placed({}, 0x1FFF),
         ImageOpenResult::Outside,
         {},
         {}},
    };
    // Warnings never refuse a load. Outside comes from data above the chip's last address or
    // placed below 0, and it shows only the wait events, leaving the telling to the caller. In
    // gap.hex the fill 0x00 goes into the hole at 3, while 0 and 1, below the lowest address, stay
    // 0xFF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        FillImage(BytePattern(100, 9));
        g_strImagePath = "former.bin";
        const std::string strPath = WriteText(c.pszName, c.strContents);
        m_host.Clear();
        std::string strError;
        ImageFileContents contents;
        // No form is passed, so a load sends no status or info text.
        ASSERT_EQ(LoadImageFileAs(strPath, c.options, m_host, nullptr, contents, strError),
                  c.result)
            << strError;
        EXPECT_EQ(contents.warnings, c.warnings);
        if (c.result != ImageOpenResult::Loaded) {
            EXPECT_EQ(m_host.Events(), (Events{"wait on", "wait off"})) << "nothing told yet";
            EXPECT_EQ(g_strImagePath, "former.bin");
            EXPECT_EQ(g_dwLastOffset, 99u);
            continue;
        }
        EXPECT_EQ(g_strImagePath, strPath);
        // The image runs from 0 to the highest placed byte, so the last offset is its length minus
        // one.
        ASSERT_EQ(g_dwLastOffset + 1, c.image.size());
        EXPECT_EQ(ImageBytes(c.image.size()), c.image);
    }
}

// A stream has no length to test beforehand: it is read to one byte past the limit, and a
// longer one is refused with the text of a file of its length, never cut.
TEST_F(ImageFileTest, RawStreamsAreBoundedLikeFiles) {
    // 65536 bytes load whole; 65537 and 70000 are refused whether the format is found by contents
    // or named Raw, and the box gives the full length. With the placement options, 0x20000
    // streamed bytes load as 65536.
    const struct {
        const char* pszName;
        std::size_t nBytes;
        ImageFileOptions options;
        Events events;
    } cases[] = {
        {"pipe.bin", 65536, {}, {"wait on", "wait off", "SetStatusText: 65536 bytes"}},
        {"pipe.bin",
         65537,
         {},
         {"wait on", "wait off", "box: -> PATH \ngreater 64KB \n(65537 Bytes)"}},
        {"pipe", 70000, {}, {"wait on", "wait off", "box: -> PATH \ngreater 64KB \n(70000 Bytes)"}},
        {"pipe",
         70000,
         WithFormat(ImageFormat::Raw),
         {"wait on", "wait off", "box: -> PATH \ngreater 64KB \n(70000 Bytes)"}},
        {"pipe.img",
         0x20000,
         Placed({0, 2, 1}),
         {"wait on", "wait off", "SetStatusText: 65536 bytes"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszName) + " " + std::to_string(c.nBytes));
        FillImage(BytePattern(100, 9));
        const std::string strFifo = m_strDir + "/" + c.pszName;
        // A FIFO has no size, so the limit can only be found while reading.
        ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
        const std::vector<BYTE> bytes = BytePattern(c.nBytes, 4);
        // Writing blocks until the load opens the FIFO, so the writer runs on its own thread and
        // is joined after the load returns.
        std::thread writer([&] { WriteFile(c.pszName, bytes); });
        m_host.Clear();
        std::string strError;
        ImageFileContents contents;
        const ImageOpenResult result =
            LoadImageFileAs(strFifo, c.options, m_host, &m_host, contents, strError);
        writer.join();
        // Removed so that the next case can make a FIFO of the same name.
        std::filesystem::remove(strFifo);
        Events events = m_host.Events();
        if (result == ImageOpenResult::Loaded) {
            events.pop_back();  // the path in the info field
            // fileExtent counts every byte the stream gave, even when fewer were placed in the
            // image.
            EXPECT_EQ(contents.fileExtent.nBytes, c.nBytes);
        } else {
            EXPECT_EQ(g_dwLastOffset, 99u);
            const std::size_t nAt = events.back().find(strFifo);
            ASSERT_NE(nAt, std::string::npos);
            // The FIFO's path differs on each run, so it is replaced by PATH before comparing.
            events.back().replace(nAt, strFifo.size(), "PATH");
        }
        EXPECT_EQ(events, c.events);
    }
}

// Without the form's box for the damage itself, a record file whose data lies beyond the
// 64 KiB image the desktop program has is refused with its range.
TEST_F(ImageFileTest, TheDesktopProgramRefusesDataBeyondItsImage) {
    FillImage(BytePattern(100, 9));
    const std::string strPath =
        WriteText("high.hex", ":0100000055AA\n:020000040001F9\n:01002000558A\n:00000001FF\n");
    // The box adds the data's range and the image's last address, ffff, in lower-case hex.
    EXPECT_EQ(LoadImageFile(strPath, m_host, &m_host), ImageOpenResult::Failed);
    EXPECT_EQ(m_host.Events(), (Events{"wait on", "wait off",
                                       "box: Fehler-> " + strPath +
                                           " kann nicht geöffnet werden!\ndata at "
                                           "0-10020 lies beyond ffff, the image's last "
                                           "address"}));
    EXPECT_EQ(g_strImagePath, "former.bin");
    EXPECT_EQ(g_dwLastOffset, 99u);
}

}  // namespace

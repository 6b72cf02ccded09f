/*
 * Checks CChipFile, which loads a chip image into a cell buffer on Open and writes the cells back
 * on WriteBack. A missing file opens as an erased chip, all 0xFF. WriteBack writes only when the
 * cells changed since Open or when Open was told to start erased, and it creates no file for a
 * missing one that stayed erased. A wrong size, a path that cannot be read and a failed write each
 * give a message that quotes the path and names the reason, and a failed Open leaves the cells as
 * they were.
 */
#include "session/chip_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

// Size of a 27C64 in bytes, 8192; the buffers and the expected error messages use this figure.
constexpr std::size_t CHIP_27C64 = 0x2000;

class ChipFileTest : public ::testing::Test {
  protected:
    std::string PathOf(const char* pszName) const { return m_dir.PathOf(pszName); }
    std::string Write(const char* pszName, const std::string& strContents) const {
        std::ofstream(PathOf(pszName), std::ios::binary) << strContents;
        return PathOf(pszName);
    }

    CTempDir m_dir;
    // The 0x5A fill shows which cells Open overwrote.
    std::vector<BYTE> m_cells = std::vector<BYTE>(CHIP_27C64, 0x5A);
};

TEST_F(ChipFileTest, ContentsSurviveAWriteBackAndAnOpen) {
    CChipFile missing;
    std::string strError;
    ASSERT_TRUE(missing.Open(PathOf("chip.bin"), false, m_cells, strError)) << strError;
    // Open on a missing file sets all 0x2000 cells to 0xFF, overwriting the 0x5A fill.
    EXPECT_EQ(std::count(m_cells.begin(), m_cells.end(), 0xFF), 0x2000)
        << "a missing file is an erased chip";
    m_cells[0] = 0x00;
    m_cells[0x1FFF] = 0x3C;
    // Two write-backs in a row: the first creates chip.bin and the second replaces it. The folder
    // count then shows that no other file is left.
    ASSERT_TRUE(missing.WriteBack(m_cells, strError)) << strError;
    m_cells[1] = 0x11;
    ASSERT_TRUE(missing.WriteBack(m_cells, strError)) << strError;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()), {}), 1)
        << "the file is replaced, nothing is left beside it";

    std::vector<BYTE> loaded(CHIP_27C64);
    CChipFile kept;
    ASSERT_TRUE(kept.Open(PathOf("chip.bin"), false, loaded, strError)) << strError;
    EXPECT_EQ(loaded, m_cells);
}

// A chip that did not change is not written back: a compare or a blank check needs no
// write access to the file. One that started erased is, whatever its file held.
TEST_F(ChipFileTest, OnlyAChangedChipIsWrittenBack) {
    std::string strError;
    for (const bool bStartErased : {false, true}) {
        SCOPED_TRACE(bStartErased);
        // Each pass writes 8192 bytes of 0x12, so Open finds a full-size image and loads it into
        // the cells.
        const std::string strChip = Write("chip.bin", std::string(CHIP_27C64, '\x12'));
        CChipFile file;
        ASSERT_TRUE(file.Open(strChip, bStartErased, m_cells, strError)) << strError;
        if (bStartErased) {
            std::fill(m_cells.begin(), m_cells.end(), 0xFF);
        }
        // Replacing the file after Open shows whether WriteBack writes: an unchanged chip leaves
        // this text in place, while a chip that started erased overwrites it with 8192 bytes of
        // 0xFF.
        Write("chip.bin", "changed by somebody else meanwhile");
        ASSERT_TRUE(file.WriteBack(m_cells, strError)) << strError;
        EXPECT_EQ(ReadWholeFile(strChip), bStartErased ? std::string(CHIP_27C64, '\xFF')
                                                       : "changed by somebody else meanwhile");
    }
    CChipFile missing;
    ASSERT_TRUE(missing.Open(PathOf("new.bin"), false, m_cells, strError)) << strError;
    // The cells still hold 0xFF, as Open sets them for a missing file, so nothing has changed and
    // no file is made.
    ASSERT_TRUE(missing.WriteBack(m_cells, strError)) << strError;
    EXPECT_FALSE(std::filesystem::exists(PathOf("new.bin"))) << "an erased chip stays erased";
}

// The new contents go to a file that the write-back itself creates: a link left under a
// name beside the chip file is not followed, and the chip file keeps its permissions.
TEST_F(ChipFileTest, WriteBackFollowsNoPlantedLinkAndKeepsThePermissions) {
    const std::string strChip = Write("chip.bin", std::string(CHIP_27C64, '\xFF'));
    const std::string strVictim = Write("victim.txt", "keep me");
    std::filesystem::permissions(strChip, std::filesystem::perms(0600));
    // Each name beside chip.bin is a link to victim.txt, so writing through any of them by name
    // would change victim.txt.
    for (const char* pszSuffix : {".morvex-new", ".tmp", "~"}) {
        std::filesystem::create_symlink(strVictim, strChip + pszSuffix);
    }
    CChipFile file;
    std::string strError;
    ASSERT_TRUE(file.Open(strChip, false, m_cells, strError)) << strError;
    m_cells[3] = 0x33;
    ASSERT_TRUE(file.WriteBack(m_cells, strError)) << strError;

    EXPECT_EQ(ReadWholeFile(strVictim), "keep me");
    // symlink_status does not follow links, so this shows that chip.bin is itself a regular file
    // and not a link.
    ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(strChip)));
    EXPECT_EQ(ReadFileBytes(strChip), m_cells);
    EXPECT_EQ(std::filesystem::status(strChip).permissions(), std::filesystem::perms(0600));
}

TEST_F(ChipFileTest, FailuresNameTheFileAndTheReason) {
    Write("short.bin", "abc");
    Write("long.bin", std::string(CHIP_27C64 + 1, '\0'));
    std::filesystem::create_directory(PathOf("dir"));
    const struct {
        bool bWriteBack;
        std::string strPath;
        std::string strReason;
    } cases[] = {
        {false, PathOf("short.bin"), "holds 3 bytes, but the chip in the socket holds 8192"},
        {false, PathOf("long.bin"), "holds more than 8192 bytes"},
        {false, PathOf("dir"), std::strerror(EISDIR)},
        {false, PathOf("no/such/dir/chip.bin"), std::strerror(ENOENT)},
        {true, "/dev/full", std::strerror(ENOSPC)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strPath);
        // The 0x07 fill shows any cell that a failed Open or WriteBack changed.
        std::vector<BYTE> cells(CHIP_27C64, 0x07);
        CChipFile file;
        std::string strError;
        // The /dev/full case passes true for starting erased, which makes WriteBack write even
        // though no cell changed, so the ENOSPC comes from the write.
        bool bDone = file.Open(c.strPath, c.bWriteBack, cells, strError);
        if (c.bWriteBack) {
            ASSERT_TRUE(bDone) << strError;
            bDone = file.WriteBack(cells, strError);
        }
        EXPECT_FALSE(bDone);
        // The path must appear in double quotes in the message.
        EXPECT_NE(strError.find("\"" + c.strPath + "\""), std::string::npos) << strError;
        EXPECT_NE(strError.find(c.strReason), std::string::npos) << strError;
        EXPECT_EQ(cells, std::vector<BYTE>(CHIP_27C64, 0x07)) << "a failed open leaves the chip";
    }
}

}  // namespace

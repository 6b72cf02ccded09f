// The Windows side of the file seams: one file under two names, and a file replaced
// whole or not at all.

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "platform/file_replacement.h"
#include "platform/global_memory.h"
#include "platform/operation_host.h"
#include "platform/same_file.h"
#include "platform/scroll_codes.h"
#include "platform/windows/windows_text.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

// Our Win32-style names live beside windows.h, included first here: the same types, the
// same codes, and no macro of it renames a call of ours.
static_assert(std::is_same_v<DWORD, unsigned long> && sizeof(DWORD) == 4);
static_assert(TRUE == 1 && SB_THUMBTRACK == 5 && GMEM_MOVEABLE == 2);

TEST(WindowsSeamsTest, LockableMemoryBesideTheSystemsGlobalMemory) {
    const HBLOCK hBlock = BlockAlloc(GMEM_MOVEABLE | GMEM_NOCOMPACT, 16);
    ASSERT_NE(BlockLock(hBlock), nullptr);
    EXPECT_EQ(BlockLockCount(hBlock), 1);
    EXPECT_FALSE(BlockUnlock(hBlock));
    EXPECT_EQ(BlockFree(hBlock), nullptr);
}

// Windows compares names as the file system does: without case, with either slash (the
// cases every system shares are in tests/platform/same_file_test.cpp).
TEST(WindowsSeamsTest, NamesThatLeadToOneFileWithoutCase) {
    CTempDir dir;
    std::ofstream(dir.PathOf("image.bin")) << "x";
    std::filesystem::create_directory(dir.PathOf("sub"));
    EXPECT_TRUE(IsSameFile(dir.PathOf("image.bin"), dir.PathOf("Image.BIN")));
    EXPECT_TRUE(IsSameFile(dir.PathOf("image.bin"), dir.PathOf("sub\\..\\image.bin")));
    EXPECT_TRUE(IsSameFile(dir.PathOf("new.bin"), dir.PathOf("sub/../NEW.bin")));
    EXPECT_FALSE(IsSameFile(dir.PathOf("new.bin"), dir.PathOf("sub\\new.bin")));
}

TEST(WindowsSeamsTest, ReplacementTakesThePlaceOfTheFormerFileOnlyOnCommit) {
    CTempDir dir;
    const std::string strPath = dir.PathOf("image.bin");
    std::ofstream(strPath, std::ios::binary) << "former";
    int nError = 0;
    {
        CFileReplacement file;
        ASSERT_TRUE(file.Open(strPath, nError)) << nError;
        std::fputs("new\n", file.Stream());
        // Not committed: the former file stays, the new one goes.
    }
    EXPECT_EQ(ReadWholeFile(strPath), "former");
    CFileReplacement file;
    ASSERT_TRUE(file.Open(strPath, nError)) << nError;
    std::fputs("new\n", file.Stream());
    EXPECT_TRUE(file.Commit(nError)) << nError;
    EXPECT_EQ(ReadWholeFile(strPath), "new\n") << "byte for byte, no CR";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(WindowsSeamsTest, ReplacementRefusesWhatCannotBeWritten) {
    CTempDir dir;
    std::filesystem::create_directory(dir.PathOf("folder"));
    const struct {
        std::string strPath;
        int nError;
    } cases[] = {
        {dir.PathOf("folder"), EISDIR},
        {dir.PathOf("no\\such\\folder.bin"), ENOENT},
    };
    for (const auto& c : cases) {
        int nError = 0;
        EXPECT_FALSE(CFileReplacement::CanOpen(c.strPath, nError));
        EXPECT_EQ(nError, c.nError) << c.strPath;
        CFileReplacement file;
        nError = 0;
        EXPECT_FALSE(file.Open(c.strPath, nError));
        EXPECT_EQ(nError, c.nError) << c.strPath;
    }
    int nError = 0;
    EXPECT_TRUE(CFileReplacement::CanOpen(dir.PathOf("new.bin"), nError));
    EXPECT_FALSE(std::filesystem::exists(dir.PathOf("new.bin"))) << "asking creates nothing";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace

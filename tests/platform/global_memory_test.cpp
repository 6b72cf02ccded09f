/*
 * Checks that the block allocator counts locks, that its failure switches make allocation and
 * locking fail, and that FormatText builds strings of any length; each failure switch is turned
 * off again before its test ends.
 */
#include "platform/global_memory.h"

#include <gtest/gtest.h>

#include "platform/text_format.h"

namespace {

TEST(GlobalMemoryTest, LockYieldsTheBlockAndCountsUntilUnlocked) {
    HBLOCK hBlock = BlockAlloc(GMEM_MOVEABLE | GMEM_NOCOMPACT, 0x10000);
    ASSERT_NE(hBlock, nullptr);
    auto* pBytes = static_cast<BYTE*>(BlockLock(hBlock));
    ASSERT_NE(pBytes, nullptr);
    pBytes[0xFFFF] = 0x5A;
    EXPECT_EQ(BlockLockCount(hBlock), 1);
    EXPECT_FALSE(BlockUnlock(hBlock));
    EXPECT_FALSE(BlockUnlock(hBlock)) << "an extra unlock finds nothing to unlock";
    // Locking again after the count fell back to zero still finds the byte written at the last
    // offset, 0xFFFF of the 0x10000 allocated.
    EXPECT_EQ(static_cast<BYTE*>(BlockLock(hBlock))[0xFFFF], 0x5A);
    BlockUnlock(hBlock);
    EXPECT_EQ(BlockFree(hBlock), nullptr);
}

TEST(GlobalMemoryTest, SeamMakesAllocationsAndLocksFail) {
    SetBlockAllocFails(true);
    EXPECT_EQ(BlockAlloc(GMEM_MOVEABLE, 16), nullptr);
    SetBlockAllocFails(false);
    HBLOCK hBlock = BlockAlloc(GMEM_MOVEABLE, 16);
    SetBlockLockFails(true);
    EXPECT_EQ(BlockLock(hBlock), nullptr);
    EXPECT_EQ(BlockLockCount(hBlock), 1) << "a failed lock still needs its unlock";
    BlockUnlock(hBlock);
    SetBlockLockFails(false);
    EXPECT_EQ(BlockLock(nullptr), nullptr);
    BlockFree(hBlock);
}

TEST(TextFormatTest, FormatsTextsOfAnyLength) {
    EXPECT_EQ(FormatText("read: %lx", 0x7FFFUL), "read: 7fff");
    EXPECT_EQ(FormatText("%s", ""), "");
    const std::string strPath(5000, 'p');
    const std::string strText =
        FormatText("Fehler-> %s kann nicht geöffnet werden!", strPath.c_str());
    // The expected size is the format without %s plus the 5000-byte path, so nothing is cut off;
    // both sides count ö by its encoded bytes.
    EXPECT_EQ(strText.size(),
              strPath.size() + std::string("Fehler->  kann nicht geöffnet werden!").size());
}

}  // namespace

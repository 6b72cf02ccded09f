/*
 * Tests allocation, locking and emptiness of the single global image buffer, with switches that
 * make allocation or locking fail. AllocateImageBuffer returns nullptr on success, or otherwise
 * the message text to show. LockImage hands out g_pImage, and UnlockImage gives the lock back.
 * TearDown clears both switches and releases any buffer, so each test starts from fresh globals.
 */
#include "image/image_buffer.h"

#include <gtest/gtest.h>

namespace {

class ImageBufferTest : public ::testing::Test {
  protected:
    void TearDown() override {
        SetBlockAllocFails(false);
        SetBlockLockFails(false);
        if (g_hImage != nullptr) {
            ReleaseImageBuffer();
        }
    }
};

TEST_F(ImageBufferTest, AllocationSucceedsUnlockedAndUsable) {
    EXPECT_EQ(AllocateImageBuffer(), nullptr);
    ASSERT_NE(g_hImage, nullptr);
    // Allocation leaves no lock held.
    EXPECT_EQ(BlockLockCount(g_hImage), 0);
    BYTE* pImage = LockImage();
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage, g_pImage);
    pImage[0] = 1;
    // Writing the first and the last byte shows that all IMAGE_BUFFER_SIZE bytes are usable.
    pImage[IMAGE_BUFFER_SIZE - 1] = 2;
    UnlockImage();
    EXPECT_EQ(BlockLockCount(g_hImage), 0);
}

TEST_F(ImageBufferTest, FailedAllocationAndFailedTrialLockGiveTheirMessages) {
    SetBlockAllocFails(true);
    EXPECT_STREQ(AllocateImageBuffer(),
                 "System konnte 64K-Buffer nicht bereitstellen..\n\nBitte Programm schließen !");
    EXPECT_EQ(g_hImage, nullptr);
    EXPECT_EQ(LockImage(), nullptr) << "every later user finds no block";
    // Unlocking after a failed allocation must do no harm.
    UnlockImage();
    SetBlockAllocFails(false);

    SetBlockLockFails(true);
    EXPECT_STREQ(AllocateImageBuffer(),
                 "System konnte nicht auf 64K-Buffer zugreifen..\n\nBitte Programm schließen !");
    // A failed trial lock still keeps the handle, with no lock left on it.
    EXPECT_NE(g_hImage, nullptr);
    EXPECT_EQ(BlockLockCount(g_hImage), 0);
}

TEST_F(ImageBufferTest, EmptinessIsALastOffsetOfZero) {
    g_dwLastOffset = 0;
    EXPECT_TRUE(IsImageEmpty());
    g_dwLastOffset = 1;
    EXPECT_FALSE(IsImageEmpty());
    // Put back because the last offset is global.
    g_dwLastOffset = 0;
}

}  // namespace

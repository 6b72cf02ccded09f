#pragma once

// A test with the image buffer allocated and empty. Afterwards it checks that every lock
// was unlocked exactly once, and frees the buffer.

#include <gtest/gtest.h>

#include "image/image_buffer.h"

class CImageBufferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(AllocateImageBuffer(), nullptr);
        g_dwLastOffset = 0;
    }
    void TearDown() override {
        SetBlockLockFails(false);
        EXPECT_EQ(BlockLockCount(g_hImage), 0) << "every lock is unlocked exactly once";
        ReleaseImageBuffer();
        g_dwLastOffset = 0;
    }
};

/*
 * Checks PlaceHeldBytes, which fills a CHeldBytes from another after moving every run by a signed
 * offset and, with a split, keeping only one byte lane of it, and checks the offset texts that
 * ParseOffset reads and OffsetText writes. A placement is {llOffset, uSplitWays, uSplitLane};
 * {offset, 1, 0} moves without splitting. Results are compared as runs of start address and bytes.
 */
#include "image/image_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/image/held_image.h"
#include "tests/support/byte_pattern.h"

namespace {

using Runs = std::vector<CHeldBytes::Run>;

// Refused offsets are those that would move a byte out of the 32-bit address space: -0xE001 puts
// 0xE000 at -1, and 0xFFFF0001 puts 0xFFFF at 0x100000000.
TEST(ImagePlacementTest, OffsetMovesEveryRunAndRefusesToLeaveTheAddressSpace) {
    CHeldBytes bytes;
    DWORD dwUnused = 0;
    bytes.Put(0xE000, std::vector<BYTE>{1, 2}, dwUnused);
    bytes.Put(0xFFFE, std::vector<BYTE>{3, 4}, dwUnused);
    const struct {
        std::int64_t llOffset;
        bool bPlaced;
        Runs runs;
    } cases[] = {
        {-0xE000, true, {{0x0, {1, 2}}, {0x1FFE, {3, 4}}}},
        {0, true, {{0xE000, {1, 2}}, {0xFFFE, {3, 4}}}},
        {0xC0000, true, {{0xCE000, {1, 2}}, {0xCFFFE, {3, 4}}}},
        {-0xE001, false, {}},
        {0xFFFF0001LL, false, {}},
        {0xFFFF0001LL - 2, true, {{0xFFFFDFFF, {1, 2}}, {0xFFFFFFFD, {3, 4}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(OffsetText(c.llOffset));
        // The output starts as a copy of the input, so the empty runs of a refused row show the
        // output is cleared, and the successful rows show it is replaced rather than merged.
        CHeldBytes placed = bytes;
        EXPECT_EQ(PlaceHeldBytes(bytes, {c.llOffset, 1, 0}, placed), c.bPlaced);
        EXPECT_EQ(placed.Runs(), c.runs);
    }
}

// Byte K, K + N, K + 2N... of the placed image go to 0, 1, 2...: runs that start at any
// alignment, and a gap, keep every byte where the bus puts it.
TEST(ImagePlacementTest, SplitTakesOneByteLane) {
    // Case {0, 2, 0} traced: lane 0 keeps the even addresses 0x102, 0x104 and 0x10A and halves
    // them to 0x81, 0x82 and 0x85, so 0x12 and 0x14 stay one run while 0x1A starts another. The
    // offset applies before the split: with -0x100, 0x102 becomes 2 and then 1.
    CHeldBytes bytes;
    DWORD dwUnused = 0;
    bytes.Put(0x101, std::vector<BYTE>{0x11, 0x12, 0x13, 0x14, 0x15}, dwUnused);
    bytes.Put(0x10A, std::vector<BYTE>{0x1A, 0x1B}, dwUnused);
    const struct {
        ImagePlacement placement;
        Runs runs;
    } cases[] = {
        {{0, 2, 0}, {{0x81, {0x12, 0x14}}, {0x85, {0x1A}}}},
        {{0, 2, 1}, {{0x80, {0x11, 0x13, 0x15}}, {0x85, {0x1B}}}},
        {{0, 4, 3}, {{0x40, {0x13}}, {0x42, {0x1B}}}},
        {{0, 4, 0}, {{0x41, {0x14}}}},
        {{-0x100, 2, 0}, {{0x1, {0x12, 0x14}}, {0x5, {0x1A}}}},
        {{-0x101, 4, 0}, {{0x0, {0x11, 0x15}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(OffsetText(c.placement.llOffset) + " " +
                     std::to_string(c.placement.uSplitWays) + ":" +
                     std::to_string(c.placement.uSplitLane));
        CHeldBytes placed;
        ASSERT_TRUE(PlaceHeldBytes(bytes, c.placement, placed));
        EXPECT_EQ(placed.Runs(), c.runs);
    }
}

// The lanes of a split, interleaved again, give the image back: two chips of a 16-bit bus,
// four of a 32-bit one.
TEST(ImagePlacementTest, SplitLanesInterleaveToTheImage) {
    const std::vector<BYTE> image = BytePattern(0x1000, 7);
    for (const unsigned uWays : {2u, 4u}) {
        SCOPED_TRACE(uWays);
        std::vector<BYTE> joined(image.size());
        for (unsigned uLane = 0; uLane < uWays; ++uLane) {
            CHeldBytes placed;
            // Offset -0xE000 moves the image to address 0, so lane L holds image bytes L, L + N, L
            // + 2N...
            ASSERT_TRUE(PlaceHeldBytes(HeldFrom(0xE000, image), {-0xE000, uWays, uLane}, placed));
            const std::vector<BYTE> lane = ImageOf(placed);
            // 0x1000 bytes divide evenly by 2 and by 4, so every lane holds exactly its share.
            ASSERT_EQ(lane.size(), image.size() / uWays);
            for (std::size_t i = 0; i < lane.size(); ++i) {
                joined[i * uWays + uLane] = lane[i];
            }
        }
        EXPECT_EQ(joined, image);
    }
}

// An offset is an optional single sign, then decimal digits or a 0x or 0X prefix with hex digits,
// with no spaces and a magnitude of at most 0xFFFFFFFF; the refused rows expect the 0 the output
// started with.
TEST(ImagePlacementTest, OffsetTexts) {
    const struct {
        const char* pszText;
        bool bValid;
        std::int64_t llOffset;
    } cases[] = {
        {"-0xE000", true, -0xE000},
        {"0x100", true, 0x100},
        {"+0X10", true, 0x10},
        {"4096", true, 4096},
        {"-4096", true, -4096},
        {"0", true, 0},
        {"0xFFFFFFFF", true, 0xFFFFFFFFLL},
        {"-0xffffffff", true, -0xFFFFFFFFLL},
        {"0x100000000", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"0x", false, 0},
        {"e000", false, 0},
        {"12a", false, 0},
        {" 5", false, 0},
        {"--5", false, 0},
        {"-+5", false, 0},
        {"0x-5", false, 0},
        {"0x0x5", false, 0},
        {"5 ", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszText);
        std::int64_t llOffset = 0;
        EXPECT_EQ(ParseOffset(c.pszText, llOffset), c.bValid);
        EXPECT_EQ(llOffset, c.llOffset);
    }
    // OffsetText writes lower-case hex after "0x", with a leading '-' for negative offsets, and
    // zero as "0x0".
    EXPECT_EQ(OffsetText(-0xE000), "-0xe000");
    EXPECT_EQ(OffsetText(0x8000), "0x8000");
    EXPECT_EQ(OffsetText(0), "0x0");
}

}  // namespace

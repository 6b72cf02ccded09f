/*
 * Checks CHeldBytes, which collects record-file data as sorted runs of contiguous bytes in a
 * 32-bit address space. Put merges pieces given in any order. It refuses a piece that disagrees
 * with a byte already held, reporting the first such address, or that reaches past 0xFFFFFFFF, and
 * after a refusal the holder is unchanged. The read side reports bounds, byte counts and holes,
 * and copies a range out with a fill byte for the gaps. PutAll feeds several pieces and stops at
 * the first refusal.
 */
#include "image/held_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/image/held_image.h"

namespace {

using Runs = std::vector<CHeldBytes::Run>;

// Puts the pieces in order; false at the first that is not put.
CHeldBytes::PutOutcome PutAll(
    CHeldBytes& bytes, const std::vector<std::pair<std::uint64_t, std::vector<BYTE>>>& pieces,
    DWORD& dwClash) {
    for (const auto& [ullAddress, data] : pieces) {
        if (const auto outcome = bytes.Put(ullAddress, data, dwClash);
            outcome != CHeldBytes::PutOutcome::Put) {
            // Hands back the refusing outcome, so the caller sees which one; later pieces are not
            // tried.
            return outcome;
        }
    }
    return CHeldBytes::PutOutcome::Put;
}

// Records in any order become the fewest runs: touching and overlapping pieces merge, a
// gap keeps two runs apart.
TEST(HeldBytesTest, PiecesBecomeRunsInAddressOrder) {
    const struct {
        const char* pszCase;
        std::vector<std::pair<std::uint64_t, std::vector<BYTE>>> pieces;
        Runs runs;
    } cases[] = {
        {"in order, touching", {{0x10, {1, 2}}, {0x12, {3}}}, {{0x10, {1, 2, 3}}}},
        {"in order, a gap", {{0x10, {1}}, {0x12, {3}}}, {{0x10, {1}}, {0x12, {3}}}},
        {"backwards, touching", {{0x12, {3}}, {0x10, {1, 2}}}, {{0x10, {1, 2, 3}}}},
        {"a piece filling the gap between two runs",
         {{0x10, {1}}, {0x14, {5}}, {0x20, {9}}, {0x11, {2, 3, 4}}},
         {{0x10, {1, 2, 3, 4, 5}}, {0x20, {9}}}},
        {"overlapping with the same bytes",
         {{0x10, {1, 2, 3}}, {0x0F, {0, 1, 2}}},
         {{0x0F, {0, 1, 2, 3}}}},
        {"before the first run", {{0x100, {7}}, {0x0, {6}}}, {{0x0, {6}}, {0x100, {7}}}},
        {"up to the last address", {{0xFFFFFFFE, {1, 2}}}, {{0xFFFFFFFE, {1, 2}}}},
        {"nothing", {{0x10, {}}}, {}},
    };
    // Overlap is accepted where the shared addresses agree: 0x0F {0, 1, 2} over 0x10 {1, 2, 3}
    // meet at 0x10 and 0x11. An empty piece adds no run, and two bytes at 0xFFFFFFFE end exactly
    // at 0xFFFFFFFF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        CHeldBytes bytes;
        DWORD dwClash = 0;
        ASSERT_EQ(PutAll(bytes, c.pieces, dwClash), CHeldBytes::PutOutcome::Put);
        EXPECT_EQ(bytes.Runs(), c.runs);
    }
}

TEST(HeldBytesTest, RefusesAClashOrBytesBeyond32BitsAndKeepsWhatItHad) {
    const struct {
        const char* pszCase;
        std::uint64_t ullAddress;
        std::vector<BYTE> data;
        CHeldBytes::PutOutcome outcome;
        DWORD dwClash;
    } cases[] = {
        {"differs in the middle", 0x0F, {0xAA, 1, 0x55}, CHeldBytes::PutOutcome::Clash, 0x11},
        {"differs in the second run", 0x20, {9, 8}, CHeldBytes::PutOutcome::Clash, 0x21},
        {"spans both runs and the gap, differs in the second run", 0x12,
         [] {
             std::vector<BYTE> data(16, 0);
             data.front() = 3;
             data[14] = 9;
             data[15] = 7;
             return data;
         }(),
         CHeldBytes::PutOutcome::Clash, 0x21},
        {"runs past 0xFFFFFFFF", 0xFFFFFFFF, {1, 2}, CHeldBytes::PutOutcome::BeyondAddressSpace, 0},
        {"starts past it", 0x100000000ULL, {1}, CHeldBytes::PutOutcome::BeyondAddressSpace, 0},
    };
    // Held are 0x10 to 0x12 = 1, 2, 3 and 0x20 to 0x21 = 9, 9. {AA, 1, 55} at 0x0F is new at 0x0F,
    // agrees at 0x10 and meets 2 at 0x11. The 16 bytes at 0x12 run to 0x21: 3 agrees, zeros fill
    // the gap, 9 agrees at 0x20 and 7 differs at 0x21.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        CHeldBytes bytes;
        DWORD dwClash = 0;
        ASSERT_EQ(PutAll(bytes, {{0x10, {1, 2, 3}}, {0x20, {9, 9}}}, dwClash),
                  CHeldBytes::PutOutcome::Put);
        // The copy proves that a refused Put leaves no partial bytes, even where its first bytes
        // were new, as at 0x0F.
        const CHeldBytes before = bytes;
        EXPECT_EQ(bytes.Put(c.ullAddress, c.data, dwClash), c.outcome);
        if (c.outcome == CHeldBytes::PutOutcome::Clash) {
            // dwClash is checked only for a clash; the other refusals make no promise about it.
            EXPECT_EQ(dwClash, c.dwClash);
        }
        EXPECT_EQ(bytes, before);
    }
}

TEST(HeldBytesTest, TellsWhatIsHeldAndFillsTheGaps) {
    CHeldBytes bytes;
    DWORD dwClash = 0;
    ASSERT_EQ(PutAll(bytes, {{0x13, {4, 5}}, {0x10, {1, 2}}, {0x18, {9}}}, dwClash),
              CHeldBytes::PutOutcome::Put);
    // Held are 0x10 to 0x11, 0x13 to 0x14 and 0x18; ByteCount counts only these 5, not the 9
    // addresses between the ends.
    EXPECT_EQ(bytes.Lowest(), 0x10u);
    EXPECT_EQ(bytes.Highest(), 0x18u);
    EXPECT_EQ(bytes.ByteCount(), 5u);
    std::string strHeld;
    for (DWORD dwAddress = 0x0E; dwAddress <= 0x19; ++dwAddress) {
        strHeld += bytes.IsHeld(dwAddress) ? 'x' : '.';
    }
    EXPECT_EQ(strHeld, "..xx.xx...x.");

    std::vector<BYTE> out(12);
    // Twelve bytes from 0x0E: held bytes in place, the gaps and the two addresses below the first
    // run take 0xFF.
    bytes.CopyOut(0x0E, out, 0xFF);
    EXPECT_EQ(out, (std::vector<BYTE>{0xFF, 0xFF, 1, 2, 0xFF, 4, 5, 0xFF, 0xFF, 0xFF, 9, 0xFF}));
    out.assign(2, 0);
    // From 0x14 into two bytes: the held 5, then the hole at 0x15 takes the fill 0.
    bytes.CopyOut(0x14, out, 0x00);
    EXPECT_EQ(out, (std::vector<BYTE>{5, 0}));
    // ImageOf sizes the image to Highest + 1, 0x19, starting at 0 whatever the lowest address is.
    EXPECT_EQ(ImageOf(bytes).size(), 0x19u) << "from 0 to the highest address";

    // A default-built holder is empty, counts 0 and holds nothing.
    const CHeldBytes none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.ByteCount(), 0u);
    EXPECT_FALSE(none.IsHeld(0));
}

}  // namespace

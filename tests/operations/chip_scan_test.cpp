#include "operations/chip_scan.h"

#include "tests/operations/operation_fixture.h"

namespace {

using Events = std::vector<std::string>;

class ChipScanTest : public OperationTest {};

// The check before programming and compare --all rest on this: every address of the image
// read once, every difference counted, the bits no pulse can set found, no pulse given.
TEST_F(ChipScanTest, CountsDifferencesAndTheBitsOnlyUvLightCouldSet) {
    const std::vector<BYTE> image = Pattern(0x3000);
    std::vector<BYTE> programmed = image;
    programmed[0x10] = 0xFF;                                   // still erased: programmable
    programmed[0x20] = static_cast<BYTE>(image[0x20] & 0x0F);  // bits cleared too many
    programmed[0x2FFF] = 0x00;
    const struct {
        const char* pszCase;
        std::vector<BYTE> cells;
        DWORD dwDifferent;
        DWORD dwUnprogrammable;
    } cases[] = {
        {"erased chip", std::vector<BYTE>(0x3000, 0xFF),
         static_cast<DWORD>(0x3000 - std::count(image.begin(), image.end(), 0xFF)), 0},
        {"chip that holds the image", image, 0, 0},
        {"chip programmed with something else", programmed, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        UseChip(TYPE_27C512);
        FillImage(image);
        std::copy(c.cells.begin(), c.cells.end(), m_pBoard->ChipCells().begin());
        m_host.Clear();
        ChipScan scan;
        scan.nMaxListed = 2;
        EXPECT_EQ(ScanChip(m_host, scan), OperationOutcome::Succeeded);
        EXPECT_EQ(scan.dwBytes, 0x3000u);
        EXPECT_EQ(scan.dwDifferent, c.dwDifferent);
        EXPECT_EQ(scan.dwUnprogrammable, c.dwUnprogrammable);
        EXPECT_EQ(scan.differences.size(), std::min<std::size_t>(c.dwDifferent, 2));
        EXPECT_EQ(m_pTap->Pulses(), 0);
        EXPECT_EQ(m_host.EventsAfterProgress(), (Events{"exchange", "repaint", "wait off"}));
        ExpectIdleLast();
    }
    EXPECT_EQ(std::vector<BYTE>(m_pBoard->ChipCells().begin(), m_pBoard->ChipCells().begin() + 3),
              std::vector<BYTE>(programmed.begin(), programmed.begin() + 3))
        << "the chip is only read";
}

TEST_F(ChipScanTest, ListsTheFirstDifferencesAndTheFirstUnprogrammableByte) {
    FillImage(std::vector<BYTE>(0x100, 0x55));
    const auto cells = m_pBoard->ChipCells();
    std::fill(cells.begin(), cells.begin() + 0x100, 0x55);
    cells[0x08] = 0xFF;
    cells[0x09] = 0x54;
    cells[0x40] = 0x00;
    ChipScan scan;
    scan.nMaxListed = 64;
    ASSERT_EQ(ScanChip(m_host, scan), OperationOutcome::Succeeded);
    EXPECT_EQ(scan.differences, (std::vector<ByteDifference>{
                                    {0x08, 0xFF, 0x55}, {0x09, 0x54, 0x55}, {0x40, 0x00, 0x55}}));
    EXPECT_EQ(scan.firstUnprogrammable, (ByteDifference{0x09, 0x54, 0x55}));
    EXPECT_EQ(scan.dwUnprogrammable, 2u);
}

// A write must still pulse every address but those whose image byte is 0xFF on an erased
// cell: a 0xFF over a programmed cell, and every other byte, keep their pulse.
TEST_F(ChipScanTest, FindsTheAddressesThatStillNeedAPulse) {
    std::vector<BYTE> image(0x10, 0x55);
    image[0x3] = 0xFF;
    image[0x4] = 0xFF;
    image[0x9] = 0xFF;
    FillImage(image);
    std::fill(m_pBoard->ChipCells().begin(), m_pBoard->ChipCells().begin() + 0x10, 0xFF);
    m_pBoard->ChipCells()[0x4] = 0x00;
    m_pBoard->ChipCells()[0x5] = 0x55;
    ChipScan scan;
    ASSERT_EQ(ScanChip(m_host, scan), OperationOutcome::Succeeded);
    const std::span<const AddressRange> ranges = scan.needingPulse.Ranges();
    EXPECT_EQ(std::vector<AddressRange>(ranges.begin(), ranges.end()),
              (std::vector<AddressRange>{{0x0, 0x2}, {0x4, 0x8}, {0xA, 0xF}}));
}

// The same reads as Compare, in the same frame: a chip that holds the image costs both the
// same port accesses.
TEST_F(ChipScanTest, ReadsAsCompareDoes) {
    const std::vector<BYTE> image = Pattern(0x800);
    FillImage(image);
    std::copy(image.begin(), image.end(), m_pBoard->ChipCells().begin());
    ASSERT_EQ(CompareEprom(m_host, TRUE), OperationOutcome::Succeeded);
    const long nCompareAccesses = m_pTap->Total();
    ChipScan scan;
    ASSERT_EQ(ScanChip(m_host, scan), OperationOutcome::Succeeded);
    EXPECT_EQ(m_pTap->Total() - nCompareAccesses, nCompareAccesses);
    EXPECT_TRUE(scan.differences.empty()) << "nothing listed with nMaxListed 0";
}

TEST_F(ChipScanTest, EarlyChecksAndStopRequest) {
    ChipScan scan;
    EXPECT_EQ(ScanChip(m_host, scan), OperationOutcome::EarlyCheckFailed);
    EXPECT_EQ(m_host.Events(), Events{"box: compare-error:   buffer is empty!"});

    FillImage(Pattern(0x10000));
    m_host.m_onProgress = [](DWORD dwAddress) {
        if (dwAddress == 0x1000) {
            RequestOperationStop();
        }
    };
    EXPECT_EQ(ScanChip(m_host, scan), OperationOutcome::Stopped);
    EXPECT_EQ(scan.dwBytes, 0x1001u) << "the address of the progress step is still worked on";
    ExpectIdleLast();
}

}  // namespace

/*
 * Tests the frame every chip operation runs in on the simulated board: early checks that refuse to
 * start, a stop request in the middle of a run, and a scan driven by an address set. Each test
 * calls a public operation or ScanChip through the fixture's recording host and board tap. It then
 * checks the host's events, the globals g_dwAddress and g_dwLastOffset, and that the last
 * transaction the board received set CTRL_IDLE.
 */
#include "operations/operation_frame.h"

#include "operations/chip_scan.h"
#include "tests/operations/operation_fixture.h"

namespace {

using Events = std::vector<std::string>;

class OperationFrameTest : public OperationTest {};

// Each case makes one early check fail: an empty buffer (g_dwLastOffset 0) or a failing block
// lock. Where both hold, program reports the empty buffer but compare reports the missing buffer
// access, so the table pins the order of the two checks in each operation.
TEST_F(OperationFrameTest, EarlyChecksInEachOperationsOrder) {
    enum class Op { Read, Program, Compare, Blank };
    const struct {
        const char* pszCase;
        Op op;
        DWORD dwLastOffset;
        bool bLockFails;
        const char* pszMessage;
    } cases[] = {
        {"read, lock fails", Op::Read, 0x1FFF, true, "read-error:   no buffer-access!"},
        {"program, empty", Op::Program, 0, false, "write-error:   buffer empty!"},
        {"program, empty and lock fails", Op::Program, 0, true, "write-error:   buffer empty!"},
        {"program, lock fails", Op::Program, 0x1FFF, true, "write-error:   no buffer-access!"},
        {"compare, empty", Op::Compare, 0, false, "compare-error:   buffer is empty!"},
        {"compare, empty and lock fails", Op::Compare, 0, true,
         "compare-error:   no buffer-access!"},
        {"blank check, lock fails", Op::Blank, 0, true, "compare-error:   no buffer-access!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        // A fresh board and tap per case, so the tap's total counts only this case's accesses.
        UseChip(TYPE_27C512);
        m_host.Clear();
        g_dwLastOffset = c.dwLastOffset;
        g_dwAddress = 0x1234;
        SetBlockLockFails(c.bLockFails);
        OperationOutcome outcome{};
        switch (c.op) {
            case Op::Read:
                outcome = ReadEprom(m_host);
                break;
            case Op::Program:
                outcome = ProgramEprom(m_host);
                break;
            case Op::Compare:
                outcome = CompareEprom(m_host, TRUE);
                break;
            case Op::Blank:
                outcome = CompareEprom(m_host, FALSE);
                break;
        }
        // Reset at once, so the lock failure cannot leak into later cases or tests when an
        // expectation fails.
        SetBlockLockFails(false);
        EXPECT_EQ(outcome, OperationOutcome::EarlyCheckFailed);
        EXPECT_EQ(m_host.Events(), Events{std::string("box: ") + c.pszMessage})
            << "no beep, no wait cursor, no field";
        // Six accesses are exactly one ExpWrite transaction, the same length ExpectIdleLast
        // compares.
        EXPECT_EQ(m_pTap->Total(), 6) << "the board receives CTRL_IDLE alone";
        ExpectIdleLast();
        EXPECT_EQ(g_dwAddress, 0x1234u);
        EXPECT_EQ(g_dwLastOffset, c.dwLastOffset);
        // A lock count of zero shows an early return leaves no block locked, whether or not the
        // lock was attempted.
        EXPECT_EQ(BlockLockCount(g_hImage), 0);
    }
}

TEST_F(OperationFrameTest, StopRequestLeavesTheLoopAndIdlesTheBoard) {
    FillImage(Pattern(0x8000));
    // The stop is asked for while 0x1000 is reported; that byte is still programmed, and the loop
    // leaves before 0x1001, as the checks on g_dwAddress and the cells show.
    m_host.m_onProgress = [](DWORD dwAddress) {
        if (dwAddress == 0x1000) {
            RequestOperationStop();
        }
    };
    EXPECT_EQ(ProgramEprom(m_host), OperationOutcome::Stopped);
    EXPECT_EQ(g_dwAddress, 0x1001u) << "the address not yet worked on";
    EXPECT_EQ(m_host.EventsAfterProgress(), (Events{"exchange", "repaint", "wait off"}))
        << "no result text after a stop";
    ExpectIdleLast();
    const auto cells = m_pBoard->ChipCells();
    EXPECT_TRUE(std::equal(cells.begin(), cells.begin() + 0x1001, Pattern(0x1001).begin()));
    EXPECT_EQ(cells[0x1001], 0xFF);
}

// Given an address set, the frame works on its addresses only, in order, with a progress
// step at the first address of each range and at every 2,048th address; the release is the
// same.
TEST_F(OperationFrameTest, AnAddressSetIsWalkedRangeByRange) {
    FillImage(Pattern(0x3000));
    // The set holds 0x10 to 0x12 (3 addresses), 0x7F0 to 0x1010 (0x821 addresses) and 0x2FFF, so
    // the progress steps are 0x10, 0x7F0 and 0x2FFF as range starts plus 0x800 and 0x1000 as
    // multiples of 2,048.
    CAddressSet addresses = CAddressSet::Span(0x0010, 0x0012);
    for (DWORD dwAddress = 0x07F0; dwAddress <= 0x1010; ++dwAddress) {
        addresses.Append(dwAddress);
    }
    addresses.Append(0x2FFF);
    const std::vector<BYTE> cells = Pattern(0x3000);
    std::copy(cells.begin(), cells.end(), m_pBoard->ChipCells().begin());
    // 0x11 inside the set and 0x13 just past its first range both differ from the image.
    m_pBoard->ChipCells()[0x0011] = 0x00;
    m_pBoard->ChipCells()[0x0013] = 0x00;

    ChipScan scan;
    scan.pAddresses = &addresses;
    scan.nMaxListed = 8;
    EXPECT_EQ(ScanChip(m_host, scan), OperationOutcome::Succeeded);

    // 3 + 0x821 + 1 = 2,085 bytes.
    EXPECT_EQ(scan.dwBytes, 3u + (0x1010 - 0x07F0 + 1) + 1);
    EXPECT_EQ(scan.differences, (std::vector<ByteDifference>{{0x11, 0x00, Pattern(0x12)[0x11]}}))
        << "0x13 lies outside the set";
    EXPECT_EQ(m_host.EventsStartingWith("progress: "),
              (Events{"progress: 10", "progress: 7f0", "progress: 800", "progress: 1000",
                      "progress: 2fff"}));
    // The bound is the set's last address, not the image end.
    EXPECT_EQ(m_host.ProgressBound(), 0x2FFFu);
    // One past the last address scanned.
    EXPECT_EQ(g_dwAddress, 0x3000u);
    ExpectIdleLast();
}

}  // namespace

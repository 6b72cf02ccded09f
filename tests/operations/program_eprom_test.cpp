/*
 * Tests ProgramEprom on the simulated board: a clean run, the failure budget shared by a whole
 * run, a byte that never verifies, and console settings that narrow the run and give each byte a
 * budget. The board's SetPulsesNeeded and SetStuckBit decide how many pulses a byte takes to
 * verify, the tap counts the pulses, and the host records beeps, boxes, status lines and progress.
 * Each test also checks where g_dwAddress stops and that the board ends idle.
 */
#include "operations/program_eprom.h"

#include "tests/operations/operation_fixture.h"

namespace {

using Events = std::vector<std::string>;

class ProgramEpromTest : public OperationTest {};

TEST_F(ProgramEpromTest, EveryByteVerifiesAtItsFirstPulse) {
    // A 27C256 holds 0x8000 bytes, so the whole pattern fits.
    UseChip(TYPE_27C256);
    const std::vector<BYTE> image = Pattern(0x8000);
    FillImage(image);

    EXPECT_EQ(ProgramEprom(m_host), OperationOutcome::Succeeded);

    const auto cells = m_pBoard->ChipCells();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), cells.begin()));
    EXPECT_EQ(m_pTap->Pulses(), 0x8000) << "one pulse per address, 0xFF bytes included";
    // 0x8000 / 2,048 = 16 progress steps.
    EXPECT_EQ(m_host.EventsStartingWith("progress: ").size(), 16u);
    EXPECT_EQ(m_host.EventsAfterProgress(), (Events{"status: write: 7fff", "exchange",
                                                    "invalidate: status", "repaint", "wait off"}));
    EXPECT_EQ(g_dwAddress, 0x8000u);
    // Programming must leave the image buffer as it was filled.
    EXPECT_EQ(ImageBytes(0x8000), image) << "the image is only read";
    ExpectIdleLast();
}

// Bytes at every 10th address need a second pulse; the chip already holds the others. The
// failure budget is 24 per run, whatever the address.
TEST_F(ProgramEpromTest, TwentyFourFailuresCompleteTheTwentyFifthStops) {
    // 24 failing bytes use the budget exactly; with 26 the 25th failure, at index 24, address 240,
    // ends the run and the 26th is never reached.
    for (const int nFailing : {24, 26}) {
        SCOPED_TRACE(nFailing);
        UseChip(TYPE_27C512);
        m_host.Clear();
        FillImage(std::vector<BYTE>(0x200, 0x00));
        // Cells that already hold the image verify at the first pulse; only the erased ones need
        // the second, and each such byte counts as one failure.
        m_pBoard->SetPulsesNeeded(2);
        const auto cells = m_pBoard->ChipCells();
        std::fill(cells.begin(), cells.begin() + 0x200, 0x00);
        for (int i = 0; i < nFailing; ++i) {
            cells[i * 10] = 0xFF;
        }

        const OperationOutcome outcome = ProgramEprom(m_host);

        if (nFailing == 24) {
            EXPECT_EQ(outcome, OperationOutcome::Succeeded);
            EXPECT_EQ(m_host.EventsAfterProgress().front(), "status: write: 1ff");
            // 230 is the 24th failing address, index 23, so it still gets its second pulse.
            EXPECT_EQ(cells[230], 0x00);
        } else {
            EXPECT_EQ(outcome, OperationOutcome::ChipFailed);
            // 240 = 0xF0, the address named in the box.
            EXPECT_EQ(g_dwAddress, 240u);
            EXPECT_EQ(m_host.EventsAfterProgress(),
                      (Events{"beep", "box: write-error at adr:f0\nread: ff\tbuffer: 0",
                              "status: error writing", "exchange", "invalidate: status", "repaint",
                              "wait off"}));
            EXPECT_EQ(cells[250], 0xFF) << "nothing above the stop is touched";
        }
        ExpectIdleLast();
    }
}

// The stuck bits keep 0x1A2 reading 0xFF whatever is programmed, so it never verifies.
TEST_F(ProgramEpromTest, AByteThatNeverVerifiesTakesTheWholeBudget) {
    std::vector<BYTE> image(0x200, 0x3C);
    FillImage(image);
    m_pBoard->SetStuckBit(0x1A2, 0xFF, true);
    BYTE byNibbleDuringBox = 0xFF;
    m_host.m_onMessageBox = [&] { byNibbleDuringBox = m_pBoard->ControlNibble(); };

    EXPECT_EQ(ProgramEprom(m_host), OperationOutcome::ChipFailed);

    // One pulse for each of the 0x1A2 addresses below, then 25 at the stuck byte: 24 failures the
    // budget allows and the 25th that stops the run.
    EXPECT_EQ(m_pTap->Pulses(), 0x1A2 + 25);
    EXPECT_EQ(m_host.EventsStartingWith("box: "),
              Events{"box: write-error at adr:1a2\nread: ff\tbuffer: 3c"});
    // CTRL_READ while the box is up shows the message is shown first and the board is set idle
    // only afterwards.
    EXPECT_EQ(byNibbleDuringBox, CTRL_READ) << "the box opens before the release";
    EXPECT_EQ(g_dwAddress, 0x1A2u);
    ExpectIdleLast();
}

// The console's settings: only the addresses of a set get pulses, each byte has a budget
// of its own, and the record says how many pulses the failing byte had and what the first
// verify read.
TEST_F(ProgramEpromTest, SettingsNarrowTheRunAndBudgetEachByte) {
    // The image holds 0x00 everywhere; the set covers 0x100 to 0x10F, 16 addresses.
    FillImage(std::vector<BYTE>(0x200, 0x00));
    const CAddressSet addresses = CAddressSet::Span(0x100, 0x10F);
    // The chip needs 3 pulses per byte: a per-byte budget of 3 is just enough, 2 fails at the
    // set's first address.
    for (const BYTE byMaxPulses : {3, 2}) {
        SCOPED_TRACE(byMaxPulses);
        UseChip(TYPE_27C512);
        m_pBoard->SetPulsesNeeded(3);
        m_host.Clear();
        ProgramRecord record;

        const OperationOutcome outcome =
            ProgramEprom(m_host, {&addresses, byMaxPulses, 1}, &record);

        const auto cells = m_pBoard->ChipCells();
        // The first verify of 0x100 still reads the erased 0xFF.
        EXPECT_EQ(record.byFirstRead, 0xFF);
        EXPECT_EQ(record.byFirstImage, 0x00);
        EXPECT_EQ(cells[0x0FF], 0xFF) << "below the set";
        EXPECT_EQ(cells[0x110], 0xFF) << "above the set";
        if (byMaxPulses == 3) {
            EXPECT_EQ(outcome, OperationOutcome::Succeeded);
            // 16 bytes × 3 pulses = 48, with 2 failures per byte, 32 in all.
            EXPECT_EQ(m_pTap->Pulses(), 16 * 3) << "more failures than the run's 24, all fine";
            EXPECT_EQ(cells[0x10F], 0x00);
            // The status still names the image's last offset 0x1FF, not the set's end.
            EXPECT_EQ(m_host.EventsAfterProgress().front(), "status: write: 1ff");
        } else {
            EXPECT_EQ(outcome, OperationOutcome::ChipFailed);
            // The run stops after the two pulses at 0x100, before any other address is pulsed.
            EXPECT_EQ(m_pTap->Pulses(), 2);
            EXPECT_EQ(record.nPulsesAtStop, 2u);
            EXPECT_EQ(g_dwAddress, 0x100u);
            EXPECT_EQ(m_host.EventsStartingWith("box: "),
                      Events{"box: write-error at adr:100\nread: ff\tbuffer: 0"});
        }
        ExpectIdleLast();
    }
}

}  // namespace

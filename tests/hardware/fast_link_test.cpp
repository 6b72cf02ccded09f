/*
 * Checks the fast-link mode, in which an expander write that would leave its latch at the value it
 * already holds is not sent to the port. Each case runs a few calls and compares every recorded
 * port access with transactions joined from WriteSequence and the local ReadSequence. The fixture
 * turns the mode on for each test and off after it, and every case first forgets the known latches
 * and selects the first port, so no case inherits another's state.
 */
#include "hardware/expander_link.h"

#include <functional>

#include "tests/support/port_fixture.h"

namespace {

// The accesses of ExpRead(byIndex) with the bus reading 0xFF.
std::vector<PortAccess> ReadSequence(BYTE byIndex, WORD wBase = LPT1_BASE) {
    // Indices 0 to 3 and 4 to 7 differ in the select value on the base address, 5 or 3; index 6
    // selects with 3 and sends instruction (6 & 3) ^ 0x0B = 0x09.
    const BYTE bySelect = byIndex < 4 ? 5 : 3;
    const DWORD dwControl = wBase + 2u;
    // The single read is the fifth access, and its value must match what the port fixture returns,
    // 0xFF here.
    return {{'W', wBase, bySelect},
            {'W', dwControl, static_cast<BYTE>((byIndex & 3) ^ 0x0B)},
            {'W', wBase, static_cast<BYTE>(bySelect - 1)},
            {'W', dwControl, 4},
            {'R', dwControl, 0xFF},
            {'W', wBase, bySelect},
            {'W', wBase, 7}};
}

// Concatenates the parts in order, so a case's expected traffic reads as the list of transactions
// that must go out.
std::vector<PortAccess> Joined(const std::vector<std::vector<PortAccess>>& parts) {
    std::vector<PortAccess> joined;
    for (const std::vector<PortAccess>& part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

struct FastLinkCase {
    const char* pszName;
    std::function<void()> steps;
    std::vector<PortAccess> expected;
};

class FastLinkTest : public RecordedPortTest {
  protected:
    void SetUp() override {
        RecordedPortTest::SetUp();
        // Turned on after the base SetUp and off before the base TearDown, so the mode never
        // outlasts this suite's tests.
        SetFastLink(true);
    }
    void TearDown() override {
        SetFastLink(false);
        RecordedPortTest::TearDown();
    }
};

TEST_F(FastLinkTest, WritesThatLeaveTheLatchAsItIsAreSkipped) {
    const std::vector<FastLinkCase> cases = {
        {"the same value twice",
         [] {
             ExpWrite(NIB_ADDR_0, 5);
             // The repeated 5 is dropped; 6 differs and goes out.
             ExpWrite(NIB_ADDR_0, 5);
             ExpWrite(NIB_ADDR_0, 6);
         },
         Joined({WriteSequence(NIB_ADDR_0, OP_WRITE, 5), WriteSequence(NIB_ADDR_0, OP_WRITE, 6)})},
        {"index 2 and index 6 are port P6 of different expanders",
         [] {
             // Indices 2 and 6 are remembered apart, so only the first write to each goes out, two
             // transactions in all.
             ExpWrite(2, 3);
             ExpWrite(6, 3);
             ExpWrite(2, 3);
             ExpWrite(6, 3);
         },
         Joined({WriteSequence(2, OP_WRITE, 3), WriteSequence(6, OP_WRITE, 3)})},
        {"OR and AND work on what the latch holds",
         [] {
             ExpWrite(NIB_ADDR_3, 0x4);
             // Latch 0x4 OR 0x4 stays 0x4 and is skipped; AND 0xB gives 0x0 and goes out; the
             // second AND and the write of 0x0 change nothing; OR 0x4 gives 0x4 and goes out,
             // leaving the last write redundant.
             ExpOr(NIB_ADDR_3, 0x4);
             ExpAnd(NIB_ADDR_3, 0xB);
             ExpAnd(NIB_ADDR_3, 0xB);
             ExpWrite(NIB_ADDR_3, 0x0);
             ExpOr(NIB_ADDR_3, 0x4);
             ExpWrite(NIB_ADDR_3, 0x4);
         },
         Joined({WriteSequence(NIB_ADDR_3, OP_WRITE, 0x4), WriteSequence(NIB_ADDR_3, OP_AND, 0xB),
                 WriteSequence(NIB_ADDR_3, OP_OR, 0x4)})},
        {"OR and AND on a latch not yet written go out and leave it unknown",
         [] {
             // With the latch unknown, an OR result cannot be predicted, so both ORs go out, then
             // the first plain write does and its repeat is skipped.
             ExpOr(NIB_ADDR_3, 0x4);
             ExpOr(NIB_ADDR_3, 0x4);
             ExpWrite(NIB_ADDR_3, 0x4);
             ExpWrite(NIB_ADDR_3, 0x4);
         },
         Joined({WriteSequence(NIB_ADDR_3, OP_OR, 0x4), WriteSequence(NIB_ADDR_3, OP_OR, 0x4),
                 WriteSequence(NIB_ADDR_3, OP_WRITE, 0x4)})},
        {"a read makes its port an input until the next write",
         [] {
             ExpWrite(NIB_DATA_HI, 0xA);
             ExpWrite(NIB_DATA_LO, 0x5);
             // After the read the high port is an input, so its unchanged 0xA goes out again while
             // the low port's repeat is skipped.
             ExpRead(NIB_DATA_HI);
             ExpWrite(NIB_DATA_HI, 0xA);
             ExpWrite(NIB_DATA_LO, 0x5);
         },
         Joined({WriteSequence(NIB_DATA_HI, OP_WRITE, 0xA),
                 WriteSequence(NIB_DATA_LO, OP_WRITE, 0x5), ReadSequence(NIB_DATA_HI),
                 WriteSequence(NIB_DATA_HI, OP_WRITE, 0xA)})},
        {"ReadDataByte writes CTRL_READ only when the control latch holds something else",
         [] {
             // The second call finds CTRL_READ already latched; writing CTRL_PULSE_END makes the
             // third send it again. The data reads always go out.
             ReadDataByte();
             ReadDataByte();
             ExpWrite(NIB_CONTROL, CTRL_PULSE_END);
             ReadDataByte();
         },
         Joined({WriteSequence(NIB_CONTROL, OP_WRITE, CTRL_READ), ReadSequence(NIB_DATA_HI),
                 ReadSequence(NIB_DATA_LO), ReadSequence(NIB_DATA_HI), ReadSequence(NIB_DATA_LO),
                 WriteSequence(NIB_CONTROL, OP_WRITE, CTRL_PULSE_END),
                 WriteSequence(NIB_CONTROL, OP_WRITE, CTRL_READ), ReadSequence(NIB_DATA_HI),
                 ReadSequence(NIB_DATA_LO)})},
        {"a port switch forgets every latch",
         [] {
             ExpWrite(NIB_ADDR_1, 9);
             // Switching ports either way clears every known latch, so the same write goes out
             // three times, the middle one at the second port's base.
             SelectLpt2();
             ExpWrite(NIB_ADDR_1, 9);
             SelectLpt1();
             ExpWrite(NIB_ADDR_1, 9);
         },
         Joined({WriteSequence(NIB_ADDR_1, OP_WRITE, 9),
                 WriteSequence(NIB_ADDR_1, OP_WRITE, 9, LPT2_BASE),
                 WriteSequence(NIB_ADDR_1, OP_WRITE, 9)})},
        {"the idle write always goes out",
         [] {
             // IdleControlLines sends CTRL_IDLE even when the latch holds it, but once it has, a
             // plain ExpWrite of the same value is skipped.
             IdleControlLines();
             IdleControlLines();
             ExpWrite(NIB_CONTROL, CTRL_IDLE);
         },
         Joined({WriteSequence(NIB_CONTROL, OP_WRITE, CTRL_IDLE),
                 WriteSequence(NIB_CONTROL, OP_WRITE, CTRL_IDLE)})},
    };
    for (const FastLinkCase& testCase : cases) {
        ForgetExpanderLatches();
        SelectLpt1();
        // Clearing after the resets keeps their own accesses out of the comparison.
        m_port.Clear();
        testCase.steps();
        EXPECT_EQ(m_port.Accesses(), testCase.expected) << testCase.pszName;
    }
}

TEST_F(FastLinkTest, ThePowerOnSequenceWritesEverything) {
    // The first run puts every latch in a known state; the second must still send all 8
    // transactions of 6 accesses.
    PowerOnSequence();
    m_port.Clear();
    PowerOnSequence();
    EXPECT_EQ(m_port.Accesses().size(), 8u * 6u);
    m_port.Clear();
    // Address 0 is what power-on left in the address latches, so SetAddress has nothing to send.
    g_dwAddress = 0;
    SetAddress();
    EXPECT_TRUE(m_port.Accesses().empty()) << "the latches hold the power-on address 0";
}

TEST_F(FastLinkTest, WithoutItEveryTransactionGoesOut) {
    SetFastLink(false);
    for (int nRound = 0; nRound < 2; ++nRound) {
        ExpWrite(NIB_ADDR_0, 5);
        ExpOr(NIB_ADDR_3, 0);
        ReadDataByte();
    }
    // Each round is a six-access write, a six-access OR, and a read of 20 accesses: the six-access
    // CTRL_READ write and two seven-access reads.
    EXPECT_EQ(m_port.Accesses().size(), 2u * (6 + 6 + 20));
}

}  // namespace

#include "sim/simulated_board.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "hardware/expander_link.h"
#include "hardware/socket.h"

namespace {

constexpr DWORD DATA = 0x378;
constexpr DWORD CONTROL = 0x37A;

// The board installed as the port back end, driven by the real link and socket code. The
// protocol's own sequences never make a write with bits it does not use.
class SimulatedBoardTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (m_board != nullptr) {
            EXPECT_EQ(m_board->ProtocolViolationReport(), "");
        }
        SetPortBackEnd(nullptr);
    }

    // A board with an erased chip of wChipType in the socket and its cable on the port at
    // wBoardBase, and the program's type chosen as wProgramType, powered on as the program
    // does at start.
    CSimulatedBoard& Insert(WORD wChipType, WORD wProgramType, WORD wBoardBase = LPT1_BASE) {
        m_board = std::make_unique<CSimulatedBoard>(wChipType, wBoardBase);
        SetPortBackEnd(m_board.get());
        g_wPortBase = wBoardBase;
        SelectType(wProgramType);
        PowerOnSequence();
        return *m_board;
    }
    CSimulatedBoard& Insert(WORD wType) { return Insert(wType, wType); }

    static void Program(DWORD dwAddress, BYTE byData) {
        ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
        g_dwAddress = dwAddress;
        SetAddress();
        ProgramPulse(byData);
        IdleControlLines();
    }

    static BYTE Read(DWORD dwAddress) {
        g_dwAddress = dwAddress;
        SetAddress();
        return ReadDataByte();
    }

    std::unique_ptr<CSimulatedBoard> m_board;
};

TEST_F(SimulatedBoardTest, EveryByteValueComesBackThroughBothBusInversions) {
    Insert(TYPE_27C512);
    for (DWORD dwValue = 0; dwValue < 0x100; ++dwValue) {
        Program(0x1200 + dwValue, static_cast<BYTE>(dwValue));
    }
    for (DWORD dwValue = 0; dwValue < 0x100; ++dwValue) {
        ASSERT_EQ(Read(0x1200 + dwValue), dwValue);
        ASSERT_EQ(m_board->ChipCells()[0x1200 + dwValue], dwValue);
    }
}

TEST_F(SimulatedBoardTest, WriteOrAndChangeTheExpanderLatch) {
    struct LatchCase {
        void (*transaction)(BYTE, BYTE);
        BYTE byValue;
        BYTE byExpected;
    };
    const LatchCase cases[] = {
        {ExpWrite, 0x3, 0x3}, {ExpOr, 0x8, 0xB},  {ExpAnd, 0x6, 0x2},
        {ExpOr, 0x5, 0x7},    {ExpAnd, 0x0, 0x0}, {ExpWrite, 0xA, 0xA},
    };
    CSimulatedBoard& board = Insert(TYPE_27C512);
    for (const LatchCase& testCase : cases) {
        testCase.transaction(NIB_CONTROL, testCase.byValue);
        EXPECT_EQ(board.ControlNibble(), testCase.byExpected) << "value " << int(testCase.byValue);
    }
}

TEST_F(SimulatedBoardTest, EachTypeProgramsAndReadsBackAWholeChip) {
    for (WORD wType : {TYPE_27C64, TYPE_27C128, TYPE_27C256, TYPE_27C512}) {
        CSimulatedBoard& board = Insert(wType);
        const DWORD dwLast = DeviceLastAddress(wType);
        auto pattern = [](DWORD dwAddress) {
            return static_cast<BYTE>(dwAddress * 7 ^ dwAddress >> 8);
        };
        ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
        for (g_dwAddress = 0; g_dwAddress <= dwLast; ++g_dwAddress) {
            SetAddress();
            ASSERT_EQ(ProgramPulse(pattern(g_dwAddress)), pattern(g_dwAddress))
                << "type " << wType << " address " << std::hex << g_dwAddress;
        }
        IdleControlLines();
        ExpWrite(NIB_CONTROL, CTRL_READ);
        for (g_dwAddress = 0; g_dwAddress <= dwLast; ++g_dwAddress) {
            SetAddress();
            ASSERT_EQ(ReadDataByte(), pattern(g_dwAddress))
                << "type " << wType << " address " << std::hex << g_dwAddress;
            ASSERT_EQ(board.ChipCells()[g_dwAddress], pattern(g_dwAddress));
        }
        EXPECT_EQ(board.ControlNibble(), CTRL_READ);
    }
}

TEST_F(SimulatedBoardTest, A14IsPgmOnTheSmallChipsAndAnAddressLineOnTheLargeOnes) {
    struct A14Case {
        WORD wChipType;
        WORD wProgramType;
        DWORD dwAddress;
        long nProgrammedCell;  // -1: the chip must stay erased
    };
    const A14Case cases[] = {
        {TYPE_27C64, TYPE_27C64, 0x1FFF, 0x1FFF},
        {TYPE_27C128, TYPE_27C128, 0x3FFF, 0x3FFF},
        {TYPE_27C256, TYPE_27C256, 0x7FFF, 0x7FFF},
        {TYPE_27C256, TYPE_27C256, 0x3FFF, 0x3FFF},
        {TYPE_27C512, TYPE_27C512, 0xFFFF, 0xFFFF},
        {TYPE_27C512, TYPE_27C512, 0xBFFF, 0xBFFF},
        // A large type selected: A14 follows the address, so PGM is high above 0x3FFF and
        // the small chip is never pulsed; below it PGM stays low and the chip programs.
        {TYPE_27C64, TYPE_27C512, 0x4123, -1},
        {TYPE_27C128, TYPE_27C256, 0x7FFF, -1},
        {TYPE_27C64, TYPE_27C512, 0x0123, 0x0123},
        // A small type selected on a large chip: the pulse begins with A14 taken low, so it
        // lands on the cell asked for, though every read looks at the one with A14 high.
        {TYPE_27C256, TYPE_27C64, 0x0123, 0x0123},
        {TYPE_27C512, TYPE_27C128, 0x2000, 0x2000},
    };
    for (const A14Case& testCase : cases) {
        CSimulatedBoard& board = Insert(testCase.wChipType, testCase.wProgramType);
        Program(testCase.dwAddress, 0x00);
        std::vector<DWORD> programmed;
        for (DWORD dwCell = 0; dwCell < board.ChipCells().size(); ++dwCell) {
            if (board.ChipCells()[dwCell] != 0xFF) {
                programmed.push_back(dwCell);
            }
        }
        const std::vector<DWORD> expected =
            testCase.nProgrammedCell < 0 ? std::vector<DWORD>{}
                                         : std::vector<DWORD>{DWORD(testCase.nProgrammedCell)};
        EXPECT_EQ(programmed, expected)
            << "chip " << testCase.wChipType << " program type " << testCase.wProgramType
            << " address " << std::hex << testCase.dwAddress;
    }
}

// A 27C64 read as a 27C512: A14 carries address bit 14, and it is the small chip's PGM, so
// the chip answers only where that bit is set (with it clear its outputs are off).
TEST_F(SimulatedBoardTest, ASmallChipRepeatsInALargerAddressSpace) {
    CSimulatedBoard& board = Insert(TYPE_27C64, TYPE_27C512);
    board.ChipCells()[0x0005] = 0x5A;
    for (DWORD dwAddress : {0x4005u, 0x6005u, 0xC005u, 0xE005u}) {
        EXPECT_EQ(Read(dwAddress), 0x5A) << std::hex << dwAddress;
    }
    for (DWORD dwAddress : {0x0005u, 0x2005u, 0xA005u}) {
        EXPECT_EQ(Read(dwAddress), 0xFF) << std::hex << dwAddress;
    }
}

// The board's cable is on one port. The other port has nothing on it: every nibble read
// there shows the released lines, so a chip read shows 0xFF, and nothing written there
// reaches the board.
TEST_F(SimulatedBoardTest, TheBoardSitsOnOnePortAndTheOtherHasNone) {
    for (const WORD wBoardBase : {LPT1_BASE, LPT2_BASE}) {
        SCOPED_TRACE(wBoardBase);
        CSimulatedBoard& board = Insert(TYPE_27C512, TYPE_27C512, wBoardBase);
        const WORD wOtherBase = wBoardBase == LPT1_BASE ? LPT2_BASE : LPT1_BASE;
        Program(0x0777, 0xA5);
        EXPECT_EQ(Read(0x0777), 0xA5);

        g_wPortBase = wOtherBase;
        PowerOnSequence();
        ExpWrite(NIB_CONTROL, CTRL_READ);
        EXPECT_EQ(Read(0x0777), 0xFF);
        Program(0x0778, 0x5A);
        EXPECT_EQ(board.ChipCells()[0x0778], 0xFF);
        EXPECT_EQ(board.ControlNibble(), CTRL_READ) << "the board kept its own state";
        for (BYTE byWritten : {0x04, 0x00, 0x0B, 0x0F}) {
            DlPortWritePortUchar(wOtherBase + 2u, byWritten);
            EXPECT_EQ(DlPortReadPortUchar(wOtherBase + 2u), byWritten | 0xC0);
        }
        DlPortWritePortUchar(wOtherBase, 0x05);
        EXPECT_EQ(DlPortReadPortUchar(wOtherBase), 0x05) << "the data register reads back";

        g_wPortBase = wBoardBase;
        ExpWrite(NIB_CONTROL, CTRL_READ);
        EXPECT_EQ(Read(0x0777), 0xA5);
        EXPECT_EQ(DlPortReadPortUchar(wBoardBase + 1u), 0xFF) << "the status register is not wired";
    }
}

TEST_F(SimulatedBoardTest, ProgrammingOnlyClearsBits) {
    CSimulatedBoard& board = Insert(TYPE_27C256);
    Program(0x10, 0x0F);
    Program(0x10, 0xF3);
    EXPECT_EQ(board.ChipCells()[0x10], 0x03);
    EXPECT_EQ(Read(0x10), 0x03);
    EXPECT_EQ(Read(0x11), 0xFF) << "erased bytes read 0xFF";
}

TEST_F(SimulatedBoardTest, TheChipDrivesTheDataLinesOnlyInReadMode) {
    CSimulatedBoard& board = Insert(TYPE_27C512);
    board.ChipCells()[0x0042] = 0x00;
    g_dwAddress = 0x0042;
    SetAddress();
    for (BYTE byControl : {CTRL_PROG_SETUP, CTRL_IDLE, CTRL_PULSE_END}) {
        ExpWrite(NIB_CONTROL, byControl);
        EXPECT_EQ(ExpRead(NIB_DATA_HI), 0xF) << "control " << int(byControl);
        EXPECT_EQ(ExpRead(NIB_DATA_LO), 0xF) << "control " << int(byControl);
    }
    ExpWrite(NIB_CONTROL, CTRL_READ);
    EXPECT_EQ(ExpRead(NIB_DATA_HI), 0x0);
}

TEST_F(SimulatedBoardTest, AReadThatDoesNotReleaseTheBusSeesBothDrivers) {
    CSimulatedBoard& board = Insert(TYPE_27C512);
    board.ChipCells()[0] = 0x5C;
    ExpWrite(NIB_CONTROL, CTRL_READ);
    // The read of D4..D7 with the instruction nibble (0x1) left on the bus instead of the
    // released value 4: the lines are open collector, so the low bits of both show.
    for (auto [dwPort, byValue] :
         std::vector<std::pair<DWORD, BYTE>>{{DATA, 5}, {CONTROL, 0x1 ^ 0x0B}, {DATA, 4}}) {
        DlPortWritePortUchar(dwPort, byValue);
    }
    EXPECT_EQ(DlPortReadPortUchar(CONTROL), ((0x1 & 0x5) ^ 0x0B) | 0xC0);
    DlPortWritePortUchar(CONTROL, 4);
    EXPECT_EQ(DlPortReadPortUchar(CONTROL), (0x5 ^ 0x0B) | 0xC0);
    DlPortWritePortUchar(DATA, 5);
    DlPortWritePortUchar(DATA, 7);
    EXPECT_EQ(DlPortReadPortUchar(CONTROL), (0xF ^ 0x0B) | 0xC0) << "the expander let go";
}

// A program pulse the board must refuse, started after CTRL_PROG_SETUP, the address and
// the data 0x00 are in place, and followed by the delay and CTRL_PULSE_END, which end a
// pulse that did begin after as many accesses as the program's own.
struct RefusedPulseCase {
    const char* pszName;
    WORD wChipType;
    std::function<void()> pulse;
    bool bProgrammed;
};

void Registers(const std::vector<std::pair<DWORD, BYTE>>& writes) {
    for (auto [dwPort, byValue] : writes) {
        DlPortWritePortUchar(dwPort, byValue);
    }
}

// Control nibble CTRL_PULSE written to expander B, port P6: instruction 0x6, value 0xA.
constexpr BYTE PULSE_INSTRUCTION = 0x6 ^ 0x0B;
constexpr BYTE PULSE_VALUE = CTRL_PULSE ^ 0x0B;

TEST_F(SimulatedBoardTest, SequencesTheBoardWouldNotAcceptDoNotProgram) {
    const std::vector<RefusedPulseCase> cases = {
        {"the full sequence", TYPE_27C512,
         [] {
             Registers({{DATA, 3},
                        {CONTROL, PULSE_INSTRUCTION},
                        {DATA, 2},
                        {CONTROL, PULSE_VALUE},
                        {DATA, 3},
                        {DATA, 7}});
         },
         true},
        {"PROG fell before the chip was selected", TYPE_27C512,
         [] {
             Registers({{CONTROL, PULSE_INSTRUCTION},
                        {DATA, 6},
                        {DATA, 2},
                        {CONTROL, PULSE_VALUE},
                        {DATA, 3},
                        {DATA, 7}});
         },
         false},
        {"select and PROG fell together", TYPE_27C512,
         [] {
             Registers({{CONTROL, PULSE_INSTRUCTION},
                        {DATA, 2},
                        {CONTROL, PULSE_VALUE},
                        {DATA, 3},
                        {DATA, 7}});
         },
         false},
        {"deselected before PROG rose", TYPE_27C512,
         [] {
             Registers({{DATA, 3},
                        {CONTROL, PULSE_INSTRUCTION},
                        {DATA, 2},
                        {CONTROL, PULSE_VALUE},
                        {DATA, 6},
                        {DATA, 7}});
         },
         false},
        {"PROG rose as the chip was deselected", TYPE_27C512,
         [] {
             Registers({{DATA, 3},
                        {CONTROL, PULSE_INSTRUCTION},
                        {DATA, 2},
                        {CONTROL, PULSE_VALUE},
                        {DATA, 7}});
         },
         false},
        {"the other expander selected", TYPE_27C512,
         [] {
             Registers({{DATA, 5},
                        {CONTROL, PULSE_INSTRUCTION},
                        {DATA, 4},
                        {CONTROL, PULSE_VALUE},
                        {DATA, 5},
                        {DATA, 7}});
         },
         false},
        {"27C64 pulse with PGM high", TYPE_27C64,
         [] {
             ExpWrite(NIB_CONTROL, CTRL_PULSE);
             ExpWrite(NIB_CONTROL, CTRL_PULSE_END);
         },
         false},
        {"27C128 PGM low without the pulse nibble", TYPE_27C128,
         [] {
             ExpAnd(NIB_ADDR_3, 0x0B);
             ExpWrite(NIB_CONTROL, CTRL_PULSE_END);
             ExpWrite(NIB_CONTROL, CTRL_IDLE);
             ExpOr(NIB_ADDR_3, 0x04);
         },
         false},
        {"27C512 with the pulse end value only", TYPE_27C512,
         [] { ExpWrite(NIB_CONTROL, CTRL_PULSE_END); }, false},
        {"27C64 with PGM low and the pulse nibble", TYPE_27C64,
         [] {
             ExpAnd(NIB_ADDR_3, 0x0B);
             ExpWrite(NIB_CONTROL, CTRL_PULSE);
         },
         true},
    };
    for (const RefusedPulseCase& testCase : cases) {
        CSimulatedBoard& board = Insert(testCase.wChipType);
        ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
        g_dwAddress = 0x0123;
        SetAddress();
        WriteDataByte(0x00);
        testCase.pulse();
        PulseDelay(1);
        ExpWrite(NIB_CONTROL, CTRL_PULSE_END);
        EXPECT_EQ(board.ChipCells()[0x0123], testCase.bProgrammed ? 0x00 : 0xFF)
            << testCase.pszName;
    }
}

// The program's own sequences and wrong ones beside them, at address 0x0123 with the data
// 0x00: what the chip keeps, and what the read that follows returns.
struct StrictnessCase {
    const char* pszName;
    WORD wChipType;
    std::function<BYTE()> sequence;  // returns the verifying read
    BYTE byCell;
    BYTE byRead;
};

// The program-pulse sequence with the delay given, as the socket code makes it otherwise.
BYTE PulseWithDelay(WORD wDelay) {
    const bool bPgm = HasPgmOnA14(g_wType);
    WriteDataByte(0x00);
    if (bPgm) {
        ExpAnd(NIB_ADDR_3, 0x0B);
    }
    ExpWrite(NIB_CONTROL, CTRL_PULSE);
    PulseDelay(wDelay);
    if (bPgm) {
        ExpOr(NIB_ADDR_3, 0x04);
    }
    ExpWrite(NIB_CONTROL, CTRL_PULSE_END);
    return ReadDataByte();
}

BYTE SetUpAndPulse() {
    ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
    SetAddress();
    return ProgramPulse(0x00);
}

TEST_F(SimulatedBoardTest, WrongSequencesFailWhereTheProgramsOwnSucceed) {
    const std::vector<StrictnessCase> cases = {
        {"the program's pulse, 27C512", TYPE_27C512, SetUpAndPulse, 0x00, 0x00},
        {"the program's pulse, 27C64", TYPE_27C64, SetUpAndPulse, 0x00, 0x00},
        {"the program's pulse, 27C128", TYPE_27C128, SetUpAndPulse, 0x00, 0x00},
        {"a pulse of no access at all, 27C512", TYPE_27C512,
         [] {
             ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
             SetAddress();
             return PulseWithDelay(0);
         },
         0xFF, 0xFF},
        {"a pulse of no access at all, 27C128", TYPE_27C128,
         [] {
             ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
             SetAddress();
             return PulseWithDelay(0);
         },
         0xFF, 0xFF},
        {"a longer pulse, 27C256", TYPE_27C256,
         [] {
             ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
             SetAddress();
             return PulseWithDelay(100);
         },
         0x00, 0x00},
        {"no CTRL_PROG_SETUP before the first pulse", TYPE_27C512,
         [] {
             SetAddress();
             return ProgramPulse(0x00);
         },
         0xFF, 0xFF},
        {"the programming voltage switched off by CTRL_IDLE", TYPE_27C256,
         [] {
             ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
             SetAddress();
             IdleControlLines();
             return ProgramPulse(0x00);
         },
         0xFF, 0xFF},
        {"the voltage stays on through the verifying reads", TYPE_27C64,
         [] {
             SetUpAndPulse();
             return ProgramPulse(0x00);
         },
         0x00, 0x00},
        {"27C64 read with PGM high", TYPE_27C64,
         [] {
             SetUpAndPulse();
             IdleControlLines();
             return ReadDataByte();
         },
         0x00, 0x00},
        {"27C64 verifying read with PGM still low", TYPE_27C64,
         [] {
             SetUpAndPulse();
             ExpAnd(NIB_ADDR_3, 0x0B);
             return ReadDataByte();
         },
         0x00, 0xFF},
        {"27C128 read with PGM low", TYPE_27C128,
         [] {
             SetUpAndPulse();
             IdleControlLines();
             ExpAnd(NIB_ADDR_3, 0x0B);
             return ReadDataByte();
         },
         0x00, 0xFF},
    };
    for (const StrictnessCase& testCase : cases) {
        CSimulatedBoard& board = Insert(testCase.wChipType);
        g_dwAddress = 0x0123;
        EXPECT_EQ(testCase.sequence(), testCase.byRead) << testCase.pszName;
        IdleControlLines();
        EXPECT_EQ(board.ChipCells()[0x0123], testCase.byCell) << testCase.pszName;
    }
}

// Writes with bits that the protocol never sets, on a board of its own so that the
// fixture's check for no violation stays for every other test.
TEST(SimulatedBoardViolationTest, WritesWithUnusedBitsAreCountedAndActedOn) {
    CSimulatedBoard board(TYPE_27C512);
    SetPortBackEnd(&board);
    g_wPortBase = LPT1_BASE;
    PowerOnSequence();
    ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
    EXPECT_EQ(board.ProtocolViolations(), 0u);
    EXPECT_EQ(board.ProtocolViolationReport(), "");
    const unsigned long long nFirst = board.PortAccesses() + 1;

    // D3 to D7 reach no wire of the board: the rest state with bit 3 set stays the rest.
    Registers({{DATA, 0x0F}});
    EXPECT_EQ(board.ProtocolViolations(), 1u);
    // Control bit 5 turns the port's data lines into inputs: they float high, so the
    // expander sees its chip deselected and the transaction never reaches it.
    Registers({{DATA, 3},
               {CONTROL, 0x6 ^ 0x0B},
               {DATA, 2},
               {CONTROL, (CTRL_IDLE ^ 0x0B) | 0x20},
               {DATA, 3}});
    EXPECT_EQ(DlPortReadPortUchar(DATA), 0xFF) << "the data lines are inputs";
    Registers({{DATA, 7}, {CONTROL, 0x04}});
    EXPECT_EQ(board.ControlNibble(), CTRL_PROG_SETUP);
    EXPECT_EQ(DlPortReadPortUchar(DATA), 7) << "outputs again";
    // Bit 4 enables the port's interrupt, which the board does not use; it reads back.
    Registers({{CONTROL, 0x14}});
    EXPECT_EQ(DlPortReadPortUchar(CONTROL) & 0x30, 0x10);
    // The other port counts as well.
    Registers({{0x27A, 0x84}, {0x278, 0x80}});
    Registers({{CONTROL, 0x04}});
    ExpWrite(NIB_CONTROL, CTRL_IDLE);
    EXPECT_EQ(board.ControlNibble(), CTRL_IDLE) << "the board works on";

    EXPECT_EQ(board.ProtocolViolations(), 5u);
    EXPECT_EQ(board.ProtocolViolationReport(),
              "the simulated board saw 5 writes that the protocol never makes; the first, port "
              "access " +
                  std::to_string(nFirst) + ": W 378 0F (data register bits 3 to 7 set)");
    SetPortBackEnd(nullptr);
}

TEST_F(SimulatedBoardTest, AnEmptySocketFloatsHighAndKeepsNothing) {
    CSimulatedBoard& board = Insert(TYPE_27C512);
    board.ChipCells()[0x0100] = 0x00;
    board.SetNoChip(true);
    EXPECT_EQ(Read(0x0100), 0xFF);
    ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
    g_dwAddress = 0x0200;
    SetAddress();
    EXPECT_EQ(ProgramPulse(0x00), 0xFF);
    IdleControlLines();
    board.SetNoChip(false);
    EXPECT_EQ(board.ChipCells()[0x0200], 0xFF);
    EXPECT_EQ(Read(0x0100), 0x00);
}

TEST_F(SimulatedBoardTest, WithoutABoardTheControlLinesReadAsThePortDrivesThem) {
    CSimulatedBoard& board = Insert(TYPE_27C512);
    board.ChipCells()[0x0100] = 0x00;
    board.SetNoBoard(true);
    for (BYTE byWritten : {0x04, 0x00, 0x0B, 0x0F}) {
        DlPortWritePortUchar(CONTROL, byWritten);
        EXPECT_EQ(DlPortReadPortUchar(CONTROL), byWritten | 0xC0) << "written " << int(byWritten);
    }
    EXPECT_EQ(Read(0x0100), 0xFF);
    Program(0x0200, 0x00);
    EXPECT_EQ(board.ChipCells()[0x0200], 0xFF);
}

TEST_F(SimulatedBoardTest, WeakCellsTakeTheDataOnlyAfterTheirPulses) {
    CSimulatedBoard& board = Insert(TYPE_27C128);
    board.SetPulsesNeeded(3);
    g_dwAddress = 0x0300;
    ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
    SetAddress();
    EXPECT_EQ(ProgramPulse(0x12), 0xFF);
    EXPECT_EQ(ProgramPulse(0x12), 0xFF);
    EXPECT_EQ(ProgramPulse(0x12), 0x12);
    g_dwAddress = 0x0301;
    SetAddress();
    EXPECT_EQ(ProgramPulse(0x34), 0xFF) << "each cell counts its own pulses";
}

// A pulse counts as as many of the shortest (seven accesses) as fit into it, whole: with
// the delay N, 2N + 5 accesses, on the large chips and, with PGM low as long, the small
// ones.
TEST_F(SimulatedBoardTest, ALongerPulseCountsAsSeveralForAWeakCell) {
    const struct {
        WORD wType;
        WORD wDelay;
        int nPulsesToProgram;
    } cases[] = {
        {TYPE_27C256, 1, 3}, {TYPE_27C256, 4, 3}, {TYPE_27C256, 5, 2},
        {TYPE_27C256, 8, 1}, {TYPE_27C64, 5, 2},  {TYPE_27C64, 8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.wType) + " " + std::to_string(c.wDelay));
        CSimulatedBoard& board = Insert(c.wType);
        board.SetPulsesNeeded(3);
        g_dwAddress = 0x0300;
        ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
        SetAddress();
        int nPulses = 1;
        while (ProgramPulse(0x12, c.wDelay) != 0x12 && nPulses < 4) {
            ++nPulses;
        }
        EXPECT_EQ(nPulses, c.nPulsesToProgram);
    }
}

// The next address's pulse clears a bit of a verified cell; other pulses leave it alone. A
// fresh chip in the socket is erased and keeps the fault.
TEST_F(SimulatedBoardTest, APulseDisturbsItsNeighbourUntilTheChipIsChanged) {
    CSimulatedBoard& board = Insert(TYPE_27C256);
    board.SetDisturbedBit(0x0500, 0x04);
    Program(0x0500, 0x3C);
    Program(0x04FF, 0x00);
    Program(0x0502, 0x00);
    EXPECT_EQ(Read(0x0500), 0x3C);
    Program(0x0501, 0x00);
    EXPECT_EQ(Read(0x0500), 0x38);
    board.EraseChip();
    EXPECT_EQ(Read(0x0500), 0xFF);
    EXPECT_EQ(Read(0x0501), 0xFF);
    Program(0x0501, 0x00);
    EXPECT_EQ(Read(0x0500), 0xFB);
}

TEST_F(SimulatedBoardTest, StuckBitsReadTheirLevelWhateverTheCellHolds) {
    CSimulatedBoard& board = Insert(TYPE_27C256);
    board.SetStuckBit(0x0400, 0x01, true);
    board.SetStuckBit(0x0401, 0x80, false);
    Program(0x0400, 0x00);
    EXPECT_EQ(board.ChipCells()[0x0400], 0x00);
    EXPECT_EQ(Read(0x0400), 0x01);
    EXPECT_EQ(Read(0x0401), 0x7F);
    EXPECT_EQ(Read(0x8401), 0x7F) << "the stuck cell repeats with the chip";
    EXPECT_EQ(Read(0x0402), 0xFF);
}

}  // namespace

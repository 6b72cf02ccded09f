// The fast link changes how many port accesses an operation makes, and nothing else: every
// operation gives the same texts, outcome, end address, chip and image on the strict
// simulated board with and without it.

#include <functional>

#include "tests/operations/operation_fixture.h"

namespace {

struct Scenario {
    const char* pszName;
    WORD wType;
    // Puts the chip's contents, its faults and the image in place.
    std::function<void(CSimulatedBoard&)> setUp;
    std::function<OperationOutcome(COperationHost&)> operation;
    OperationOutcome expected;
};

// What an operation left behind.
struct Result {
    OperationOutcome outcome;
    std::vector<std::string> events;
    DWORD dwAddress;
    std::vector<BYTE> chip;
    std::vector<BYTE> image;
    long nAccesses;
};

class FastLinkOperationsTest : public OperationTest {
  protected:
    void TearDown() override {
        SetFastLink(false);
        OperationTest::TearDown();
    }

    Result Run(const Scenario& scenario, bool bFast) {
        UseChip(scenario.wType);
        m_host.Clear();
        SetFastLink(bFast);
        PowerOnSequence();
        scenario.setUp(*m_pBoard);
        const long nBefore = m_pTap->Total();
        const OperationOutcome outcome = scenario.operation(m_host);
        EXPECT_EQ(m_pBoard->ProtocolViolationReport(), "") << scenario.pszName;
        const auto cells = m_pBoard->ChipCells();
        return {outcome,
                m_host.Events(),
                g_dwAddress,
                std::vector<BYTE>(cells.begin(), cells.end()),
                ImageBytes(IMAGE_BUFFER_SIZE),
                m_pTap->Total() - nBefore};
    }
};

OperationOutcome Read(COperationHost& host) {
    return ReadEprom(host);
}
OperationOutcome Program(COperationHost& host) {
    return ProgramEprom(host);
}
OperationOutcome Compare(COperationHost& host) {
    return CompareEprom(host, TRUE);
}
OperationOutcome BlankCheck(COperationHost& host) {
    return CompareEprom(host, FALSE);
}

void CopyToChip(CSimulatedBoard& board, const std::vector<BYTE>& bytes) {
    std::copy(bytes.begin(), bytes.end(), board.ChipCells().begin());
}

TEST_F(FastLinkOperationsTest, EveryOperationEndsAsWithoutIt) {
    using enum OperationOutcome;
    const std::vector<BYTE> pattern = BytePattern(0x10000, 3);
    const std::vector<Scenario> scenarios = {
        {"read a 27C512", TYPE_27C512, [&](CSimulatedBoard& board) { CopyToChip(board, pattern); },
         Read, Succeeded},
        {"read a blank 27C64", TYPE_27C64, [](CSimulatedBoard&) {}, Read, Succeeded},
        {"program a 27C256", TYPE_27C256,
         [&](CSimulatedBoard&) {
             FillImage({pattern.begin(), pattern.begin() + 0x8000});
         },
         Program, Succeeded},
        {"program a 27C128 whose cells need three pulses", TYPE_27C128,
         [&](CSimulatedBoard& board) {
             board.SetPulsesNeeded(3);
             FillImage({pattern.begin(), pattern.begin() + 0x4000});
             // All but nine bytes programmed already: eighteen failures, within the budget.
             CopyToChip(board, {pattern.begin(), pattern.begin() + 0x4000});
             for (DWORD dwAddress = 0x100; dwAddress < 0x4000; dwAddress += 0x780) {
                 board.ChipCells()[dwAddress] = 0xFF;
             }
         },
         Program, Succeeded},
        {"program a 27C64 past the failure budget", TYPE_27C64,
         [&](CSimulatedBoard& board) {
             board.SetPulsesNeeded(2);
             FillImage(std::vector<BYTE>(0x2000, 0x00));
             std::fill(board.ChipCells().begin(), board.ChipCells().end(), 0x00);
             for (DWORD dwAddress = 0; dwAddress < 0x2000; dwAddress += 0x100) {
                 board.ChipCells()[dwAddress] = 0xFF;
             }
         },
         Program, ChipFailed},
        {"program a 27C512 with a stuck bit", TYPE_27C512,
         [&](CSimulatedBoard& board) {
             board.SetStuckBit(0x0ABC, 0x10, true);
             FillImage(std::vector<BYTE>(0x1000, 0x00));
         },
         Program, ChipFailed},
        {"compare a 27C512 that holds the image", TYPE_27C512,
         [&](CSimulatedBoard& board) {
             FillImage(pattern);
             CopyToChip(board, pattern);
         },
         Compare, Succeeded},
        {"compare a 27C256 with a difference", TYPE_27C256,
         [&](CSimulatedBoard& board) {
             FillImage({pattern.begin(), pattern.begin() + 0x8000});
             CopyToChip(board, {pattern.begin(), pattern.begin() + 0x8000});
             board.ChipCells()[0x5432] = 0x00;
         },
         Compare, ChipFailed},
        {"blank check an erased 27C512", TYPE_27C512, [](CSimulatedBoard&) {}, BlankCheck,
         Succeeded},
        {"blank check a 27C128 with one byte programmed", TYPE_27C128,
         [](CSimulatedBoard& board) { board.ChipCells()[0x3FFE] = 0x7F; }, BlankCheck, ChipFailed},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.pszName);
        const Result plain = Run(scenario, false);
        const Result fast = Run(scenario, true);
        EXPECT_EQ(plain.outcome, scenario.expected);
        EXPECT_EQ(fast.outcome, plain.outcome);
        EXPECT_EQ(fast.events, plain.events);
        EXPECT_EQ(fast.dwAddress, plain.dwAddress);
        EXPECT_TRUE(fast.chip == plain.chip);
        EXPECT_TRUE(fast.image == plain.image);
        EXPECT_LT(fast.nAccesses, plain.nAccesses);
        EXPECT_EQ(m_pBoard->ControlNibble(), CTRL_IDLE);
    }
}

// The port accesses of whole 27C512 runs, and per byte: a read 44 and 20.4, a program run
// of one pulse per byte 70 and 52.4, the operation's start and idle writes (12) aside.
TEST_F(FastLinkOperationsTest, AccessesOfAWhole27C512) {
    const std::vector<BYTE> pattern = BytePattern(0x10000, 11);
    const Scenario read = {"read", TYPE_27C512,
                           [&](CSimulatedBoard& board) { CopyToChip(board, pattern); }, Read,
                           OperationOutcome::Succeeded};
    const Scenario program = {"program", TYPE_27C512, [&](CSimulatedBoard&) { FillImage(pattern); },
                              Program, OperationOutcome::Succeeded};
    EXPECT_EQ(Run(read, false).nAccesses, 12 + 65536 * 44);
    EXPECT_EQ(Run(program, false).nAccesses, 12 + 65536 * 70);
    // The low address nibble changes at every byte, the next ones every 16, 256 and 4,096
    // bytes: 6.4 accesses of SetAddress per byte.
    const long nAddressWrites = 6 * (65536 + 4096 + 256 + 16);
    EXPECT_EQ(Run(read, true).nAccesses, 12 + nAddressWrites + 65536 * 14);
    // Data (12), pulse and delay (14) and the verifying read with its CTRL_READ (20).
    EXPECT_EQ(Run(program, true).nAccesses, 12 + nAddressWrites + 65536 * 46);
}

}  // namespace

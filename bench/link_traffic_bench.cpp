// The port traffic of whole 27C512 operations on the simulated board, with the specified
// link and with the fast link: the accesses of one run, the accesses per byte, and the
// floor a real port puts under the run at about 1 microsecond per access. Read, compare
// and blank check walk all 65,536 addresses (compare with an image of 64 KiB that the chip
// holds, blank check on an erased chip); program writes 64 KiB into an erased chip with
// one pulse per byte. Goals of the fast link: at most 20.5 accesses per byte read and
// 52.5 per byte programmed (44 and 70 with the specified sequences).
//
// The console's write of a 27C256, as morvex-cli makes it, the check before the first
// pulse included: of an image that fills the chip, and of a record file that holds its
// first half only, whose gap gets neither a read nor a pulse. Per byte means per byte of
// the chip.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/silent_host.h"
#include "hardware/expander_link.h"
#include "hardware/socket.h"
#include "image/image_buffer.h"
#include "operations/chip_scan.h"
#include "operations/compare_eprom.h"
#include "operations/program_eprom.h"
#include "operations/read_eprom.h"
#include "sim/simulated_board.h"

namespace {

constexpr double SECONDS_PER_ACCESS = 1e-6;

enum class Operation { Read, Program, Compare, BlankCheck, WriteFull27C256, WriteHalf27C256 };

bool IsConsoleWrite(Operation operation) {
    return operation == Operation::WriteFull27C256 || operation == Operation::WriteHalf27C256;
}

WORD ChipTypeOf(Operation operation) {
    return IsConsoleWrite(operation) ? TYPE_27C256 : TYPE_27C512;
}

// A byte pattern that one pulse programs into an erased cell, 0xFF bytes included.
BYTE PatternByte(DWORD dwAddress) {
    return static_cast<BYTE>(dwAddress * 31 ^ dwAddress >> 8);
}

// A fresh board for one run: erased for program and blank check, holding the pattern (as
// the image does) for read and compare.
std::unique_ptr<CSimulatedBoard> BoardFor(Operation operation) {
    auto pBoard = std::make_unique<CSimulatedBoard>(ChipTypeOf(operation));
    if (operation == Operation::Read || operation == Operation::Compare) {
        const auto cells = pBoard->ChipCells();
        for (DWORD dwAddress = 0; dwAddress < cells.size(); ++dwAddress) {
            cells[dwAddress] = PatternByte(dwAddress);
        }
    }
    return pBoard;
}

// morvex-cli's write: the check over the bytes held, then pulses where they are needed.
OperationOutcome ConsoleWrite(COperationHost& host, DWORD dwLastHeld) {
    const CAddressSet held = CAddressSet::Span(0, dwLastHeld);
    ChipScan scan;
    scan.pAddresses = &held;
    if (const OperationOutcome outcome = ScanChip(host, scan);
        outcome != OperationOutcome::Succeeded) {
        return outcome;
    }
    return ProgramEprom(host, {&scan.needingPulse});
}

OperationOutcome Run(Operation operation, COperationHost& host) {
    switch (operation) {
        case Operation::WriteFull27C256:
            return ConsoleWrite(host, 0x7FFF);
        case Operation::WriteHalf27C256:
            return ConsoleWrite(host, 0x3FFF);
        case Operation::Read:
            return ReadEprom(host);
        case Operation::Program:
            return ProgramEprom(host);
        case Operation::Compare:
            return CompareEprom(host, TRUE);
        default:
            return CompareEprom(host, FALSE);
    }
}

void BM_LinkTraffic(benchmark::State& state, Operation operation, bool bFast) {
    g_wPortBase = LPT1_BASE;
    SelectType(ChipTypeOf(operation));
    const double dChipBytes = DeviceLastAddress(g_wType) + 1.0;
    AllocateImageBuffer();
    BYTE* pImage = LockImage();
    for (DWORD dwAddress = 0; dwAddress < IMAGE_BUFFER_SIZE; ++dwAddress) {
        pImage[dwAddress] = PatternByte(dwAddress);
    }
    UnlockImage();
    CSilentHost host;
    SetFastLink(bFast);

    unsigned long long nAccesses = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<CSimulatedBoard> pBoard = BoardFor(operation);
        SetPortBackEnd(pBoard.get());
        PowerOnSequence();
        g_dwLastOffset = DeviceLastAddress(g_wType);
        const unsigned long long nBefore = pBoard->PortAccesses();
        state.ResumeTiming();

        const OperationOutcome outcome = Run(operation, host);

        state.PauseTiming();
        nAccesses = pBoard->PortAccesses() - nBefore;
        if (outcome != OperationOutcome::Succeeded || pBoard->ProtocolViolations() != 0) {
            state.SkipWithError("the operation did not succeed cleanly on the simulated board");
        }
        SetPortBackEnd(nullptr);
        state.ResumeTiming();
    }
    state.counters["accesses"] = benchmark::Counter(static_cast<double>(nAccesses));
    state.counters["per_byte"] = benchmark::Counter(static_cast<double>(nAccesses) / dChipBytes);
    state.counters["floor_s"] =
        benchmark::Counter(static_cast<double>(nAccesses) * SECONDS_PER_ACCESS);

    SetFastLink(false);
    ReleaseImageBuffer();
}

BENCHMARK_CAPTURE(BM_LinkTraffic, read, Operation::Read, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkTraffic, read_fast, Operation::Read, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkTraffic, program, Operation::Program, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkTraffic, program_fast, Operation::Program, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkTraffic, compare, Operation::Compare, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkTraffic, compare_fast, Operation::Compare, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkTraffic, blank_check, Operation::BlankCheck, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkTraffic, blank_check_fast, Operation::BlankCheck, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkTraffic, write_full_27c256, Operation::WriteFull27C256, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkTraffic, write_full_27c256_fast, Operation::WriteFull27C256, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkTraffic, write_half_27c256, Operation::WriteHalf27C256, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LinkTraffic, write_half_27c256_fast, Operation::WriteHalf27C256, true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

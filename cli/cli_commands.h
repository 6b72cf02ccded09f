#pragma once

// What morvex-cli's commands do, each ending in the program's exit status: the chip
// commands once the board is ready, and sum, which touches no port.

#include <cstdio>
#include <span>
#include <string>

#include "cli/chip_results.h"
#include "cli/cli_host.h"
#include "cli/cli_options.h"
#include "cli/cli_write.h"

// read, write, compare or empty, with the device type selected, the image buffer allocated
// and the board powered on. write and compare touch only the addresses the FILE gives
// bytes for. A stop request ends it early; the caller answers it. nextChip serves write
// --repeat.
int RunChipCommand(const CliOptions& options, CCliHost& host, const NextChipHook& nextChip = {});

// sum: for each FILE one line to pOut, or its error to pErr.
int RunSum(const CliOptions& options, std::FILE* pOut, std::FILE* pErr);

// "32768 bytes, sum 3f2a, crc32 9b3cf2e1": the byte count, the 16-bit sum of the bytes and
// their CRC-32, as the crc32 command gives it; for bytes that begin at an address other
// than 0, with their range: "8192 bytes at e000-ffff, sum 1c74, crc32 53098cf5".
std::string ChecksumText(std::span<const BYTE> bytes, DWORD dwFirst = 0);

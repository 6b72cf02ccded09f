#pragma once

// How the console tells what a chip operation found, beyond the desktop program's fixed
// texts: the exit statuses, details after a fixed text, the list of differences, and the
// hint when nothing answers.

#include <string>

#include "cli/cli_host.h"
#include "cli/cli_options.h"
#include "operations/address_set.h"
#include "operations/operation_frame.h"

enum : int {
    EXIT_SUCCEEDED = 0,
    // The chip failed: a difference, not empty, not programmable, a byte that would not
    // program, two reads that differ.
    EXIT_CHIP_FAILED = 1,
    // Usage, file, buffer and port errors and refused operations.
    EXIT_REFUSED = 2,
};

int ExitCodeOf(OperationOutcome outcome);

// A text of the console's own on standard error, "morvex-cli: " before it, after the fixed
// texts of a failure; none when empty.
void ReportDetail(CCliHost& host, const std::string& strText);

// "1 byte", "3 bytes".
std::string CountText(DWORD dwCount, const char* pszThing);

// Every byte read 0xFF, or a write's first verify did where the image has a 0 bit: the
// chip may be erased, or nothing answers at all. One line says what to look at.
void ReportNothingAnswers(CCliHost& host);

// Reads the chip at the image's addresses (pAddresses, or 0 to g_dwLastOffset when null)
// and lists every difference, at most options.ulMaxDiffs of them: compare --all, the second
// read of read --verify and the final verify of a write. pszName is what the texts call the
// check: "compare" gives "compare: 7fff" when all agree, "compare-error" before the list
// otherwise. pdwDifferent, when given, gets the number of differences.
int ScanAndList(const CliOptions& options, CCliHost& host, const char* pszName,
                const CAddressSet* pAddresses, DWORD* pdwDifferent = nullptr);

// The text of record files as the tools of every system write them, read by both formats:
// what the records hold, and the warnings for a file that is read although not quite whole.

#include "image/record_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/intel_hex.h"
#include "image/s_record.h"
#include "tests/image/record_outcome.h"

namespace {

using Runs = std::vector<CHeldBytes::Run>;

TEST(RecordTextTest, IntelHexAsRealFilesHaveIt) {
    // Every case that reads both records must give these same two runs, whatever line endings,
    // padding or byte-order mark surround them.
    const Runs two = {{0x00, {0x55}}, {0x10, {0x56}}};
    const RecordTextCase cases[] = {
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF:0100000055AA\n:010010005699\n:00000001FF\n",
         two,
         {}},
        {"CR LF, LF and lone CR mixed, blank lines",
         ":0100000055AA\r\n\r\n:010010005699\r:00000001FF\n\n",
         two,
         {}},
        {"blanks and tabs at line ends, lower-case digits",
         ":0100000055aa \t\n:010010005699\t\n:00000001ff  \n",
         two,
         {}},
        {"CP/M: ^Z padding after the end record",
         ":0100000055AA\r\n:010010005699\r\n:00000001FF\r\n\x1A\x1A\x1A\x1A",
         two,
         {"line 4: the 4 bytes after the end-of-file record ignored"}},
        {"^Z right after the end record, on its line",
         ":0100000055AA\n:00000001FF\x1A\x1A",
         {{0x00, {0x55}}},
         {"line 2: the 2 bytes after the end-of-file record ignored"}},
        {"text after the end record, after blank lines",
         ":0100000055AA\n:00000001FF\n\n\n:010010005699\n",
         {{0x00, {0x55}}},
         {"line 5: the 14 bytes after the end-of-file record ignored"}},
        {"no end record",
         ":0100000055AA\n:010010005699\n",
         two,
         {"no end-of-file record: read to the last line"}},
        {"no end record, ^Z padding",
         ":0100000055AA\r\n\x1A\x1A",
         {{0x00, {0x55}}},
         {"line 2: ^Z (0x1A), CP/M's end of file: the 2 bytes from it on ignored",
          "no end-of-file record: read to the last line"}},
        {"blank lines only", "\r\n\n\r", {}, {}},
    };
    // ExpectRead fails on any parse error, then compares the runs and the warnings in order.
    for (const RecordTextCase& c : cases) {
        ExpectRead(ParseIntelHex, c);
    }
}

TEST(RecordTextTest, SRecordsAsRealFilesHaveIt) {
    // The same two runs, read from S-records, where S5 gives the count of data records and S9 ends
    // the file.
    const Runs two = {{0x00, {0x55}}, {0x10, {0x56}}};
    // The 24- and 32-bit case gives its highest address first, yet the runs come out in address
    // order: S3 at 0x00010000, then S2 at 0x0C8000. When both warnings are due, the end warning
    // comes before the count warning.
    const RecordTextCase cases[] = {
        {"UTF-8 byte-order mark, CR LF",
         "\xEF\xBB\xBFS0060000686472BB\r\nS104000055A6\r\nS10400105695\r\nS5030002FA\r\n"
         "S9030000FC\r\n",
         two,
         {}},
        {"no end record, as the conversion tools write by default",
         "S104000055A6\nS10400105695\nS5030002FA\n",
         two,
         {"no end record: read to the last line"}},
        {"no count record",
         "S104000055a6\t\nS10400105695 \rS9030000FC",
         two,
         {"no count record (S5 or S6)"}},
        {"neither",
         "S104000055A6\nS10400105695\n",
         two,
         {"no end record: read to the last line", "no count record (S5 or S6)"}},
        {"24- and 32-bit addresses",
         "S2060C800055AA6E\nS3060001000055A3\nS804000000FB\n",
         {{0x10000, {0x55}}, {0xC8000, {0x55, 0xAA}}},
         {"no count record (S5 or S6)"}},
        {"^Z padding after the end record",
         "S104000055A6\nS5030001FB\nS9030000FC\n\x1A\x1A",
         {{0x00, {0x55}}},
         {"line 4: the 2 bytes after the end record ignored"}},
    };
    // Each case goes through the same ExpectRead as the Intel HEX cases, with ParseSRecord in its
    // place.
    for (const RecordTextCase& c : cases) {
        ExpectRead(ParseSRecord, c);
    }
}

}  // namespace

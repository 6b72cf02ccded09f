#include "image/image_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/intel_hex.h"
#include "image/s_record.h"

namespace {

TEST(ImageFormatTest, Names) {
    const struct {
        const char* pszName;
        bool bKnown;
        ImageFormat format;
    } cases[] = {
        {"raw", true, ImageFormat::Raw},
        {"ihex", true, ImageFormat::IntelHex},
        {"srec", true, ImageFormat::SRecord},
        // An unknown name leaves the format as it was.
        {"", false, ImageFormat::SRecord},
        {"hex", false, ImageFormat::SRecord},
        {"ihex ", false, ImageFormat::SRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        ImageFormat format = ImageFormat::SRecord;
        EXPECT_EQ(ParseImageFormat(c.pszName, format), c.bKnown);
        EXPECT_EQ(format, c.format);
    }
}

TEST(ImageFormatTest, ExtensionsOfFilesToWrite) {
    const struct {
        const char* pszPath;
        ImageFormat format;
    } cases[] = {
        {"out.hex", ImageFormat::IntelHex},
        {"dir/OUT.HEX", ImageFormat::IntelHex},
        {"a.ihx", ImageFormat::IntelHex},
        {"a.IHex", ImageFormat::IntelHex},
        {"a.bin.hex", ImageFormat::IntelHex},
        {"a.s19", ImageFormat::SRecord},
        {"a.S28", ImageFormat::SRecord},
        {"a.s37", ImageFormat::SRecord},
        {"/x/a.srec", ImageFormat::SRecord},
        {"a.MOT", ImageFormat::SRecord},
        {"a.bin", ImageFormat::Raw},
        {"a.hex.bin", ImageFormat::Raw},
        {"a", ImageFormat::Raw},
        {"hex", ImageFormat::Raw},
        {"dir.hex/image", ImageFormat::Raw},
        {"a.hexx", ImageFormat::Raw},
        {"a.s1", ImageFormat::Raw},
        {"", ImageFormat::Raw},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszPath);
        EXPECT_EQ(ImageFormatForPath(c.pszPath), c.format);
    }
}

TEST(ImageFormatTest, DetectsTheFormatOfContents) {
    std::vector<BYTE> image(300);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<BYTE>(i);
    }
    const std::string strHex = FormatIntelHex(image);
    const std::string strSRecord = FormatSRecord(image);
    std::string strHexCrLf;
    for (const char ch : strHex) {
        strHexCrLf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    }
    const struct {
        const char* pszCase;
        std::string strContents;
        ImageFormat format;
    } cases[] = {
        {"Intel HEX", strHex, ImageFormat::IntelHex},
        {"Intel HEX with CR LF", strHexCrLf, ImageFormat::IntelHex},
        {"Intel HEX, blank lines", "\n:0100000055AA\n\n:00000001FF", ImageFormat::IntelHex},
        // Records that are each valid make the format; the reading then finds the fault.
        {"Intel HEX, data after the end", ":00000001FF\n:0100000055AA\n", ImageFormat::IntelHex},
        {"S-records", strSRecord, ImageFormat::SRecord},
        {"S-records, S8 end only", "S804000000FB\r\n", ImageFormat::SRecord},
        {"binary image", std::string(image.begin(), image.end()), ImageFormat::Raw},
        {"no bytes", "", ImageFormat::Raw},
        {"one byte ':'", ":", ImageFormat::Raw},
        {"one byte 'S'", "S", ImageFormat::Raw},
        {"Intel HEX, one bad checksum", ":0100000055AB\n:00000001FF\n", ImageFormat::Raw},
        {"Intel HEX, no end record", ":0100000055AA\n", ImageFormat::Raw},
        {"Intel HEX, a trailing blank", ":0100000055AA\n:00000001FF \n", ImageFormat::Raw},
        {"Intel HEX, record type 06", ":00000006FA\n:00000001FF\n", ImageFormat::Raw},
        {"Intel HEX, text after it", strHex + "end\n", ImageFormat::Raw},
        {"S-records, no end record", "S00900006D6F7276657855\nS104000055A6\n", ImageFormat::Raw},
        {"S-records, an S4 record", "S4030000FC\nS9030000FC\n", ImageFormat::Raw},
        {"S-records, one bad checksum", "S104000055A7\nS9030000FC\n", ImageFormat::Raw},
        {"both formats mixed", ":0100000055AA\nS104000055A6\n:00000001FF\nS9030000FC\n",
         ImageFormat::Raw},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        EXPECT_EQ(DetectImageFormat(c.strContents), c.format);
    }
}

// Without a named format, a damaged record file is read as records, so that the reading
// reports the damage; only contents that are no record text are raw.
TEST(ImageFormatTest, ReadingFormatTakesDamagedRecordTextForRecords) {
    const struct {
        const char* pszCase;
        std::string strContents;
        ImageFormat format;
    } cases[] = {
        {"valid Intel HEX", ":0100000055AA\n:00000001FF\n", ImageFormat::IntelHex},
        {"Intel HEX, bad checksum, after a blank line", "\r\n:0100000055AB\n:00000001FF\n",
         ImageFormat::IntelHex},
        {"Intel HEX, no end record", ":0100000055AA\n", ImageFormat::IntelHex},
        {"S-records, bad checksum", "S104000055A7\nS9030000FC\n", ImageFormat::SRecord},
        {"plain text", "hello\n:0100000055AA\n", ImageFormat::Raw},
        {"'S' without a digit", "Some text\n", ImageFormat::Raw},
        {"binary that starts with ':'", std::string(":\x01\xFF", 3), ImageFormat::Raw},
        {"no bytes", "", ImageFormat::Raw},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        EXPECT_EQ(ReadingFormatOf(c.strContents), c.format);
    }
}

}  // namespace

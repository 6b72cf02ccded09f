/*
 * Checks the three ways an image format is chosen: from a format name given as text, from the
 * extension of a file path, and from the first bytes of a file's contents. Each test walks a table
 * of cases under SCOPED_TRACE, so a failing expectation names the input that broke it.
 */
#include "image/image_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/intel_hex.h"
#include "image/s_record.h"

namespace {

// Name matching is exact: an empty name, the near miss "hex" and "ihex" with a trailing space are
// all refused.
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
        // Starting every case at SRecord lets the refused rows expect that same value back.
        ImageFormat format = ImageFormat::SRecord;
        EXPECT_EQ(ParseImageFormat(c.pszName, format), c.bKnown);
        EXPECT_EQ(format, c.format);
    }
}

// A known extension decides the format of a file that is read; a file that is written
// without one is raw.
TEST(ImageFormatTest, Extensions) {
    const struct {
        const char* pszPath;
        // nullopt marks a path whose extension names no format.
        std::optional<ImageFormat> known;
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
        {"BIOS.ROM", ImageFormat::Raw},
        {"a.raw", ImageFormat::Raw},
        {"a.img", ImageFormat::Raw},
        {"a", std::nullopt},
        {"hex", std::nullopt},
        {".hex", std::nullopt},
        {"dir.hex/image", std::nullopt},
        {"a.hexx", std::nullopt},
        {"a.s1", std::nullopt},
        {"a.txt", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszPath);
        EXPECT_EQ(ImageFormatOfExtension(c.pszPath), c.known);
        // ImageFormatForPath falls back to Raw wherever ImageFormatOfExtension gives nullopt, so
        // "a.hexx" reads as nullopt but writes as Raw. The rows show that case is ignored, only
        // the last extension counts ("a.bin.hex" is Intel HEX, "a.hex.bin" raw), and a dot in a
        // directory name or a name that is only an extension does not count.
        EXPECT_EQ(ImageFormatForPath(c.pszPath), c.known.value_or(ImageFormat::Raw));
    }
}

// Contents decide only where no name does: a first line that starts like a record makes a
// record file, damaged or not, so that the reading names the damage.
TEST(ImageFormatTest, DetectsTheFormatOfContents) {
    // Filling with the cast index gives bytes 0, 1, 2... wrapping after 255, so the raw case holds
    // control and high bytes, not text.
    std::vector<BYTE> image(300);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<BYTE>(i);
    }
    const struct {
        const char* pszCase;
        std::string strContents;
        ImageFormat format;
    } cases[] = {
        {"Intel HEX", FormatIntelHex(image), ImageFormat::IntelHex},
        {"Intel HEX after a byte-order mark and blank lines", "\xEF\xBB\xBF\r\n\n:0100000055AA",
         ImageFormat::IntelHex},
        {"Intel HEX, lower case, a bad checksum", ":0100000055ab\n", ImageFormat::IntelHex},
        {"Intel HEX, then ^Z padding", ":00000001FF\n\x1A\x1A\x80\xFF", ImageFormat::IntelHex},
        {"S-records", FormatSRecord(image), ImageFormat::SRecord},
        {"S-records, damaged further on", "S104000055A6\nhello\n", ImageFormat::SRecord},
        {"binary image", std::string(image.begin(), image.end()), ImageFormat::Raw},
        {"binary that starts with ':' and a digit", std::string(":1\x01\xFF", 4), ImageFormat::Raw},
        {"no bytes", "", ImageFormat::Raw},
        {"one byte ':'", ":", ImageFormat::Raw},
        {"one byte 'S'", "S", ImageFormat::Raw},
        {"':' without a digit", ":hello\n", ImageFormat::Raw},
        {"'S' without a digit", "Some text\n:0100000055AA\n", ImageFormat::Raw},
        {"text whose second line is a record", "hello\n:0100000055AA\n", ImageFormat::Raw},
        {"a record after blanks", "  :0100000055AA\n", ImageFormat::Raw},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        // The rows show that a byte-order mark and blank lines before the first record are skipped
        // but leading spaces are not, that a marker must be followed by a digit, that a ':' and
        // one digit followed by binary bytes are still raw, and that a record on a later line does
        // not count.
        EXPECT_EQ(DetectImageFormat(c.strContents), c.format);
    }
}

}  // namespace

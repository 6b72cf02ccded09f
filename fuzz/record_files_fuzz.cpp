// The record-file readers and the format detection, on any text. Beyond not crashing:
// whatever a reader takes survives a round trip through its writer (the image written as
// Intel HEX or S-records is read back as the same image), and the text a writer makes is
// taken for its own format.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_property.h"
#include "image/image_format.h"
#include "image/intel_hex.h"
#include "image/s_record.h"

namespace {

std::optional<std::vector<BYTE>> Parse(ImageFormat format, std::string_view strText) {
    ImageTextError error;
    return format == ImageFormat::IntelHex ? ParseIntelHex(strText, error)
                                           : ParseSRecord(strText, error);
}

std::string Format(ImageFormat format, const std::vector<BYTE>& image) {
    return format == ImageFormat::IntelHex ? FormatIntelHex(image) : FormatSRecord(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string_view strText(reinterpret_cast<const char*>(pData), nSize);
    const ImageFormat detected = DetectImageFormat(strText);
    RequireProperty(detected == ImageFormat::Raw || ReadingFormatOf(strText) == detected,
                    "a text detected as records is read in that format");
    for (const ImageFormat format : {ImageFormat::IntelHex, ImageFormat::SRecord}) {
        const std::optional<std::vector<BYTE>> image = Parse(format, strText);
        if (!image) {
            continue;
        }
        RequireProperty(image->size() <= 0x10000, "an image holds at most 64 KiB");
        const std::string strWritten = Format(format, *image);
        RequireProperty(DetectImageFormat(strWritten) == format,
                        "a writer's text is detected as its format");
        RequireProperty(Parse(format, strWritten) == image,
                        "an image written and read back is the same image");
    }
    return 0;
}

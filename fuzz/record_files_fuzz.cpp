// The record-file readers and the format detection, on any text. Beyond not crashing:
// whatever a reader takes that fits an image (64 KiB from address 0) survives a round trip
// through its writer: written as Intel HEX or S-records (every byte, the gaps erased) and
// read again, it is the same image, held from 0 on; and the text a writer makes is
// detected as its own format.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_property.h"
#include "image/held_bytes.h"
#include "image/image_buffer.h"
#include "image/image_format.h"
#include "image/intel_hex.h"
#include "image/s_record.h"

namespace {

std::optional<CHeldBytes> Parse(ImageFormat format, std::string_view strText) {
    ImageTextError error;
    std::vector<std::string> warnings;
    return format == ImageFormat::IntelHex ? ParseIntelHex(strText, error, warnings)
                                           : ParseSRecord(strText, error, warnings);
}

std::string Format(ImageFormat format, const std::vector<BYTE>& image) {
    return format == ImageFormat::IntelHex ? FormatIntelHex(image) : FormatSRecord(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string_view strText(reinterpret_cast<const char*>(pData), nSize);
    DetectImageFormat(strText);
    for (const ImageFormat format : {ImageFormat::IntelHex, ImageFormat::SRecord}) {
        const std::optional<CHeldBytes> held = Parse(format, strText);
        if (!held || held->IsEmpty() || held->Highest() >= IMAGE_BUFFER_SIZE) {
            continue;
        }
        std::vector<BYTE> image(held->Highest() + 1);
        held->CopyOut(0, image, 0xFF);
        const std::string strWritten = Format(format, image);
        RequireProperty(DetectImageFormat(strWritten) == format,
                        "a writer's text is detected as its format");
        const std::optional<CHeldBytes> again = Parse(format, strWritten);
        RequireProperty(again && again->Runs().size() == 1 && again->Lowest() == 0 &&
                            again->Runs().front().bytes == image,
                        "an image written and read back is the same image");
    }
    return 0;
}

#include "image/image_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "image/intel_hex.h"
#include "image/s_record.h"

namespace {

struct NamedFormat {
    const char* pszName;
    ImageFormat format;
};

constexpr NamedFormat FORMAT_NAMES[] = {
    {"raw", ImageFormat::Raw},
    {"ihex", ImageFormat::IntelHex},
    {"srec", ImageFormat::SRecord},
};

// The extensions that assemblers and EPROM tools give their output, in lower case.
constexpr NamedFormat FORMAT_EXTENSIONS[] = {
    {".hex", ImageFormat::IntelHex},  {".ihx", ImageFormat::IntelHex},
    {".ihex", ImageFormat::IntelHex}, {".s19", ImageFormat::SRecord},
    {".s28", ImageFormat::SRecord},   {".s37", ImageFormat::SRecord},
    {".srec", ImageFormat::SRecord},  {".mot", ImageFormat::SRecord},
};

}  // namespace

bool ParseImageFormat(std::string_view strName, ImageFormat& format) {
    for (const NamedFormat& named : FORMAT_NAMES) {
        if (strName == named.pszName) {
            format = named.format;
            return true;
        }
    }
    return false;
}

ImageFormat ImageFormatForPath(std::string_view strPath) {
    std::string strExtension = std::filesystem::path(strPath).extension().string();
    std::transform(strExtension.begin(), strExtension.end(), strExtension.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    for (const NamedFormat& named : FORMAT_EXTENSIONS) {
        if (strExtension == named.pszName) {
            return named.format;
        }
    }
    return ImageFormat::Raw;
}

ImageFormat DetectImageFormat(std::string_view strContents) {
    if (IsIntelHexText(strContents)) {
        return ImageFormat::IntelHex;
    }
    if (IsSRecordText(strContents)) {
        return ImageFormat::SRecord;
    }
    return ImageFormat::Raw;
}

#include "image/image_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "image/intel_hex.h"
#include "image/record_text.h"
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

bool IsPlainText(std::string_view strContents) {
    return std::all_of(strContents.begin(), strContents.end(), [](char ch) {
        const auto by = static_cast<unsigned char>(ch);
        return (by >= 0x20 && by < 0x7F) || ch == '\t' || ch == '\r' || ch == '\n';
    });
}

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

ImageFormat ReadingFormatOf(std::string_view strContents) {
    const ImageFormat detected = DetectImageFormat(strContents);
    if (detected != ImageFormat::Raw || !IsPlainText(strContents)) {
        return detected;
    }
    CTextLines lines(strContents);
    for (std::string_view strLine; lines.Next(strLine);) {
        if (strLine.empty()) {
            continue;
        }
        if (strLine.starts_with(':')) {
            return ImageFormat::IntelHex;
        }
        const bool bSRecord = strLine.size() >= 2 && strLine[0] == 'S' &&
                              std::isdigit(static_cast<unsigned char>(strLine[1]));
        return bSRecord ? ImageFormat::SRecord : ImageFormat::Raw;
    }
    return ImageFormat::Raw;
}

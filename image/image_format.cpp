/*
 * Turns format names, file extensions and file contents into an ImageFormat. Names and extensions
 * are looked up by a linear scan of small tables of NamedFormat pairs; the extension is
 * lower-cased first, so case never matters. DetectImageFormat looks only at the first non-empty
 * line of the text and defaults to raw, so any file that does not start like a record is
 * programmed byte for byte.
 */
#include "image/image_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "image/record_text.h"

namespace {

// One text and its format; both tables use it, so one kind of scan serves names and extensions
// alike.
struct NamedFormat {
    const char* pszName;
    ImageFormat format;
};

constexpr NamedFormat FORMAT_NAMES[] = {
    {"raw", ImageFormat::Raw},
    {"ihex", ImageFormat::IntelHex},
    {"srec", ImageFormat::SRecord},
};

// The extensions that assemblers, linkers and EPROM tools give their output, in lower case.
constexpr NamedFormat FORMAT_EXTENSIONS[] = {
    {".bin", ImageFormat::Raw},       {".rom", ImageFormat::Raw},
    {".raw", ImageFormat::Raw},       {".img", ImageFormat::Raw},
    {".hex", ImageFormat::IntelHex},  {".ihx", ImageFormat::IntelHex},
    {".ihex", ImageFormat::IntelHex}, {".s19", ImageFormat::SRecord},
    {".s28", ImageFormat::SRecord},   {".s37", ImageFormat::SRecord},
    {".srec", ImageFormat::SRecord},  {".mot", ImageFormat::SRecord},
};

// Printable ASCII and tab only, so a raw binary whose first line holds control or high bytes is
// never taken for a record file.
bool IsPlainText(std::string_view strLine) {
    return std::all_of(strLine.begin(), strLine.end(), [](char ch) {
        const auto by = static_cast<unsigned char>(ch);
        return (by >= 0x20 && by < 0x7F) || ch == '\t';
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

const char* ImageFormatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::IntelHex:
            return "Intel HEX";
        case ImageFormat::SRecord:
            return "S-records";
        case ImageFormat::Raw:
            break;
    }
    return "raw";
}

// extension() keeps the dot, which the table entries carry too: "FW.HEX" gives ".hex" and so Intel
// HEX, while "fw" gives an empty text that matches no entry.
std::optional<ImageFormat> ImageFormatOfExtension(std::string_view strPath) {
    std::string strExtension = std::filesystem::path(strPath).extension().string();
    std::transform(strExtension.begin(), strExtension.end(), strExtension.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    for (const NamedFormat& named : FORMAT_EXTENSIONS) {
        if (strExtension == named.pszName) {
            return named.format;
        }
    }
    return std::nullopt;
}

ImageFormat ImageFormatForPath(std::string_view strPath) {
    return ImageFormatOfExtension(strPath).value_or(ImageFormat::Raw);
}

ImageFormat DetectImageFormat(std::string_view strContents) {
    CTextLines lines(strContents);
    std::string_view strLine;
    // Skips empty lines, so blank lines at the head of a record file do not make it raw.
    while (lines.Next(strLine) && strLine.empty()) {
    }
    // Rejecting lines under two characters first keeps strLine[1] below within bounds.
    if (strLine.size() < 2 || !IsPlainText(strLine)) {
        return ImageFormat::Raw;
    }
    if (strLine[0] == ':' && std::isxdigit(static_cast<unsigned char>(strLine[1]))) {
        return ImageFormat::IntelHex;
    }
    if (strLine[0] == 'S' && std::isdigit(static_cast<unsigned char>(strLine[1]))) {
        return ImageFormat::SRecord;
    }
    return ImageFormat::Raw;
}

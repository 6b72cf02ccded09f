#pragma once

// What reading a record file gave, as one text, so that a failing comparison reads well:
// the image's size, or the error's line, address and reason.

#include <optional>
#include <string>
#include <vector>

#include "image/record_text.h"

inline std::string Outcome(const std::optional<std::vector<BYTE>>& image,
                           const ImageTextError& error) {
    if (image.has_value()) {
        return "image of " + std::to_string(image->size()) + " bytes";
    }
    return FormatImageTextError("f", error);
}

#pragma once

// What reading a record file gave, as one text, so that a failing comparison reads well:
// the image's size, or the error's line, address and reason.

#include <optional>
#include <string>

#include "image/record_text.h"
#include "tests/image/held_image.h"

inline std::string Outcome(const std::optional<CHeldBytes>& bytes, const ImageTextError& error) {
    if (bytes.has_value()) {
        return "image of " + std::to_string(ImageOf(*bytes).size()) + " bytes";
    }
    return FormatImageTextError("f", error);
}

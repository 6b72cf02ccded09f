#pragma once

// What reading a record file gave, as one text, so that a failing comparison reads well:
// the image's size, or the error's line, address and reason; and a case of a text that must
// be read, with the bytes it holds and the warnings.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/record_text.h"
#include "tests/image/held_image.h"

inline std::string Outcome(const std::optional<CHeldBytes>& bytes, const ImageTextError& error) {
    if (bytes.has_value()) {
        return "image of " + std::to_string(ImageOf(*bytes).size()) + " bytes";
    }
    return FormatImageTextError("f", error);
}

// A text that reads without error: the runs of bytes it holds, and its warnings.
struct RecordTextCase {
    const char* pszCase;
    std::string strText;
    std::vector<CHeldBytes::Run> runs;
    std::vector<std::string> warnings = {};
};

using RecordParser = std::function<std::optional<CHeldBytes>(std::string_view, ImageTextError&,
                                                             std::vector<std::string>&)>;

inline void ExpectRead(const RecordParser& parse, const RecordTextCase& c) {
    SCOPED_TRACE(c.pszCase);
    ImageTextError error;
    std::vector<std::string> warnings;
    const std::optional<CHeldBytes> bytes = parse(c.strText, error, warnings);
    ASSERT_TRUE(bytes) << FormatImageTextError("f", error);
    EXPECT_EQ(bytes->Runs(), c.runs);
    EXPECT_EQ(warnings, c.warnings);
}

#pragma once

// The application's version block. The version number itself is the build's (CMake's
// project version), so that the About box, --version and the package agree.

inline constexpr const char* VERSION_TEXT = MORVEX_VERSION;
inline constexpr const char* VERSION_COMPANY_NAME = "";
inline constexpr const char* VERSION_FILE_DESCRIPTION = "morvex EPROM programmer";
inline constexpr const char* VERSION_INTERNAL_NAME = "morvex";
inline constexpr const char* VERSION_LEGAL_COPYRIGHT = "Copyright (C) 2026 The morvex authors";
inline constexpr const char* VERSION_LEGAL_TRADEMARKS = "";
inline constexpr const char* VERSION_ORIGINAL_FILENAME = "morvex.EXE";
inline constexpr const char* VERSION_PRODUCT_NAME = "morvex Application";
// U.S. English with the Unicode code page.
inline constexpr const char* VERSION_TRANSLATION = "040904B0";

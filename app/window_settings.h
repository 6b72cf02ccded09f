#pragma once

// Where the program keeps its settings: the key under which the settings store files them,
// and the section and entries the main frame writes at exit and reads at start. The form
// reads the port choice from the same section.

inline constexpr const char* SETTINGS_COMPANY = "Local AppWizard-Generated Applications";

inline constexpr const char* SETTINGS_SECTION = "Window size";
inline constexpr const char* ENTRY_RECT = "Rect";
inline constexpr const char* ENTRY_ICON = "Icon";
inline constexpr const char* ENTRY_MAX = "Max";
inline constexpr const char* ENTRY_TOOL = "Tool";
inline constexpr const char* ENTRY_STATUS = "Status";
inline constexpr const char* ENTRY_LPT = "Lpt";

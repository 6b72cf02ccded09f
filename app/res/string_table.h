#pragma once

// Texts of the commands and panes, the application's title and the document template
// string.

#include <span>

#include "framework/resource_tables.h"

extern const std::span<const StringEntry> g_stringTable;

// The text of nId, or nullptr when the table has none.
const char* LoadResourceString(int nId);

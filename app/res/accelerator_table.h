#pragma once

// The main window's keyboard accelerators. There is deliberately none for New: its menu
// entry names Ctrl+N, but the key does nothing.

#include <array>

#include "framework/resource_tables.h"

extern const std::array<AcceleratorEntry, 6> g_accelerators;

#pragma once

// The main window's menu bar: four drop-down menus, each a list of entries in display
// order.

#include <array>

#include "framework/resource_tables.h"

extern const std::array<MenuPopup, 4> g_mainMenu;

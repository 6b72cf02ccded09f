#pragma once

// All of the program's tables as the framework takes them: the menu, the accelerators, the
// toolbar images, the strings and the icon.

#include "framework/resource_tables.h"

ResourceTables MorvexResourceTables();

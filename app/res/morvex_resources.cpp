#include "app/res/morvex_resources.h"

#include "app/res/accelerator_table.h"
#include "app/res/app_icon.h"
#include "app/res/menu_table.h"
#include "app/res/string_table.h"
#include "app/res/toolbar_table.h"

ResourceTables MorvexResourceTables() {
    ResourceTables tables;
    tables.menu = g_mainMenu;
    tables.accelerators = g_accelerators;
    tables.toolbarImages = g_toolbarImages;
    tables.strings = g_stringTable;
    tables.ppszIcon32 = g_ppszIcon32;
    tables.ppszIcon16 = g_ppszIcon16;
    return tables;
}

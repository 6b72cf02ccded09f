#pragma once

// Resource ids of the desktop program: menus, accelerators, toolbar, strings, dialogs and
// their controls. The standard ids the framework handles itself are the framework's.

#include "framework/framework_ids.h"

enum : int {
    // Everything that belongs to the main window shares one id: menu, accelerators,
    // toolbar, icon and the document template string.
    IDR_MAINFRAME = 128,

    IDD_ABOUTBOX = 100,
    IDD_MORVEX_FORM = 101,
    IDD_BUFFERVIEW = 106,

    IDC_LPT1 = 1000,
    IDC_LPT2 = 1001,
    IDC_27C64 = 1002,
    IDC_27C128 = 1003,
    IDC_27C256 = 1004,
    IDC_27C512 = 1005,
    IDC_COMPARE = 1006,
    IDC_READ = 1007,
    IDC_STATUS = 1008,
    IDC_WRITE = 1009,
    IDC_INFO = 1010,
    IDC_HEX = 1117,
    IDC_ASCII = 1118,
    IDC_POS = 1121,

    ID_OPTION_COMPARE = 32771,
    ID_OPTION_READ = 32772,
    ID_OPTION_WRITE = 32773,
    ID_OPTION_EMPTY = 32774,
    ID_VIEW_BUFFERVIEW = 32775,
};

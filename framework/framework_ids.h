#pragma once

// The framework's own ids: the standard commands it routes and handles itself (New, Open,
// Save, the recent files, Exit, About, the bars), the status bar's indicators, the
// standard strings it shows, and the ids a dialog template uses for its OK button and for
// controls without an id. An application's tables use them beside ids of its own.

enum : int {
    // Controls without an id of their own (group boxes, static texts, icons).
    IDC_STATIC = -1,
    IDOK = 1,

    // A gap in a toolbar or a status bar's list of panes.
    ID_SEPARATOR = 0,

    // The application's title and the message pane's idle text.
    AFX_IDS_APP_TITLE = 57344,
    AFX_IDS_IDLEMESSAGE = 57345,

    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_FILE2 = 57617,
    ID_FILE_MRU_FILE3 = 57618,
    ID_FILE_MRU_FILE4 = 57619,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,

    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,

    // Prompts shown while the window's system menu is browsed.
    AFX_IDS_SCSIZE = 61184,
    AFX_IDS_SCMOVE = 61185,
    AFX_IDS_SCMINIMIZE = 61186,
    AFX_IDS_SCMAXIMIZE = 61187,
    AFX_IDS_SCNEXTWINDOW = 61188,
    AFX_IDS_SCPREVWINDOW = 61189,
    AFX_IDS_SCCLOSE = 61190,
    AFX_IDS_SCRESTORE = 61202,
    AFX_IDS_SCTASKLIST = 61203,
};

#pragma once

// The user-interface tables an application hands to the framework: its menu bar, its
// keyboard accelerators, its toolbar images, its strings (command prompts, panes,
// titles) and its icon. They are plain data, without Qt, so that an application can keep
// them in a library of their own and a test can walk them. Dialog templates are handed
// to each dialog or form when it is built (dialog_template.h).

#include <algorithm>
#include <span>

struct MenuEntry {
    const char* pszText;
    int nId;
    bool bSeparator;
    bool bDisabled;
};

// One drop-down menu: its title and its entries in display order. A tab in an entry's text
// puts the shortcut after it at the right edge.
struct MenuPopup {
    const char* pszTitle;
    std::span<const MenuEntry> entries;
};

struct AcceleratorEntry {
    enum Modifier { Alt, Ctrl } modifier;
    // An upper-case letter.
    char cKey;
    int nId;
};

// A command's prompt is one part, or two parts separated by a line feed: the first is
// shown in the status bar, the second is the toolbar tooltip.
struct StringEntry {
    int nId;
    const char* pszText;
};

// The text of nId in a string table, or nullptr when the table has none.
inline const char* FindResourceString(std::span<const StringEntry> strings, int nId) {
    const auto it = std::find_if(strings.begin(), strings.end(),
                                 [nId](const StringEntry& entry) { return entry.nId == nId; });
    return it == strings.end() ? nullptr : it->pszText;
}

struct ResourceTables {
    std::span<const MenuPopup> menu;
    std::span<const AcceleratorEntry> accelerators;
    // One 16 by 15 image (XPM data) per toolbar button, in button order.
    std::span<const char* const* const> toolbarImages;
    std::span<const StringEntry> strings;
    // The main window's icon in its two sizes (XPM data); also shown by dialogs' icon
    // controls.
    const char* const* ppszIcon32 = nullptr;
    const char* const* ppszIcon16 = nullptr;

    const char* String(int nId) const { return FindResourceString(strings, nId); }
};

// The application hands its tables over once, before it creates a window or shows a box.
void SetResourceTables(const ResourceTables& tables);
// The tables handed over; empty ones before that.
const ResourceTables& Resources();

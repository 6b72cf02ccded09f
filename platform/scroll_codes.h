#pragma once

// The codes with which a window's scroll bar tells its window how the user wants to move:
// a line or a page either way, a thumb released or being dragged, the top or the bottom.
// The window decides what to show and puts the thumb where that is.
//
// The codes and values are windows.h's; a unit that includes it first takes its macros.

#ifndef SB_LINEUP
enum : int {
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    // The thumb was released at a position.
    SB_THUMBPOSITION = 4,
    // The thumb is being dragged to a position.
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};
#endif

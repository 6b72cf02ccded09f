#pragma once

// The frame a window manager puts around a top-level window: its caption and borders. A
// window's placement is remembered and restored by the frame's outer rectangle, while Qt
// places a window by its client area and learns the frame only once the window is on the
// screen. On X11 the window manager is asked for the frame beforehand.

#include <QMargins>
#include <Qt>

// The margins the frame will add around the client area of a top-level window with the
// window flags flags, asked for before such a window is shown (on X11 through the
// _NET_REQUEST_FRAME_EXTENTS message, waiting at most nTimeoutMs for the answer). Empty
// margins when no window manager answers: then nothing is known of a frame yet.
QMargins RequestFrameMargins(Qt::WindowFlags flags, int nTimeoutMs);

#pragma once

// The frame a window manager puts around a top-level window: its caption and borders. A
// window's placement is remembered and restored by the frame's outer rectangle, while Qt
// places a window by its client area and learns the frame only once the window is on the
// screen. On X11 the window manager is asked for the frame beforehand, and the frame it
// has drawn is measured on the screen afterwards.

#include <QMargins>
#include <QRect>
#include <Qt>
#include <optional>

class QWidget;

// The margins the frame will add around the client area of a top-level window with the
// window flags flags, asked for before such a window is shown (on X11 through the
// _NET_REQUEST_FRAME_EXTENTS message, waiting at most nTimeoutMs for the answer). Empty
// margins when no window manager answers: then nothing is known of a frame yet.
QMargins RequestFrameMargins(Qt::WindowFlags flags, int nTimeoutMs);

// A shown top-level window as the screen shows it, in the window's own (device
// independent) pixels: its client area and the frame drawn around it.
struct WindowFrame {
    QRect client;
    QMargins margins;

    QRect Outer() const { return client.marginsAdded(margins); }
    bool operator==(const WindowFrame&) const = default;
};

// The frame of the top-level window pWindow as it stands on the screen: on X11 the
// _NET_FRAME_EXTENTS the window manager has set, otherwise the outer rectangle of the
// window it has reparented the window into. Nullopt while the window is not on the screen,
// or is on it but neither reparented nor given its extents yet; with bUnframedCounts such
// a window counts as one without a frame (a window manager that draws none). Other
// platforms know the frame as soon as the window is shown.
std::optional<WindowFrame> MeasureWindowFrame(const QWidget* pWindow, bool bUnframedCounts);

// True where a window manager of its own frames a window after it is shown, and may move
// it while it does (X11); false where the frame is known as soon as the window is shown.
bool WindowManagerFramesLater();

// False under an X11 window manager that cannot maximise a window (one without the
// extended hints, as twm): the program then has to fill the screen itself.
bool WindowManagerMaximizes();

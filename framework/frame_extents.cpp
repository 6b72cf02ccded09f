#include "framework/frame_extents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <vector>

// Qt first: the X11 headers define macros (Bool, Status) that Qt's headers refuse.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// While the answer is awaited, only what the window system says about windows is taken in:
// no key or click reaches the program, and no notifier runs (a stop signal waits for the
// event loop).
constexpr QEventLoop::ProcessEventsFlags EVENTS_OF_THE_WINDOW_SYSTEM =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;

Display* X11Display() {
    const auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return pX11 != nullptr ? pX11->display() : nullptr;
}

// The items of window's property, of type type and format 32 (at most nMaxItems): empty
// when the window has no such property.
std::vector<long> Property32(Display* pDisplay, Window window, Atom property, Atom type,
                             long nMaxItems) {
    Atom actualType = None;
    int nFormat = 0;
    unsigned long ulItems = 0;
    unsigned long ulAfter = 0;
    unsigned char* pData = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(pDisplay, window, property, 0, nMaxItems, False, type, &actualType,
                           &nFormat, &ulItems, &ulAfter, &pData) == Success &&
        pData != nullptr && nFormat == 32) {
        // Items of format 32 come as longs.
        const auto* pItems = reinterpret_cast<const long*>(pData);
        items.assign(pItems, pItems + ulItems);
    }
    if (pData != nullptr) {
        XFree(pData);
    }
    return items;
}

// True when the running window manager lists atom in the root window's _NET_SUPPORTED.
bool WindowManagerSupports(Display* pDisplay, Atom atom) {
    const Atom supported = XInternAtom(pDisplay, "_NET_SUPPORTED", True);
    if (supported == None || atom == None) {
        return false;
    }
    const std::vector<long> atoms =
        Property32(pDisplay, DefaultRootWindow(pDisplay), supported, XA_ATOM, 4096);
    return std::find(atoms.begin(), atoms.end(), static_cast<long>(atom)) != atoms.end();
}

// _NET_FRAME_EXTENTS of window (left, right, top and bottom), once the window manager
// has set it.
std::optional<QMargins> FrameExtents(Display* pDisplay, Window window) {
    const Atom extents = XInternAtom(pDisplay, "_NET_FRAME_EXTENTS", True);
    if (extents == None) {
        return std::nullopt;
    }
    const std::vector<long> values = Property32(pDisplay, window, extents, XA_CARDINAL, 4);
    if (values.size() != 4) {
        return std::nullopt;
    }
    return QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]),
                    static_cast<int>(values[1]), static_cast<int>(values[3]));
}

// The window the window manager's frame is made of: the ancestor of window that is a
// child of the root. window itself where no window manager has reparented it.
Window TopLevelAncestor(Display* pDisplay, Window window, Window root) {
    for (;;) {
        Window rootReturned = None;
        Window parent = None;
        Window* pChildren = nullptr;
        unsigned int uChildren = 0;
        if (!XQueryTree(pDisplay, window, &rootReturned, &parent, &pChildren, &uChildren)) {
            return window;
        }
        if (pChildren != nullptr) {
            XFree(pChildren);
        }
        if (parent == root || parent == None) {
            return window;
        }
        window = parent;
    }
}

int ToLogical(int nPixels, qreal dRatio) {
    return qRound(nPixels / dRatio);
}

QRect ToLogical(const QRect& rect, qreal dRatio) {
    return QRect(ToLogical(rect.x(), dRatio), ToLogical(rect.y(), dRatio),
                 ToLogical(rect.width(), dRatio), ToLogical(rect.height(), dRatio));
}

QMargins ToLogical(const QMargins& margins, qreal dRatio) {
    return QMargins(ToLogical(margins.left(), dRatio), ToLogical(margins.top(), dRatio),
                    ToLogical(margins.right(), dRatio), ToLogical(margins.bottom(), dRatio));
}

}  // namespace

std::optional<WindowFrame> MeasureWindowFrame(const QWidget* pWindow, bool bUnframedCounts) {
    const QWindow* pHandle = pWindow->windowHandle();
    if (pHandle == nullptr || !pWindow->isVisible()) {
        return std::nullopt;
    }
    Display* pDisplay = X11Display();
    if (pDisplay == nullptr) {
        return WindowFrame{pWindow->geometry(), pHandle->frameMargins()};
    }
    // What the server shows, in its pixels: Qt may not have taken in the window manager's
    // last move yet.
    const auto window = static_cast<Window>(pWindow->winId());
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(pDisplay, window, &attributes) ||
        attributes.map_state != IsViewable) {
        return std::nullopt;
    }
    int nX = 0;
    int nY = 0;
    Window child = None;
    if (!XTranslateCoordinates(pDisplay, window, attributes.root, 0, 0, &nX, &nY, &child)) {
        return std::nullopt;
    }
    const QRect client(nX, nY, attributes.width, attributes.height);
    std::optional<QMargins> margins = FrameExtents(pDisplay, window);
    if (!margins) {
        const Window frame = TopLevelAncestor(pDisplay, window, attributes.root);
        XWindowAttributes frameAttributes{};
        if (frame != window && XGetWindowAttributes(pDisplay, frame, &frameAttributes)) {
            // A child of the root stands at its border's outer corner.
            const int nBorder = frameAttributes.border_width;
            const QRect outer(frameAttributes.x, frameAttributes.y,
                              frameAttributes.width + 2 * nBorder,
                              frameAttributes.height + 2 * nBorder);
            margins = QMargins(client.left() - outer.left(), client.top() - outer.top(),
                               outer.right() - client.right(), outer.bottom() - client.bottom());
        } else if (bUnframedCounts) {
            margins = QMargins();
        } else {
            return std::nullopt;
        }
    }
    const qreal dRatio = pWindow->devicePixelRatioF();
    return WindowFrame{ToLogical(client, dRatio), ToLogical(*margins, dRatio)};
}

bool WindowManagerFramesLater() {
    return X11Display() != nullptr;
}

bool WindowManagerMaximizes() {
    Display* pDisplay = X11Display();
    return pDisplay == nullptr ||
           WindowManagerSupports(pDisplay,
                                 XInternAtom(pDisplay, "_NET_WM_STATE_MAXIMIZED_VERT", True));
}

QMargins RequestFrameMargins(Qt::WindowFlags flags, int nTimeoutMs) {
    // The question is asked about a stand-in window of the same kind, never about the window
    // itself: openbox maps a window it was asked about in its normal state, whatever state
    // the window asks for, and its answer carries a ConfigureNotify with the stand-in's size.
    QWidget probe(nullptr, flags);
    const WId window = probe.winId();
    Display* pDisplay = X11Display();
    if (pDisplay == nullptr) {
        // Other platforms know their frame at once.
        return probe.windowHandle()->frameMargins();
    }
    const Atom request = XInternAtom(pDisplay, "_NET_REQUEST_FRAME_EXTENTS", True);
    if (!WindowManagerSupports(pDisplay, request)) {
        return QMargins();
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = request;
    event.xclient.format = 32;
    XSendEvent(pDisplay, DefaultRootWindow(pDisplay), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(pDisplay);
    // The window manager answers with the _NET_FRAME_EXTENTS property, which Qt takes in.
    QElapsedTimer timer;
    timer.start();
    QMargins margins;
    while (margins.isNull() && timer.elapsed() < nTimeoutMs) {
        QCoreApplication::processEvents(EVENTS_OF_THE_WINDOW_SYSTEM);
        margins = probe.windowHandle()->frameMargins();
        if (margins.isNull()) {
            QThread::msleep(1);
        }
    }
    return margins;
}

#include "framework/frame_extents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

// Qt first: the X11 headers define macros (Bool, Status) that Qt's headers refuse.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// While the answer is awaited, only what the window system says about windows is taken in:
// no key or click reaches the program, and no notifier runs (a stop signal waits for the
// event loop).
constexpr QEventLoop::ProcessEventsFlags EVENTS_OF_THE_WINDOW_SYSTEM =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;

// True when the running window manager lists atom in the root window's _NET_SUPPORTED.
bool WindowManagerSupports(Display* pDisplay, Atom atom) {
    const Atom supported = XInternAtom(pDisplay, "_NET_SUPPORTED", True);
    if (supported == None || atom == None) {
        return false;
    }
    Atom type = None;
    int nFormat = 0;
    unsigned long ulItems = 0;
    unsigned long ulAfter = 0;
    unsigned char* pData = nullptr;
    bool bFound = false;
    if (XGetWindowProperty(pDisplay, DefaultRootWindow(pDisplay), supported, 0, 4096, False,
                           XA_ATOM, &type, &nFormat, &ulItems, &ulAfter, &pData) == Success &&
        pData != nullptr) {
        // Items of format 32 come as longs.
        const auto* pAtoms = reinterpret_cast<const Atom*>(pData);
        for (unsigned long i = 0; i < ulItems && !bFound; ++i) {
            bFound = pAtoms[i] == atom;
        }
    }
    if (pData != nullptr) {
        XFree(pData);
    }
    return bFound;
}

}  // namespace

QMargins RequestFrameMargins(Qt::WindowFlags flags, int nTimeoutMs) {
    // The question is asked about a stand-in window of the same kind, never about the window
    // itself: openbox maps a window it was asked about in its normal state, whatever state
    // the window asks for, and its answer carries a ConfigureNotify with the stand-in's size.
    QWidget probe(nullptr, flags);
    const WId window = probe.winId();
    const auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* pDisplay = pX11 != nullptr ? pX11->display() : nullptr;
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

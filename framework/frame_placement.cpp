#include "framework/frame_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "framework/frame_extents.h"

namespace {

// How long the window manager is given to say what frame it will put around the window.
constexpr int FRAME_REQUEST_TIMEOUT_MS = 200;
// How often, and for how long, the frame is looked at once the window has been shown. A
// window manager frames a window within milliseconds, but may still move it while it
// does (fluxbox puts it at a place of its own, then where the window asked): the frame
// is taken once it has stood still for FRAME_SETTLE_LOOKS looks. A window that has no
// frame after FRAME_UNFRAMED_LOOKS looks belongs to a window manager that draws none.
constexpr int FRAME_LOOK_INTERVAL_MS = 10;
constexpr int FRAME_SETTLE_LOOKS = 5;
constexpr int FRAME_UNFRAMED_LOOKS = 50;
constexpr int FRAME_LOOKS = 150;
// A window manager that undoes the move that put the frame in its place (one still busy
// framing the window) gets it once more; one that keeps the window elsewhere by a rule of
// its own (a window no taller than the space above its taskbar) keeps it there.
constexpr int FRAME_MOVES = 2;
// After a restore the window manager is given this long to put the window back and redraw
// its frame before the frame is measured.
constexpr int RESTORE_SETTLE_MS = 100;
// A normal rectangle is taken once the window has kept it this long: a window manager that
// maximises a window may move it before it says the window is maximised, and that
// rectangle is not the normal one.
constexpr int NORMAL_RECT_SETTLE_MS = 300;

}  // namespace

CFramePlacement::CFramePlacement(QWidget* pWindow) : QObject(pWindow), m_pWindow(pWindow) {
    m_placementTimer.setInterval(FRAME_LOOK_INTERVAL_MS);
    connect(&m_placementTimer, &QTimer::timeout, this, [this] { CheckPlacement(); });
    m_normalRectTimer.setSingleShot(true);
    m_normalRectTimer.setInterval(NORMAL_RECT_SETTLE_MS);
    connect(&m_normalRectTimer, &QTimer::timeout, this, [this] { NoteNormalRect(); });
    pWindow->installEventFilter(this);
}

void CFramePlacement::SetNormalOuterRect(const QRect& outer) {
    m_normalOuterRect = outer;
    m_outerFor = [outer](const WindowFrame&) { return outer; };
    m_bPlacementPending = true;
    // Qt places a window by its client area, which the window manager takes as given. A
    // window manager that does not say what frame it will add leaves the frame unknown: the
    // rectangle then goes to the client area until the frame can be measured.
    m_placedMargins = RequestFrameMargins(m_pWindow->windowFlags(), FRAME_REQUEST_TIMEOUT_MS);
    m_mode = Mode::RestoreNormal;
    m_pWindow->setGeometry(outer.marginsRemoved(m_placedMargins));
}

void CFramePlacement::CentreOnScreen() {
    QWidget* pWindow = m_pWindow;
    m_outerFor = [pWindow](const WindowFrame& frame) {
        QRect outer(QPoint(), frame.Outer().size());
        outer.moveCenter(pWindow->screen()->availableGeometry().center());
        return outer;
    };
    m_mode = Mode::Centre;
}

void CFramePlacement::KeepOnScreen() {
    QWidget* pWindow = m_pWindow;
    m_outerFor = [pWindow](const WindowFrame& frame) {
        const QRect available = pWindow->screen()->availableGeometry();
        QRect outer(frame.Outer().topLeft(), frame.Outer().size().boundedTo(available.size()));
        outer.moveLeft(
            std::clamp(outer.left(), available.left(), available.right() + 1 - outer.width()));
        outer.moveTop(
            std::clamp(outer.top(), available.top(), available.bottom() + 1 - outer.height()));
        return outer;
    };
    m_mode = Mode::KeepOnScreen;
}

void CFramePlacement::Shown() {
    if (!m_bPlacementPending) {
        return;
    }
    m_nPlacementLooks = 0;
    m_nFrameMoves = 0;
    m_lastFrame.reset();
    m_placementTimer.start();
    CheckPlacement();
}

void CFramePlacement::CheckPlacement() {
    const bool bLastLook = ++m_nPlacementLooks >= FRAME_LOOKS;
    const Qt::WindowStates state = m_pWindow->windowState();
    if (state & Qt::WindowMinimized) {
        // Looked at again when it is restored.
        m_placementTimer.stop();
        return;
    }
    const std::optional<WindowFrame> frame =
        MeasureWindowFrame(m_pWindow, m_nPlacementLooks >= FRAME_UNFRAMED_LOOKS);
    if (!frame) {
        if (bLastLook) {
            m_placementTimer.stop();
            m_bPlacementPending = false;
        }
        return;
    }
    if (frame != m_lastFrame) {
        m_lastFrame = frame;
        m_nStillLooks = 0;
    }
    // A frame that is where it belongs before the program has moved it needs no watching.
    const bool bInPlace = IsNormal() && m_nFrameMoves == 0 && !NeedsMove(*frame);
    if (WindowManagerFramesLater() && !bInPlace && ++m_nStillLooks < FRAME_SETTLE_LOOKS &&
        !bLastLook) {
        return;
    }
    if (!IsNormal()) {
        m_placementTimer.stop();
        if ((state & Qt::WindowMaximized) && !WindowManagerMaximizes()) {
            // Through the window rather than the widget, which would take a new geometry
            // for the end of its maximised state.
            m_pWindow->windowHandle()->setGeometry(
                m_pWindow->screen()->availableGeometry().marginsRemoved(frame->margins));
        }
        return;
    }
    if (!NeedsMove(*frame) || m_nFrameMoves == FRAME_MOVES || bLastLook) {
        m_placementTimer.stop();
        m_bPlacementPending = false;
        m_normalOuterRect = frame->Outer();
        return;
    }
    ++m_nFrameMoves;
    m_lastFrame.reset();
    m_placedMargins = frame->margins;
    m_pWindow->setGeometry(m_outerFor(*frame).marginsRemoved(frame->margins));
}

bool CFramePlacement::NeedsMove(const WindowFrame& frame) const {
    const QRect wanted = m_outerFor(frame);
    if (frame.Outer() == wanted) {
        return false;
    }
    // A window placed by the frame it was promised, whose frame is that and stands where
    // it was put, has the size the window manager's own rules give it (icewm keeps a
    // window above its taskbar): moving it again would only have the window manager push
    // it elsewhere, caption first.
    return m_mode != Mode::RestoreNormal || frame.margins != m_placedMargins ||
           frame.Outer().topLeft() != wanted.topLeft();
}

bool CFramePlacement::IsNormal() const {
    return (m_pWindow->windowState() &
            (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) == 0;
}

void CFramePlacement::NoteNormalRect() {
    m_normalOuterRect = NormalOuterRect();
}

QRect CFramePlacement::NormalOuterRect() const {
    if (!m_bPlacementPending && IsNormal()) {
        if (const std::optional<WindowFrame> frame = MeasureWindowFrame(m_pWindow, true)) {
            return frame->Outer();
        }
    }
    return m_normalOuterRect;
}

// The filter is installed on m_pWindow alone: every event it sees is the window's.
bool CFramePlacement::eventFilter(QObject*, QEvent* pEvent) {
    const bool bFollowsNormalRect = m_mode == Mode::RestoreNormal;
    switch (pEvent->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (bFollowsNormalRect && !m_bPlacementPending && IsNormal() &&
                m_pWindow->isVisible()) {
                m_normalRectTimer.start();
            }
            break;
        case QEvent::WindowStateChange:
            if (!IsNormal()) {
                // What moved the window just before may have been the window manager
                // maximising it.
                m_normalRectTimer.stop();
            } else if (m_bPlacementPending) {
                QTimer::singleShot(RESTORE_SETTLE_MS, this, [this] { Shown(); });
            }
            break;
        case QEvent::Show:
            if (!bFollowsNormalRect) {
                // Once the window has its size: a message box takes it as it is shown.
                m_bPlacementPending = true;
                QTimer::singleShot(0, this, [this] { Shown(); });
            }
            break;
        case QEvent::Close:
            if (bFollowsNormalRect) {
                // The last look while the window is still on the screen.
                m_normalRectTimer.stop();
                NoteNormalRect();
            }
            break;
        default:
            break;
    }
    return false;
}

QSize AvailableDialogSize(const QWidget* pDialog) {
    const QWidget* pParent =
        pDialog->parentWidget() != nullptr ? pDialog->parentWidget()->window() : nullptr;
    QSize available =
        (pParent != nullptr ? pParent : pDialog)->screen()->availableGeometry().size();
    if (pParent != nullptr) {
        available -= pParent->frameGeometry().size() - pParent->size();
    }
    return available;
}

void KeepDialogOnScreen(QWidget* pDialog) {
    const QSize size =
        pDialog->testAttribute(Qt::WA_Resized) ? pDialog->size() : pDialog->sizeHint();
    pDialog->resize(size.boundedTo(AvailableDialogSize(pDialog)));
    (new CFramePlacement(pDialog))->KeepOnScreen();
}

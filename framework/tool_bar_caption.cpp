#include "framework/tool_bar_caption.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QToolBar>

CToolBarCaption::CToolBarCaption(QToolBar* pBar) : QObject(pBar), m_pBar(pBar) {
    pBar->installEventFilter(this);
    // Docked again, the bar takes whatever size its dock area gives it; Qt itself puts back
    // the window flags of a docked bar.
    connect(pBar, &QToolBar::topLevelChanged, this, [this](bool bFloating) {
        if (!bFloating) {
            m_pBar->setMinimumSize(0, 0);
            m_pBar->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    });
}

bool CToolBarCaption::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched != m_pBar) {
        return false;
    }
    switch (pEvent->type()) {
        case QEvent::Show:
            if (NeedsCaption()) {
                // Qt floats a dragged bar as a frameless window that bypasses the window
                // manager while the drag lasts, and shows it once more, still frameless,
                // when the drag ends: that showing is the moment for the caption, once Qt
                // is done with it.
                QMetaObject::invokeMethod(
                    this, [this] { AddCaption(); }, Qt::QueuedConnection);
            }
            break;
        case QEvent::MouseButtonPress:
            m_pressPosition = static_cast<QMouseEvent*>(pEvent)->position().toPoint();
            break;
        case QEvent::MouseMove: {
            auto* pMove = static_cast<QMouseEvent*>(pEvent);
            if (!m_bForwarding && HasCaption() && (pMove->buttons() & Qt::LeftButton)) {
                return MoveByHandle(pMove);
            }
            break;
        }
        default:
            break;
    }
    return false;
}

bool CToolBarCaption::NeedsCaption() const {
    const Qt::WindowFlags flags = m_pBar->windowFlags();
    return m_pBar->isFloating() && (flags & Qt::FramelessWindowHint) &&
           !(flags & Qt::X11BypassWindowManagerHint);
}

bool CToolBarCaption::HasCaption() const {
    return m_pBar->isWindow() && !(m_pBar->windowFlags() & Qt::FramelessWindowHint);
}

void CToolBarCaption::AddCaption() {
    if (!NeedsCaption()) {
        return;
    }
    const QPoint position = m_pBar->pos();
    m_pBar->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    // A size the window manager cannot change: the bar neither resizes nor maximises.
    m_pBar->setFixedSize(m_pBar->size());
    m_pBar->move(position);
    m_pBar->show();
}

// Qt moves a bar dragged by its handle with QWidget::move, which places the frame, from
// the pointer's offset inside the bar, so the bar would jump down by the height of its
// caption. Qt's own handling runs unchanged (it also finds the dock area under the
// pointer), and then the bar is put back under the pointer.
bool CToolBarCaption::MoveByHandle(QMouseEvent* pMove) {
    QMouseEvent copy(pMove->type(), pMove->position(), pMove->scenePosition(),
                     pMove->globalPosition(), pMove->button(), pMove->buttons(),
                     pMove->modifiers());
    m_bForwarding = true;
    QCoreApplication::sendEvent(m_pBar, &copy);
    m_bForwarding = false;
    if (HasCaption()) {
        const QPoint frameOffset = m_pBar->geometry().topLeft() - m_pBar->frameGeometry().topLeft();
        m_pBar->move(pMove->globalPosition().toPoint() - m_pressPosition - frameOffset);
    }
    return true;
}

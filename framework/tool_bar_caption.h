#pragma once

// A floating toolbar as a small window of its own with a caption and a close box, which
// hides the bar; docked again, the bar looks as before. Qt floats a toolbar as a frameless
// tool window with nothing to close it by, and has no caption widget for a toolbar (only
// for a dock widget): the window manager's own caption stands in, asked for through the
// floating bar's window flags.

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QToolBar;

class CToolBarCaption : public QObject {
  public:
    // Looks after pBar for as long as it lives.
    explicit CToolBarCaption(QToolBar* pBar);

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    // Floating as Qt leaves it at the end of a drag: frameless and managed by the window
    // manager.
    bool NeedsCaption() const;
    bool HasCaption() const;
    void AddCaption();
    bool MoveByHandle(QMouseEvent* pMove);

    QToolBar* m_pBar;
    QPoint m_pressPosition;
    bool m_bForwarding = false;
};

#pragma once

// Where a top-level window's frame stands: the outer rectangle, caption and borders
// included, by which the main window's placement is saved and restored, the middle of the
// screen for a box shown before there is a main window, and the screen's available area
// for a dialog that might not fit it. Window managers differ: some say beforehand what
// frame they will draw, some only draw it, some draw it and move the window to a place of
// their own choosing. So the window is placed by the frame it is promised, and once the
// window manager has framed it and the frame stands still, the frame is measured and the
// window moved to where its frame belongs (once more, should the window manager undo that
// while it is still framing the window). The normal rectangle (neither maximised nor
// minimised) is followed while the window is in its normal state, so that a window closed
// maximised or minimised still knows where it will be restored to.

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QTimer>
#include <functional>
#include <optional>

#include "framework/frame_extents.h"

class QWidget;

class CFramePlacement : public QObject {
  public:
    // Watches pWindow, which owns the object.
    explicit CFramePlacement(QWidget* pWindow);

    // Before the window is first shown: the outer rectangle of its frame in the normal
    // state. The client area goes where the promised frame puts the frame there.
    void SetNormalOuterRect(const QRect& outer);
    // After the window has been shown: the frame is checked once the window manager has
    // framed it, in the window's first normal state (a window shown maximised or minimised
    // is checked when it is first restored). A window manager that cannot maximise leaves
    // a maximised window to fill the screen's available area by itself.
    void Shown();
    // Each time the window is shown, the frame, whatever its size, goes to the middle of
    // the available area of the window's screen.
    void CentreOnScreen();
    // Each time the window is shown, the frame stays where it is, but no larger than the
    // available area of the window's screen and within it.
    void KeepOnScreen();

    // The outer rectangle of the window in its normal state: where it stands when it is in
    // that state, otherwise the last one it had there (or the one it was given).
    QRect NormalOuterRect() const;

  protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    bool IsNormal() const;
    // One look at the frame; stops looking once it has placed the window or given up.
    void CheckPlacement();
    // The frame is not where it belongs, and the program is to move it.
    bool NeedsMove(const WindowFrame& frame) const;
    void NoteNormalRect();

    enum class Mode {
        // The window goes where its normal rectangle was, and the window manager may size
        // it by rules of its own; the normal rectangle is followed from then on.
        RestoreNormal,
        // The placement is checked each time the window is shown, and the frame has to fit
        // the screen: a box or a dialog, whose normal rectangle nothing keeps.
        Centre,
        KeepOnScreen,
    };

    QWidget* m_pWindow;
    Mode m_mode = Mode::RestoreNormal;
    // The outer rectangle wanted for the frame as it stands.
    std::function<QRect(const WindowFrame&)> m_outerFor;
    QRect m_normalOuterRect;
    // The frame the window was last placed by: the one promised, then the one measured.
    QMargins m_placedMargins;
    bool m_bPlacementPending = false;
    int m_nPlacementLooks = 0;
    // The frame at the last look, and for how many looks it has stood still.
    std::optional<WindowFrame> m_lastFrame;
    int m_nStillLooks = 0;
    int m_nFrameMoves = 0;
    QTimer m_placementTimer;
    QTimer m_normalRectTimer;
};

// The largest size a dialog can have on the screen of its parent window (or its own, for
// one without a parent): the screen's available area less a frame like the one drawn
// around the parent.
QSize AvailableDialogSize(const QWidget* pDialog);

// A dialog no larger than the available area of its screen: sized to fit before it is
// shown, and kept within the area once its own frame has been drawn.
void KeepDialogOnScreen(QWidget* pDialog);

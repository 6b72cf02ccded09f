#pragma once

// A window's own scroll bar: it never moves by itself. Every way the user can move it (the
// arrows, the groove, the thumb, the wheel, each entry of its context menu, the window's
// paging keys) reaches the
// window's handler as a scroll code (platform/scroll_codes.h), and only the handler puts
// the thumb somewhere else, with setValue, once it has decided what to show. The thumb
// therefore always shows what the window shows, except while it is being dragged.

#include <QScrollBar>
#include <functional>

class CScrollCodeBar : public QScrollBar {
  public:
    // nThumbPosition is the thumb's position for SB_THUMBPOSITION and SB_THUMBTRACK, else 0.
    using Handler = std::function<void(int nCode, int nThumbPosition)>;

    CScrollCodeBar(Qt::Orientation orientation, QWidget* pParent, Handler handler);

    // A key pressed in the window: PageDown and PageUp are the groove's page codes, Down
    // and Up the arrows' line codes, Home and End the thumb released at the top and at the
    // bottom. False for any other key (or these with a modifier), which the window handles
    // itself.
    bool Key(int nKey, Qt::KeyboardModifiers modifiers);
    // A turn of the mouse wheel (in Qt's eighths of a degree, positive away from the user)
    // over the bar or over the window: one line up or down per notch. Fractions of a notch
    // are kept for the next turn.
    void Wheel(int nAngleDelta);

  protected:
    void wheelEvent(QWheelEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

  private:
    void OnAction(int nAction);

    Handler m_handler;
    int m_nWheelDelta = 0;
    bool m_bActionSeen = false;
};

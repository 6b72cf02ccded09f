#include "framework/scroll_code_bar.h"

#include <QContextMenuEvent>
#include <QWheelEvent>

#include "platform/scroll_codes.h"

namespace {

// One notch of a mouse wheel.
constexpr int WHEEL_NOTCH = 120;

// The keys that page or move a line, as the groove and the arrows do.
struct KeyCode {
    int nKey;
    int nCode;
};
constexpr KeyCode s_keyCodes[] = {{Qt::Key_PageDown, SB_PAGEDOWN},
                                  {Qt::Key_PageUp, SB_PAGEUP},
                                  {Qt::Key_Down, SB_LINEDOWN},
                                  {Qt::Key_Up, SB_LINEUP}};

}  // namespace

CScrollCodeBar::CScrollCodeBar(Qt::Orientation orientation, QWidget* pParent, Handler handler)
    : QScrollBar(orientation, pParent), m_handler(std::move(handler)) {
    // While the thumb is dragged it follows the pointer and the window hears of each step
    // (SB_THUMBTRACK); its release is SB_THUMBPOSITION.
    setTracking(false);
    connect(this, &QAbstractSlider::actionTriggered, this, &CScrollCodeBar::OnAction);
    connect(this, &QAbstractSlider::sliderMoved, this,
            [this](int nPosition) { m_handler(SB_THUMBTRACK, nPosition); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        // The thumb goes back to what the window shows until the window has answered.
        const int nPosition = sliderPosition();
        setSliderPosition(value());
        m_handler(SB_THUMBPOSITION, nPosition);
    });
}

bool CScrollCodeBar::Key(int nKey, Qt::KeyboardModifiers modifiers) {
    // The keypad's keys come with the keypad modifier; no other counts.
    if ((modifiers & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    if (nKey == Qt::Key_Home || nKey == Qt::Key_End) {
        m_handler(SB_THUMBPOSITION, nKey == Qt::Key_Home ? minimum() : maximum());
        return true;
    }
    for (const KeyCode& keyCode : s_keyCodes) {
        if (keyCode.nKey == nKey) {
            m_handler(keyCode.nCode, 0);
            return true;
        }
    }
    return false;
}

void CScrollCodeBar::Wheel(int nAngleDelta) {
    m_nWheelDelta += nAngleDelta;
    for (; m_nWheelDelta >= WHEEL_NOTCH; m_nWheelDelta -= WHEEL_NOTCH) {
        m_handler(SB_LINEUP, 0);
    }
    for (; m_nWheelDelta <= -WHEEL_NOTCH; m_nWheelDelta += WHEEL_NOTCH) {
        m_handler(SB_LINEDOWN, 0);
    }
}

void CScrollCodeBar::wheelEvent(QWheelEvent* pEvent) {
    Wheel(orientation() == Qt::Vertical ? pEvent->angleDelta().y() : pEvent->angleDelta().x());
    pEvent->accept();
}

void CScrollCodeBar::contextMenuEvent(QContextMenuEvent* pEvent) {
    // Qt's menu moves the thumb for "Scroll here" with setValue, past actionTriggered. The
    // value is taken back before anything is painted and handed on as a thumb released at
    // that place; every other entry of the menu is an action and arrives through OnAction.
    const int nBefore = value();
    m_bActionSeen = false;
    QScrollBar::contextMenuEvent(pEvent);
    if (!m_bActionSeen && value() != nBefore) {
        const int nPosition = value();
        setValue(nBefore);
        m_handler(SB_THUMBPOSITION, nPosition);
    }
}

void CScrollCodeBar::OnAction(int nAction) {
    m_bActionSeen = true;
    // Qt has already moved the slider position and sets the value from it after this slot:
    // put it back, so that only the handler's setValue moves the thumb.
    setSliderPosition(value());
    switch (nAction) {
        case SliderSingleStepSub:
            m_handler(SB_LINEUP, 0);
            break;
        case SliderSingleStepAdd:
            m_handler(SB_LINEDOWN, 0);
            break;
        case SliderPageStepSub:
            m_handler(SB_PAGEUP, 0);
            break;
        case SliderPageStepAdd:
            m_handler(SB_PAGEDOWN, 0);
            break;
        case SliderToMinimum:
            m_handler(SB_TOP, 0);
            break;
        case SliderToMaximum:
            m_handler(SB_BOTTOM, 0);
            break;
        default:
            // SliderMove: what is left of a released drag, answered already.
            break;
    }
}

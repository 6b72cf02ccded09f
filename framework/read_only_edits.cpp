/*
 * Gives both read-only fields the dialog's face colour and a sign of the focus: the one-line field
 * draws and blinks a caret of its own with a timer, and the multi-line field selects all its text
 * when Tab or Shift+Tab reaches it.
 */
#include "framework/read_only_edits.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>

namespace {

// Both kinds of field paint their background with the Base role: one palette change gives
// them the dialog's face and keeps the style's sunken frame.
void UseFaceBackground(QWidget* pEdit) {
    QPalette palette = pEdit->palette();
    palette.setBrush(QPalette::Base, palette.brush(QPalette::Window));
    pEdit->setPalette(palette);
}

bool IsTabFocus(const QFocusEvent* pEvent) {
    return pEvent->reason() == Qt::TabFocusReason || pEvent->reason() == Qt::BacktabFocusReason;
}

}  // namespace

CReadOnlyLineEdit::CReadOnlyLineEdit(const QString& strText, QWidget* pParent)
    : QLineEdit(strText, pParent) {
    setReadOnly(true);
    UseFaceBackground(this);
}

void CReadOnlyLineEdit::focusInEvent(QFocusEvent* pEvent) {
    QLineEdit::focusInEvent(pEvent);
    m_bCaretShown = true;
    // A flash time of 0 asks for a caret that does not blink.
    if (QApplication::cursorFlashTime() > 0) {
        // The flash time is one whole on-and-off cycle, so toggling at half of it, for example
        // every 500 ms of a 1000 ms cycle, blinks at that rate.
        m_caretTimer.start(QApplication::cursorFlashTime() / 2, this);
    }
    update();
}

void CReadOnlyLineEdit::focusOutEvent(QFocusEvent* pEvent) {
    m_caretTimer.stop();
    m_bCaretShown = false;
    QLineEdit::focusOutEvent(pEvent);
    update();
}

void CReadOnlyLineEdit::timerEvent(QTimerEvent* pEvent) {
    // Timers other than the caret's belong to QLineEdit and go on to it.
    if (pEvent->timerId() != m_caretTimer.timerId()) {
        QLineEdit::timerEvent(pEvent);
        return;
    }
    m_bCaretShown = !m_bCaretShown;
    // Only the caret's rectangle is repainted at each blink.
    update(cursorRect());
}

void CReadOnlyLineEdit::paintEvent(QPaintEvent* pEvent) {
    QLineEdit::paintEvent(pEvent);
    if (m_bCaretShown && hasFocus()) {
        QPainter painter(this);
        const QRect caret = cursorRect();
        // A line one pixel wide at the middle of the cursor rectangle, in the text colour.
        painter.fillRect(QRect(caret.center().x(), caret.top(), 1, caret.height()),
                         palette().text());
    }
}

CReadOnlyTextEdit::CReadOnlyTextEdit(const QString& strText, QWidget* pParent)
    : QPlainTextEdit(strText, pParent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    UseFaceBackground(this);
}

void CReadOnlyTextEdit::focusInEvent(QFocusEvent* pEvent) {
    QPlainTextEdit::focusInEvent(pEvent);
    // Only keyboard focus selects all; a mouse click keeps the place it was clicked.
    if (IsTabFocus(pEvent)) {
        selectAll();
    }
}

#pragma once

// Read-only edit fields as a dialog shows them: the dialog's face behind the text rather
// than the white of an input field, the same for one-line and multi-line fields, and a
// visible sign of the keyboard focus in both, so that a keyboard user sees which field
// the Tab key has reached.

#include <QBasicTimer>
#include <QLineEdit>
#include <QPlainTextEdit>

// A read-only one-line field. Qt draws no text cursor in a read-only QLineEdit, although
// the arrow keys move it; this one draws the blinking caret while it has the focus. Tab
// selects the whole text, as in any one-line field.
class CReadOnlyLineEdit : public QLineEdit {
  public:
    CReadOnlyLineEdit(const QString& strText, QWidget* pParent);

  protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

  private:
    QBasicTimer m_caretTimer;
    bool m_bCaretShown = false;
};

// A read-only multi-line field whose text can be selected with the keyboard as well as
// the mouse, which shows the caret while it has the focus; Tab selects the whole text, as
// it does in a one-line field.
class CReadOnlyTextEdit : public QPlainTextEdit {
  public:
    CReadOnlyTextEdit(const QString& strText, QWidget* pParent);

  protected:
    void focusInEvent(QFocusEvent* pEvent) override;
};

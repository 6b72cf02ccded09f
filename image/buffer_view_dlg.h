#pragma once

// The buffer view: a modal dialog that pages through the image 256 bytes at a time with
// its own vertical scroll bar, showing addresses, hexadecimal and characters. It only
// reads the image.

#include <QDialog>
#include <QString>
#include <string_view>

#include "framework/dialog_template.h"
#include "framework/scroll_code_bar.h"

class QPlainTextEdit;
#include "image/buffer_view_page.h"

// The view's dialog template, which the application's tables hold, and the ids of its
// three columns: addresses, hexadecimal and characters.
struct BufferViewLayout {
    const DialogTemplate& dialog;
    int nPosId;
    int nHexId;
    int nAsciiId;
};

// The character column's bytes as display text: the image holds Windows-1252 text, so
// 0x80 to 0x9F become their Windows-1252 characters and 0xA0 to 0xFF their Latin-1 ones.
QString Windows1252ToDisplay(std::string_view strBytes);

class CBufferViewDlg : public QDialog, private CBufferViewPage {
    Q_OBJECT

  public:
    // Opens at offset 0 every time: the first page is built before the window exists.
    CBufferViewDlg(const BufferViewLayout& layout, COperationHost& host,
                   QWidget* pParent = nullptr);

    // A message of the vertical scroll bar (SB_ codes; nThumbPosition for SB_THUMBPOSITION).
    // Every move of the bar, whichever way the user makes it, arrives here first.
    void OnVScroll(int nCode, int nThumbPosition);

    CScrollCodeBar* VerticalScrollBar() const { return m_pScrollBar; }
    // The column of the layout's id nPosId, nHexId or nAsciiId.
    QPlainTextEdit* Column(int nId) const;

  protected:
    // PageDown, PageUp, Down, Up, Home and End page the view through its scroll bar's
    // codes, as the bar's groove, arrows and thumb do.
    void keyPressEvent(QKeyEvent* pEvent) override;
    // The wheel over the window or over one of its columns: a line per notch.
    void wheelEvent(QWheelEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

  private:
    void ExchangeToControls();

    const BufferViewLayout& m_layout;
    // The layout's controls, on a page that scrolls where the screen is too small for it.
    QWidget* m_pPage;
    CScrollCodeBar* m_pScrollBar;
};

// The View menu's command: an empty image is refused with "buffer empty !", otherwise the
// view runs modally over pParent.
void RunBufferView(const BufferViewLayout& layout, QWidget* pParent, COperationHost& host);

#include "image/buffer_view_dlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

#include "framework/dialog_builder.h"
#include "framework/dialog_units.h"
#include "framework/frame_placement.h"
#include "image/image_buffer.h"

QString Windows1252ToDisplay(std::string_view strBytes) {
    // 0x80 to 0x9F; the five codes Windows-1252 leaves undefined keep their own value,
    // as the window system converts them.
    static constexpr char16_t s_upper[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString strText;
    strText.reserve(static_cast<qsizetype>(strBytes.size()));
    for (const char c : strBytes) {
        const auto byValue = static_cast<unsigned char>(c);
        if (byValue >= 0x80 && byValue <= 0x9F) {
            strText += QChar(s_upper[byValue - 0x80]);
        } else if (byValue == 0xAD) {
            // The soft hyphen has no width in a text layout; a visible hyphen keeps the
            // column in line.
            strText += QChar(0x2010);
        } else {
            strText += QChar(byValue);
        }
    }
    return strText;
}

QPlainTextEdit* CBufferViewDlg::Column(int nId) const {
    return static_cast<QPlainTextEdit*>(ControlById(m_pPage, nId));
}

CBufferViewDlg::CBufferViewDlg(const BufferViewLayout& layout, COperationHost& host,
                               QWidget* pParent)
    : QDialog(pParent),
      CBufferViewPage(host),
      m_layout(layout),
      m_pPage(new QWidget),
      m_pScrollBar(new CScrollCodeBar(Qt::Vertical, this, [this](int nCode, int nThumbPosition) {
          OnVScroll(nCode, nThumbPosition);
      })) {
    g_dwViewStart = 0;
    FillPage();

    // The columns in their layout on a page of their own, which scrolls where the screen is
    // smaller than the layout (a large scale); the window's own scroll bar sits at its
    // right edge, beside the last column, and stays in sight.
    const QSize size = BuildDialogControls(m_pPage, m_layout.dialog);
    setWindowTitle(m_pPage->windowTitle());
    setFont(m_pPage->font());
    const CDialogUnits units(m_pPage->font());
    const int nBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_pPage->setFixedSize(std::max(size.width() - nBarWidth, units.X(348)), size.height());
    auto* pArea = new QScrollArea(this);
    pArea->setObjectName(QStringLiteral("page"));
    pArea->setFrameShape(QFrame::NoFrame);
    pArea->setFocusPolicy(Qt::NoFocus);
    pArea->setWidget(m_pPage);
    pArea->viewport()->installEventFilter(this);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(QMargins());
    pLayout->setSpacing(0);
    pLayout->addWidget(pArea, 1);
    pLayout->addWidget(m_pScrollBar);
    // A view narrower than its page gets the page's sideways scroll bar below the columns,
    // so that they keep their full height.
    const QSize natural(m_pPage->width() + nBarWidth, m_pPage->height());
    const QSize available = AvailableDialogSize(this);
    QSize fitted = natural.boundedTo(available);
    if (fitted.width() < natural.width()) {
        fitted.setHeight(std::min(natural.height() + nBarWidth, available.height()));
    }
    setMaximumSize(natural.width(), natural.height() + nBarWidth);
    resize(fitted);
    KeepDialogOnScreen(this);
    m_pScrollBar->setRange(0, VIEW_SCROLL_MAX);
    m_pScrollBar->setSingleStep(1);
    m_pScrollBar->setPageStep(1);
    m_pScrollBar->setValue(0);
    m_pScrollBar->setFocusPolicy(Qt::NoFocus);
    // The wheel turned over a column scrolls the window, not the column's own text, and the
    // paging keys page the window also while a clicked column has the focus.
    for (const int nId : {m_layout.nPosId, m_layout.nHexId, m_layout.nAsciiId}) {
        QPlainTextEdit* pColumn = Column(nId);
        pColumn->viewport()->installEventFilter(this);
        pColumn->installEventFilter(this);
    }

    ExchangeToControls();
}

void CBufferViewDlg::ExchangeToControls() {
    const std::pair<int, const std::string*> fields[] = {{m_layout.nHexId, &m_strHex},
                                                         {m_layout.nPosId, &m_strPos},
                                                         {m_layout.nAsciiId, &m_strAscii}};
    for (const auto& [nId, pstrText] : fields) {
        Column(nId)->setPlainText(Windows1252ToDisplay(*pstrText));
    }
}

void CBufferViewDlg::OnVScroll(int nCode, int nThumbPosition) {
    const std::optional<ViewScroll> scroll =
        ScrollView(nCode, nThumbPosition, g_dwViewStart, g_dwLastOffset);
    if (!scroll) {
        // The page and the thumb stay where they are.
        return;
    }
    g_dwViewStart = scroll->dwNewStart;
    FillPage();
    ExchangeToControls();
    m_pScrollBar->setValue(scroll->nPosition);
}

void CBufferViewDlg::keyPressEvent(QKeyEvent* pEvent) {
    // Enter closes the view as Esc does; it has no buttons to press.
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    if (m_pScrollBar->Key(pEvent->key(), pEvent->modifiers())) {
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void CBufferViewDlg::wheelEvent(QWheelEvent* pEvent) {
    m_pScrollBar->Wheel(pEvent->angleDelta().y());
    pEvent->accept();
}

bool CBufferViewDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::Wheel) {
        m_pScrollBar->Wheel(static_cast<QWheelEvent*>(pEvent)->angleDelta().y());
        return true;
    }
    if (pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        return m_pScrollBar->Key(pKey->key(), pKey->modifiers());
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

void RunBufferView(const BufferViewLayout& layout, QWidget* pParent, COperationHost& host) {
    if (IsImageEmpty()) {
        host.ShowMessage("buffer empty !");
        return;
    }
    CBufferViewDlg dlg(layout, host, pParent);
    dlg.exec();
}

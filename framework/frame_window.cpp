/*
 * Builds the main window's menu bar, shortcuts, toolbars and status bar from the resource tables,
 * and sends every command they raise through RouteCommand, which offers it to the view, the
 * document, the application and last the frame itself. LoadFrame must run first: it stores the
 * document and the view factory, builds the menu and the accelerators, then lets OnCreate make the
 * view. Toolbars and the status bar carry their id as object name, so FindDescendant finds them
 * again for the View menu's check marks, for OnBarCheck's toggling and for the lock-key panes. The
 * recent-file entries of the File menu are rebuilt each time that menu opens.
 */
#include "framework/frame_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

#include "framework/application.h"
#include "framework/document.h"
#include "framework/form_view.h"
#include "framework/frame_placement.h"
#include "framework/framework_ids.h"
#include "framework/lock_indicators.h"
#include "framework/program_icon.h"
#include "framework/recent_file_list.h"
#include "framework/resource_tables.h"
#include "framework/tool_bar_caption.h"

namespace {

// Recent-file entries in the menu are shortened to this many characters.
constexpr int RECENT_NAME_LENGTH = 30;

// The text of a menu entry with every ampersand shown as itself.
QString EscapeMnemonics(QString strText) {
    // Doubling each ampersand shows it literally, so "A&B.txt" becomes "A&&B.txt" and no letter of
    // a file name turns into an underlined mnemonic.
    return strText.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Installed on the whole application, it sees key releases and activations for every window and
// only calls back; it never changes or consumes an event.
class CLockKeyWatcher : public QObject {
  public:
    CLockKeyWatcher(QObject* pParent, std::function<void()> onChange)
        : QObject(pParent), m_onChange(std::move(onChange)) {}
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::KeyRelease || pEvent->type() == QEvent::ApplicationActivate) {
            m_onChange();
        }
        // False lets every event go on to its target as if no filter were there.
        return false;
    }

  private:
    std::function<void()> m_onChange;
};

}  // namespace

QString PromptLine(int nId, int nLine) {
    const char* pszPrompt = Resources().String(nId);
    if (pszPrompt == nullptr) {
        return QString();
    }
    const QStringList lines = QString::fromUtf8(pszPrompt).split(QLatin1Char('\n'));
    return nLine < lines.size() ? lines[nLine] : QString();
}

// The placement helper exists from construction on, so SetNormalOuterRect can be called before
// LoadFrame and before the first show.
CFrameWindow::CFrameWindow() : m_pPlacement(new CFramePlacement(this)) {}

CFrameWindow::~CFrameWindow() = default;

// The document and the factory are stored before OnCreate, which calls the factory; the menu and
// the accelerators exist before the view does. True only when OnCreate returns 0.
bool CFrameWindow::LoadFrame(int nResourceId, CDocument* pDocument, ViewFactory viewFactory) {
    m_pDocument = pDocument;
    m_viewFactory = std::move(viewFactory);
    m_strWindowTitle = PromptLine(nResourceId, 0);
    setWindowIcon(ProgramIcon());
    BuildMenu();
    BuildAccelerators();
    return OnCreate() == 0;
}

int CFrameWindow::OnCreate() {
    m_pView = m_viewFactory(this);
    // A factory that returns null fails creation with -1, so LoadFrame returns false.
    if (m_pView == nullptr) {
        return -1;
    }
    m_pView->SetFrame(this);
    setCentralWidget(m_pView);
    return 0;
}

// The placement hears of the showing only after show(); a window shown minimised is neither
// activated nor raised, so it does not take the focus.
void CFrameWindow::ActivateFrame(Qt::WindowStates showState) {
    setWindowState(showState);
    show();
    m_pPlacement->Shown();
    if (!(showState & Qt::WindowMinimized)) {
        activateWindow();
        raise();
    }
}

void CFrameWindow::SetNormalOuterRect(const QRect& outer) {
    m_pPlacement->SetNormalOuterRect(outer);
}

QRect CFrameWindow::NormalOuterRect() const {
    return m_pPlacement->NormalOuterRect();
}

void CFrameWindow::UpdateFrameTitle(const QString& strDocumentTitle) {
    // With the window title "Editor" and the document title "Untitled", the caption reads "Editor
    // - Untitled".
    setWindowTitle(m_strWindowTitle + QStringLiteral(" - ") + strDocumentTitle);
}

// Each target is asked in turn and the first that returns true ends the search; null view,
// document or application are skipped. What the frame's own OnCmdMsg returns is ignored, so an id
// no table knows does nothing.
void CFrameWindow::RouteCommand(int nId) {
    if (m_pView != nullptr && m_pView->OnCmdMsg(nId)) {
        return;
    }
    if (m_pDocument != nullptr && m_pDocument->OnCmdMsg(nId)) {
        return;
    }
    if (CApplication* pApp = CApplication::Instance(); pApp != nullptr && pApp->OnCmdMsg(nId)) {
        return;
    }
    OnCmdMsg(nId);
}

bool CFrameWindow::OnCmdMsg(int nId) {
    // The frame handles only the two bar toggles itself.
    if (nId == ID_VIEW_TOOLBAR || nId == ID_VIEW_STATUS_BAR) {
        OnBarCheck(nId);
        return true;
    }
    return false;
}

QWidget* CFrameWindow::FindDescendant(int nId) const {
    // Object names hold the id in decimal, so a toolbar made with id 59392 is named "59392". Only
    // widgets match, so toolbar actions named after their command ids are never returned here.
    return findChild<QWidget*>(QString::number(nId));
}

void CFrameWindow::OnBarCheck(int nId) {
    if (QWidget* pBar = FindDescendant(nId)) {
        // Toggles visibility; when no bar has that id nothing happens.
        pBar->setVisible(pBar->isHidden());
    }
}

QAction* CFrameWindow::CreateCommandAction(const QString& strText, int nId, QObject* pParent) {
    auto* pAction = new QAction(strText, pParent);
    pAction->setStatusTip(PromptLine(nId, 0));
    // The id is captured by value, so each action routes its own command however often it is
    // triggered.
    connect(pAction, &QAction::triggered, this, [this, nId] { RouteCommand(nId); });
    return pAction;
}

// Each popup becomes one QMenu. The entry with ID_FILE_MRU_FILE1 marks its menu as the File menu
// and becomes the placeholder before which recent files are inserted; the two bar entries become
// checkable and keep their id in the action's data.
void CFrameWindow::BuildMenu() {
    for (const MenuPopup& popup : Resources().menu) {
        QMenu* pMenu = menuBar()->addMenu(QString::fromUtf8(popup.pszTitle));
        for (const MenuEntry& entry : popup.entries) {
            if (entry.bSeparator) {
                pMenu->addSeparator();
                continue;
            }
            QAction* pAction =
                CreateCommandAction(QString::fromUtf8(entry.pszText), entry.nId, pMenu);
            pAction->setEnabled(!entry.bDisabled);
            pMenu->addAction(pAction);
            if (entry.nId == ID_FILE_MRU_FILE1) {
                m_pFileMenu = pMenu;
                m_pRecentFilePlaceholder = pAction;
            }
            if (entry.nId == ID_VIEW_TOOLBAR || entry.nId == ID_VIEW_STATUS_BAR) {
                pAction->setCheckable(true);
                pAction->setData(entry.nId);
                m_barActions.push_back(pAction);
            }
        }
        // Whichever menu opens, the check marks of all bar actions are brought in line with the
        // bars; a bar that does not exist shows unchecked. When the menu has no MRU entry,
        // m_pFileMenu stays null, never equals a menu, and the recent-file list is never built.
        connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] {
            for (QAction* pAction : m_barActions) {
                const QWidget* pBar = FindDescendant(pAction->data().toInt());
                pAction->setChecked(pBar != nullptr && !pBar->isHidden());
            }
            if (pMenu == m_pFileMenu) {
                UpdateRecentFileMenu();
            }
        });
    }
}

void CFrameWindow::UpdateRecentFileMenu() {
    // The previous entries are removed first and deleted once control is back in the event loop,
    // since this runs from the menu's own aboutToShow signal.
    for (QAction* pAction : m_recentFileActions) {
        m_pFileMenu->removeAction(pAction);
        pAction->deleteLater();
    }
    m_recentFileActions.clear();
    const CApplication* pApp = CApplication::Instance();
    const CRecentFileList* pList = pApp != nullptr ? pApp->RecentFileList() : nullptr;
    const int nEntries = pList != nullptr ? pList->Size() : 0;
    // The placeholder shows only while the list is empty; the real entries go in front of it, so
    // they sit at its place in the menu.
    m_pRecentFilePlaceholder->setVisible(nEntries == 0);
    // Entry 2 gets the text "&3 " followed by its shortened, escaped name and the id
    // ID_FILE_MRU_FILE1 + 2, which is ID_FILE_MRU_FILE3.
    for (int nIndex = 0; nIndex < nEntries; ++nIndex) {
        const QString strText =
            QStringLiteral("&%1 ").arg(nIndex + 1) +
            EscapeMnemonics(CRecentFileList::DisplayName(pList->Entry(nIndex), RECENT_NAME_LENGTH));
        QAction* pAction = CreateCommandAction(strText, ID_FILE_MRU_FILE1 + nIndex, m_pFileMenu);
        m_pFileMenu->insertAction(m_pRecentFilePlaceholder, pAction);
        m_recentFileActions.push_back(pAction);
    }
}

// An entry {Ctrl, 'O', ID_FILE_OPEN} becomes Ctrl+O routing ID_FILE_OPEN: the code of an
// upper-case letter is also its Qt::Key value. Any modifier other than Alt is taken as Ctrl.
void CFrameWindow::BuildAccelerators() {
    for (const AcceleratorEntry& accelerator : Resources().accelerators) {
        const Qt::Modifier modifier =
            accelerator.modifier == AcceleratorEntry::Alt ? Qt::ALT : Qt::CTRL;
        const QKeySequence keys(modifier | static_cast<Qt::Key>(accelerator.cKey));
        const int nId = accelerator.nId;
        auto* pShortcut = new QShortcut(keys, this);
        connect(pShortcut, &QShortcut::activated, this, [this, nId] { RouteCommand(nId); });
    }
}

QToolBar* CFrameWindow::CreateToolBar(int nId, std::span<const int> buttons) {
    auto* pToolBar = new QToolBar(this);
    // The id as object name is what FindDescendant, OnBarCheck and the View menu's check marks
    // look for.
    pToolBar->setObjectName(QString::number(nId));
    pToolBar->setWindowTitle(QStringLiteral("Toolbar"));
    pToolBar->setIconSize(QSize(16, 15));
    pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    pToolBar->setFloatable(true);
    pToolBar->setMovable(true);
    new CToolBarCaption(pToolBar);
    // Images are used in order by buttons only: for {New, Open, ID_SEPARATOR, Save} Save takes
    // image 2. A button past the last image gets no icon but still uses up an index.
    const std::span<const char* const* const> images = Resources().toolbarImages;
    std::size_t nImage = 0;
    for (const int nButton : buttons) {
        if (nButton == ID_SEPARATOR) {
            pToolBar->addSeparator();
            continue;
        }
        const QString strToolTip = PromptLine(nButton, 1);
        QAction* pAction = CreateCommandAction(strToolTip, nButton, pToolBar);
        if (nImage < images.size()) {
            pAction->setIcon(QPixmap(images[nImage]));
        }
        ++nImage;
        pAction->setToolTip(strToolTip);
        pAction->setObjectName(QString::number(nButton));
        pToolBar->addAction(pAction);
    }
    addToolBar(Qt::TopToolBarArea, pToolBar);
    return pToolBar;
}

QStatusBar* CFrameWindow::CreateStatusBar(int nId, std::span<const int> indicators) {
    // statusBar() creates the bar when the window has none yet.
    QStatusBar* pStatusBar = statusBar();
    pStatusBar->setObjectName(QString::number(nId));
    // The message pane: the idle text under any fly-by prompt, which Qt shows as a
    // temporary message over the normal panes.
    auto* pMessagePane = new QLabel(PromptLine(AFX_IDS_IDLEMESSAGE, 0), pStatusBar);
    pMessagePane->setObjectName(QStringLiteral("messagePane"));
    // Stretch 1 gives the message pane all the width the indicator panes leave over.
    pStatusBar->addWidget(pMessagePane, 1);
    for (const int nIndicator : indicators) {
        if (nIndicator == ID_SEPARATOR) {
            continue;
        }
        auto* pPane = new QLabel(pStatusBar);
        pPane->setObjectName(QString::number(nIndicator));
        // Each pane is as wide as its prompt text plus 8 pixels, so its text can appear and vanish
        // without the bar changing its layout.
        pPane->setMinimumWidth(pPane->fontMetrics().horizontalAdvance(PromptLine(nIndicator, 0)) +
                               8);
        pStatusBar->addPermanentWidget(pPane);
    }
    // The lock keys change state with a key press anywhere, also while another program has
    // the keyboard: look again after every key and whenever the window becomes active.
    auto* pLockWatcher = new CLockKeyWatcher(pStatusBar, [this] { UpdateIndicatorPanes(); });
    QCoreApplication::instance()->installEventFilter(pLockWatcher);
    // Filled in once at once, so the panes are right before the first key is released.
    UpdateIndicatorPanes();
    return pStatusBar;
}

// A pane shows its prompt while its lock is on and nothing while it is off; ids with no QLabel in
// the window are skipped.
void CFrameWindow::UpdateIndicatorPanes() {
    const LockStates states = ReadLockStates();
    const struct {
        int nId;
        bool bOn;
    } panes[] = {{ID_INDICATOR_CAPS, states.bCaps},
                 {ID_INDICATOR_NUM, states.bNum},
                 {ID_INDICATOR_SCRL, states.bScroll}};
    for (const auto& pane : panes) {
        if (auto* pLabel = qobject_cast<QLabel*>(FindDescendant(pane.nId))) {
            pLabel->setText(pane.bOn ? PromptLine(pane.nId, 0) : QString());
        }
    }
}

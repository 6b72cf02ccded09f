/*
 * Keeps a document's path name and title, shows the title on its frame, and handles Save and Save
 * As through a small command table. Setting a path also sets the title to the file's name and adds
 * the path to the application's recent-file list. DoSave asks for a name when given an empty path,
 * calls OnSaveDocument, and only after it succeeds takes on a chosen name.
 */
#include "framework/document.h"

#include <QFile>
#include <array>

#include "framework/application.h"
#include "framework/file_dialog.h"
#include "framework/frame_window.h"
#include "framework/framework_ids.h"

namespace {

const std::array<CommandEntry<CDocument>, 2> s_commandTable = {{
    OnCommand<CDocument>(ID_FILE_SAVE, &CDocument::OnFileSave),
    OnCommand<CDocument>(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs),
}};

}  // namespace

void CDocument::SetTitle(const QString& strTitle) {
    m_strTitle = strTitle;
    if (m_pFrame != nullptr) {
        m_pFrame->UpdateFrameTitle(m_strTitle);
    }
}

void CDocument::SetPathName(const std::string& strPathName) {
    m_strPathName = strPathName;
    // "/tmp/chip.bin" gives the title "chip.bin"; a path without a slash is used whole.
    const std::string::size_type nSlash = strPathName.find_last_of('/');
    const std::string strName =
        nSlash == std::string::npos ? strPathName : strPathName.substr(nSlash + 1);
    // The name is decoded from the file system's encoding for display.
    SetTitle(QFile::decodeName(QByteArray::fromStdString(strName)));
    if (CApplication* pApp = CApplication::Instance()) {
        pApp->AddToRecentFileList(strPathName);
    }
}

bool CDocument::OnNewDocument() {
    // A new document has no path, so its first Save asks for a name.
    m_strPathName.clear();
    return true;
}

bool CDocument::OnOpenDocument(const std::string&) {
    return true;
}

CFormView* CDocument::GetFirstView() const {
    return m_pFrame != nullptr ? m_pFrame->GetActiveView() : nullptr;
}

bool CDocument::OnCmdMsg(int nId) {
    return DispatchCommand<CDocument>(*this, s_commandTable, nId);
}

void CDocument::OnFileSave() {
    // With no path yet this prompts just as Save As does.
    DoSave(m_strPathName);
}

void CDocument::OnFileSaveAs() {
    DoSave(std::string());
}

bool CDocument::DoSave(std::string strPathName) {
    const bool bAskForName = strPathName.empty();
    if (bAskForName) {
        // The dialog suggests the current path, or failing that the title encoded as a file name.
        const std::string strSuggested =
            m_strPathName.empty() ? QFile::encodeName(m_strTitle).toStdString() : m_strPathName;
        std::optional<std::string> chosen =
            PromptForFileName(m_pFrame, FileDialogKind::SaveAs, strSuggested);
        if (!chosen || chosen->empty()) {
            return false;
        }
        strPathName = *chosen;
    }
    if (!OnSaveDocument(strPathName)) {
        return false;
    }
    // Path, title and recent list change only when a name was chosen; saving to the known path
    // leaves them alone, and a failed save changes nothing.
    if (bAskForName) {
        SetPathName(strPathName);
    }
    return true;
}

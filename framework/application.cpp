/*
 * Holds the single application object: the constructor records it as the process-wide instance,
 * and it owns the one document template and the recent-file list. Menu commands arrive by id in
 * OnCmdMsg, which looks them up in a table of the recent-file range and exit. Opening goes through
 * the template, whose document's SetPathName adds the file back to the list. ExitInstance closes
 * document and frame, writes the list into m_settings and flushes them, reporting a failed flush
 * on standard error.
 */
#include "framework/application.h"

#include <array>
#include <cstdio>

#include "framework/document.h"
#include "framework/file_dialog.h"
#include "framework/framework_ids.h"
#include "framework/recent_file_list.h"
#include "framework/resource_tables.h"
#include "framework/single_doc_template.h"

namespace {

// Set by the constructor; the destructor clears it only while it still points at that object, so a
// newer instance is not cleared when an older one is destroyed.
CApplication* s_pInstance = nullptr;

// Ids ID_FILE_MRU_FILE1 through ID_FILE_MRU_FILE4 all go to OnOpenRecentFile, which gets the id
// itself and turns it into a list index.
const std::array<CommandEntry<CApplication>, 2> s_commandTable = {{
    OnCommandRange<CApplication>(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4,
                                 &CApplication::OnOpenRecentFile),
    OnCommand<CApplication>(ID_APP_EXIT, &CApplication::OnAppExit),
}};

}  // namespace

CApplication::CApplication() {
    s_pInstance = this;
}

CApplication::~CApplication() {
    // Released here rather than after the body, so a document or frame destroyed with the template
    // that calls Instance() still finds this object.
    m_pTemplate.reset();
    if (s_pInstance == this) {
        s_pInstance = nullptr;
    }
}

CApplication* CApplication::Instance() {
    return s_pInstance;
}

void CApplication::ExitInstance() {
    if (m_pTemplate != nullptr) {
        m_pTemplate->CloseDocumentAndFrame();
    }
    if (m_pRecentFileList != nullptr) {
        m_pRecentFileList->WriteList(m_settings);
    }
    std::string strError;
    if (!m_settings.Flush(strError)) {
        // The title string can be missing; the message then starts with "settings".
        const char* pszTitle = Resources().String(AFX_IDS_APP_TITLE);
        std::fprintf(stderr, "%s: %s\n", pszTitle != nullptr ? pszTitle : "settings",
                     strError.c_str());
    }
}

void CApplication::SetRegistryKey(const char* pszOrganization, const char* pszApplication) {
    m_settings.SetRegistryKey(QString::fromUtf8(pszOrganization),
                              QString::fromUtf8(pszApplication));
}

void CApplication::LoadStdProfileSettings(int nMaxRecentFiles) {
    m_pRecentFileList = std::make_unique<CRecentFileList>(nMaxRecentFiles);
    // The list is read from m_settings, so the settings key must already be set; until this call,
    // AddToRecentFileList and ExitInstance pass over the list.
    m_pRecentFileList->ReadList(m_settings);
}

void CApplication::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> pTemplate) {
    // Only one template is held: a second call destroys the first.
    m_pTemplate = std::move(pTemplate);
}

void CApplication::AddToRecentFileList(const std::string& strPathName) {
    if (m_pRecentFileList != nullptr) {
        m_pRecentFileList->Add(strPathName);
    }
}

CFrameWindow* CApplication::MainFrame() const {
    return m_pTemplate != nullptr ? m_pTemplate->Frame() : nullptr;
}

CDocument* CApplication::Document() const {
    return m_pTemplate != nullptr ? m_pTemplate->Document() : nullptr;
}

CDocument* CApplication::OpenDocumentFile(const std::string& strPathName) {
    return m_pTemplate != nullptr ? m_pTemplate->OpenDocumentFile(&strPathName) : nullptr;
}

bool CApplication::OnCmdMsg(int nId) {
    return DispatchCommand<CApplication>(*this, s_commandTable, nId);
}

void CApplication::OnFileNew() {
    if (m_pTemplate != nullptr) {
        // A null path makes the template start a new document rather than open a file.
        m_pTemplate->OpenDocumentFile(nullptr);
    }
}

void CApplication::OnFileOpen() {
    const std::optional<std::string> chosen =
        PromptForFileName(MainFrame(), FileDialogKind::Open, std::string());
    // A cancelled dialog gives no value and an empty name is ignored too; in both cases nothing
    // opens.
    if (chosen && !chosen->empty()) {
        OpenDocumentFile(*chosen);
    }
}

void CApplication::OnOpenRecentFile(int nId) {
    // ID_FILE_MRU_FILE1 + 2 gives index 2, the third entry; an index at or past the list size,
    // such as a menu item with no file yet, does nothing.
    const int nIndex = nId - ID_FILE_MRU_FILE1;
    if (m_pRecentFileList == nullptr || nIndex >= m_pRecentFileList->Size()) {
        return;
    }
    // A copy: a successful open re-orders the list.
    const std::string strPathName = m_pRecentFileList->Entry(nIndex);
    if (OpenDocumentFile(strPathName) == nullptr) {
        // A file that cannot be opened is dropped from the list, so its menu item goes away.
        m_pRecentFileList->Remove(nIndex);
    }
}

void CApplication::OnAppExit() {
    if (CFrameWindow* pFrame = MainFrame()) {
        // Exit closes the main frame rather than ending the program directly; with no frame
        // nothing happens.
        pFrame->close();
    }
}

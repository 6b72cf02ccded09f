#include "image/morvex_doc.h"

#include "framework/form_view.h"
#include "framework/message_box.h"
#include "image/image_file.h"

bool CMorvexDoc::OnSaveDocument(const std::string& strPathName) {
    return SaveImageFile(strPathName);
}

bool CMorvexDoc::SaveImageFile(const std::string& strPathName) {
    CFormView* pView = GetFirstView();
    auto* pHost = dynamic_cast<COperationHost*>(pView);
    if (pHost == nullptr) {
        // Without the form there is no image buffer to write from: the save fails, and
        // the user is told so rather than left to wonder.
        ShowMessageBox(nullptr, QStringLiteral("error found: can not save!"));
        return false;
    }
    return ::SaveImageFile(strPathName, *pHost, dynamic_cast<CFormTextSetters*>(pView));
}

/*
 * Builds the application's open and save-as file dialogs, each with a single all-files filter, an
 * optional preselected name, and sizing and placement that keep it on its screen.
 * PromptForFileName runs such a dialog modally and returns the chosen path as local 8-bit bytes,
 * unless a hook has been set, which then answers in its place.
 */
#include "framework/file_dialog.h"

#include <QFile>
#include <QFileDialog>

#include "framework/frame_placement.h"

namespace {

// Built on first use; while it is empty, the real dialog is shown.
FileDialogHook& Hook() {
    static FileDialogHook hook;
    return hook;
}

}  // namespace

std::unique_ptr<QFileDialog> CreateFileDialog(QWidget* pParent, FileDialogKind kind,
                                              const std::string& strInitialName) {
    const bool bOpen = kind == FileDialogKind::Open;
    auto pDialog = std::make_unique<QFileDialog>(
        pParent, bOpen ? QStringLiteral("Open") : QStringLiteral("Save As"));
    pDialog->setAcceptMode(bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    pDialog->setFileMode(bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Shown as "All Files (*.*)"; the pattern that applies is the last one, *, so that
    // files without an extension are listed too.
    pDialog->setOption(QFileDialog::HideNameFilterDetails);
    pDialog->setNameFilter(QStringLiteral("All Files (*.*) (*)"));
    if (!strInitialName.empty()) {
        // The name is taken as bytes in the local file-name encoding, the same encoding the
        // prompt's result is converted back to.
        pDialog->selectFile(QFile::decodeName(QByteArray::fromStdString(strInitialName)));
    }
    // Shrinks the dialog to the screen's available area now and keeps its frame within that area
    // once shown.
    KeepDialogOnScreen(pDialog.get());
    return pDialog;
}

std::optional<std::string> PromptForFileName(QWidget* pParent, FileDialogKind kind,
                                             const std::string& strInitialName) {
    // With a hook set, no dialog is built and pParent goes unused.
    if (Hook()) {
        return Hook()(kind, strInitialName);
    }
    std::unique_ptr<QFileDialog> pDialog = CreateFileDialog(pParent, kind, strInitialName);
    // Cancelling, or accepting with no file selected, gives nullopt.
    if (pDialog->exec() != QDialog::Accepted || pDialog->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QFile::encodeName(pDialog->selectedFiles().constFirst()).toStdString();
}

void SetFileDialogHook(FileDialogHook hook) {
    // An empty hook brings back the real dialog.
    Hook() = std::move(hook);
}

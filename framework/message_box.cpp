#include "framework/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "framework/frame_placement.h"
#include "framework/framework_ids.h"
#include "framework/resource_tables.h"

namespace {

std::function<void(const QString&)>& MessageBoxHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

std::function<void()>& BeepHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void ShowMessageBox(QWidget* pParent, const QString& strText) {
    if (MessageBoxHook()) {
        MessageBoxHook()(strText);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(Resources().String(AFX_IDS_APP_TITLE)),
                    strText, QMessageBox::Ok, pParent);
    if (pParent == nullptr) {
        // No window to centre it over (the program has not started yet): the middle of the
        // screen, frame included, whatever the window manager would choose. The box has
        // its size once it is shown, when its modal loop runs.
        (new CFramePlacement(&box))->CentreOnScreen();
    }
    box.exec();
}

void MessageBeep() {
    if (BeepHook()) {
        BeepHook()();
        return;
    }
    QApplication::beep();
}

void SetMessageBoxHook(std::function<void(const QString&)> hook) {
    MessageBoxHook() = std::move(hook);
}

void SetBeepHook(std::function<void()> hook) {
    BeepHook() = std::move(hook);
}

#include "app/start_failure.h"

#include <cstdio>

#include "framework/message_box.h"

bool ShowsStartFailureBox(bool bStandardErrorIsTerminal, const QString& strPlatformName) {
    return !bStandardErrorIsTerminal && strPlatformName != QLatin1String("offscreen") &&
           strPlatformName != QLatin1String("minimal");
}

void ReportStartFailure(const std::string& strText, const std::string& strHint, bool bShowBox) {
    std::fprintf(stderr, "morvex: %s\n", strText.c_str());
    if (!strHint.empty()) {
        std::fprintf(stderr, "%s\n", strHint.c_str());
    }
    if (bShowBox) {
        ShowMessageBox(nullptr, QString::fromStdString(strText));
    }
}

std::string NoDisplayMessage(const std::string& strReason, const char* pszProgram) {
    return strReason + "; to run it on a virtual display: xvfb-run -a " + pszProgram +
           "; morvex-cli needs no display";
}

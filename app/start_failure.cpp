#include "app/start_failure.h"

#include <cstdio>

#include "framework/message_box.h"

namespace {

// The characters a POSIX shell never takes apart in a word.
constexpr const char* SHELL_PLAIN =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_@%+=:,./-";

// A word as a shell reads it back unchanged: as it is when it holds only plain characters,
// otherwise in single quotes (a quote inside written as '\'').
std::string ShellWord(const std::string& strWord) {
    if (!strWord.empty() && strWord.find_first_not_of(SHELL_PLAIN) == std::string::npos) {
        return strWord;
    }
    std::string strQuoted = "'";
    for (const char c : strWord) {
        strQuoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return strQuoted + "'";
}

}  // namespace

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

std::string NoDisplayMessage(const std::string& strReason,
                             const std::vector<std::string>& command) {
    std::string strCommand = "xvfb-run -a";
    for (const std::string& strWord : command) {
        strCommand += " " + ShellWord(strWord);
    }
    return strReason + "; to run it on a virtual display: " + strCommand +
           " (xvfb-run comes with the Debian package xvfb); morvex-cli needs no display";
}

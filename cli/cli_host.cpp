#include "cli/cli_host.h"

#include <algorithm>

#include "platform/text_format.h"

namespace {

constexpr DWORD BAR_WIDTH = 32;

}  // namespace

CCliHost::CCliHost(std::FILE* pOut, std::FILE* pErr, CliTerminal terminal)
    : m_pOut(pOut), m_pErr(pErr), m_terminal(terminal) {}

void CCliHost::SetFieldText(HostField, const std::string& strText) {
    PrintFieldText(strText);
}

// "[########........................]  25% 4000 / ffff  1.0 s, 3.0 s left": the time left
// as the rate so far gives it, once there is a rate.
void CCliHost::ShowProgress(const std::string& strText, DWORD dwAddress, DWORD dwBound) {
    if (m_terminal == CliTerminal::None) {
        return;
    }
    const unsigned long long ullTotal = dwBound + 1ULL;
    const auto nFilled = static_cast<std::size_t>(dwAddress * BAR_WIDTH / ullTotal);
    const double dElapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    const std::string strLeft =
        dwAddress == 0
            ? std::string()
            : FormatText(", %.1f s left", dElapsed * static_cast<double>(ullTotal - dwAddress) /
                                              static_cast<double>(dwAddress));
    std::string strBar =
        FormatText("[%s%s] %3llu%% %s / %lx  %.1f s%s", std::string(nFilled, '#').c_str(),
                   std::string(BAR_WIDTH - nFilled, '.').c_str(), dwAddress * 100ULL / ullTotal,
                   strText.c_str(), static_cast<unsigned long>(dwBound), dElapsed, strLeft.c_str());
    const std::size_t nWidth = strBar.size();
    if (m_terminal == CliTerminal::Ansi) {
        strBar += "\033[K";
    } else if (nWidth < m_nProgressWidth) {
        strBar += std::string(m_nProgressWidth - nWidth, ' ');
    }
    std::fprintf(m_pErr, "\r%s", strBar.c_str());
    std::fflush(m_pErr);
    m_nProgressWidth = std::max(m_nProgressWidth, nWidth);
}

void CCliHost::BeginWaitCursor() {
    m_started = std::chrono::steady_clock::now();
}

void CCliHost::EndWaitCursor() {
    ClearProgress();
}

void CCliHost::MessageBox(const std::string& strText) {
    ClearProgress();
    std::fprintf(m_pErr, "%s\n", strText.c_str());
    std::fflush(m_pErr);
}

void CCliHost::Beep() {
    if (m_terminal != CliTerminal::None) {
        ClearProgress();
        std::fputs("\a", m_pErr);
        std::fflush(m_pErr);
    }
}

void CCliHost::SetStatusText(std::string strText) {
    PrintFieldText(strText);
}

void CCliHost::SetInfoText(std::string strText) {
    PrintFieldText(strText);
}

// A field emptied (the info field after a save, when the image has no path of the desktop's
// own) says nothing on a console: no empty line.
void CCliHost::PrintFieldText(const std::string& strText) {
    if (!strText.empty()) {
        PrintLine(strText);
    }
}

void CCliHost::PrintLine(const std::string& strText) {
    ClearProgress();
    std::fprintf(m_pOut, "%s\n", strText.c_str());
    std::fflush(m_pOut);
}

void CCliHost::ClearProgress() {
    if (m_nProgressWidth == 0) {
        return;
    }
    if (m_terminal == CliTerminal::Ansi) {
        // Carriage return, then erase to the end of the line.
        std::fputs("\r\033[K", m_pErr);
    } else {
        std::fprintf(m_pErr, "\r%s\r", std::string(m_nProgressWidth, ' ').c_str());
    }
    std::fflush(m_pErr);
    m_nProgressWidth = 0;
}

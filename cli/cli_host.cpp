#include "cli/cli_host.h"

#include <algorithm>

#include "platform/text_format.h"

namespace {

// The bar's width when the line has room, and the least it is shown with.
constexpr std::size_t BAR_WIDTH = 32;
constexpr std::size_t MIN_BAR_WIDTH = 10;

// Built by appending: GCC 12 at -O3 warns of an overlapping copy (-Wrestrict) inside
// libstdc++ for "[" + std::string(...) (GCC bug 105651), a false positive that stops the
// Windows release build, whose warnings are errors.
std::string Bar(std::size_t nWidth, unsigned long long ullDone, unsigned long long ullTotal) {
    const auto nFilled = static_cast<std::size_t>(ullDone * nWidth / ullTotal);
    std::string strBar;
    strBar.reserve(nWidth + 2);
    strBar += '[';
    strBar.append(nFilled, '#');
    strBar.append(nWidth - nFilled, '.');
    strBar += ']';
    return strBar;
}

}  // namespace

CCliHost::CCliHost(std::FILE* pOut, std::FILE* pErr, CliTerminal terminal, std::size_t nColumns)
    : m_pOut(pOut),
      m_pErr(pErr),
      m_terminal(terminal),
      m_nColumns(std::max<std::size_t>(nColumns, 2)) {}

void CCliHost::SetFieldText(HostField, const std::string& strText) {
    PrintFieldText(strText);
}

// "write [########........................]  25% 4000 / ffff  1.0 s, 3.0 s left": the
// phase, the share done and, once there is a rate, the time left as the rate so far gives
// it. The share counts from the operation's first address, which is not 0 for a file that
// begins higher up. On a narrow terminal the bar gets shorter, then the times go, then the
// bar, and what is left is cut: the line never wraps.
void CCliHost::ShowProgress(const std::string& strText, DWORD dwAddress, DWORD dwBound) {
    if (m_terminal == CliTerminal::None) {
        return;
    }
    if (!m_bFirstAddressKnown) {
        m_dwFirstAddress = dwAddress;
        m_bFirstAddressKnown = true;
    }
    const unsigned long long ullTotal = dwBound + 1ULL - m_dwFirstAddress;
    const unsigned long long ullDone = dwAddress - m_dwFirstAddress;
    const double dElapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    const std::string strLeft =
        ullDone == 0
            ? std::string()
            : FormatText(", %.1f s left", dElapsed * static_cast<double>(ullTotal - ullDone) /
                                              static_cast<double>(ullDone));
    const std::string strPhase = m_strPhase.empty() ? std::string() : m_strPhase + " ";
    const std::string strCounts = FormatText(" %3llu%% %s / %lx", ullDone * 100 / ullTotal,
                                             strText.c_str(), static_cast<unsigned long>(dwBound));
    const std::string strTimes = FormatText("  %.1f s%s", dElapsed, strLeft.c_str());
    const std::size_t nRoom = m_nColumns - 1;
    const std::size_t nFixed = strPhase.size() + strCounts.size() + 2;
    std::string strBar;
    if (nFixed + MIN_BAR_WIDTH + strTimes.size() <= nRoom) {
        strBar = strPhase +
                 Bar(std::min(BAR_WIDTH, nRoom - nFixed - strTimes.size()), ullDone, ullTotal) +
                 strCounts + strTimes;
    } else if (nFixed + MIN_BAR_WIDTH <= nRoom) {
        strBar = strPhase + Bar(std::min(BAR_WIDTH, nRoom - nFixed), ullDone, ullTotal) + strCounts;
    } else {
        strBar = (strPhase + strCounts.substr(1)).substr(0, nRoom);
    }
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
    m_bFirstAddressKnown = false;
}

void CCliHost::EndWaitCursor() {
    ClearProgress();
}

void CCliHost::ShowMessage(const std::string& strText) {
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

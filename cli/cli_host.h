#pragma once

// The console as the operations' host: the texts the desktop program puts into its status
// and info fields go to the result stream (standard output, or standard error while
// standard output carries an image), one line each, in order (an emptied field shows
// nothing); message-box texts go to standard error. The bell and the progress bar go to standard
// error only when it is a terminal, so that scripts and log files see the texts alone.

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/operation_host.h"

// What standard error shows besides the texts.
enum class CliTerminal {
    // No terminal, or --quiet: no progress bar and no bell.
    None,
    // TERM=dumb: the bell, and a bar redrawn and erased with carriage returns and blanks,
    // no escape sequences.
    Dumb,
    // The bell, and a bar erased to the end of the line with an escape sequence.
    Ansi,
};

class CCliHost : public COperationHost, public CFormTextSetters {
  public:
    // nColumns: the width of the terminal on standard error; the bar never reaches its
    // last column, where a terminal may wrap.
    CCliHost(std::FILE* pOut, std::FILE* pErr, CliTerminal terminal, std::size_t nColumns = 80);

    // The phase the next progress bar belongs to ("check", "write", "verify", "read",
    // "compare"), shown before it; empty for none.
    void SetPhase(std::string strPhase) { m_strPhase = std::move(strPhase); }

    void SetFieldText(HostField field, const std::string& strText) override;
    void ShowProgress(const std::string& strText, DWORD dwAddress, DWORD dwBound) override;
    void InvalidateField(HostField) override {}
    void RepaintFormNow() override {}
    void ExchangeFromControls() override {}
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShowMessage(const std::string& strText) override;
    void Beep() override;

    void SetStatusText(std::string strText) override;
    void SetInfoText(std::string strText) override;

    // One line of the command's results, after the progress bar is erased.
    void PrintLine(const std::string& strText);
    // A question to the user, on standard error as the messages, where a terminal user
    // looks while the results may go to a file.
    void Prompt(const std::string& strText) { ShowMessage(strText); }

  private:
    void PrintFieldText(const std::string& strText);
    void ClearProgress();

    std::FILE* m_pOut;
    std::FILE* m_pErr;
    CliTerminal m_terminal;
    std::size_t m_nColumns;
    std::string m_strPhase;
    // The width of the progress bar on the screen; 0 when none is shown.
    std::size_t m_nProgressWidth = 0;
    std::chrono::steady_clock::time_point m_started;
    // The address of the operation's first progress step, from which the share counts.
    DWORD m_dwFirstAddress = 0;
    bool m_bFirstAddressKnown = false;
};

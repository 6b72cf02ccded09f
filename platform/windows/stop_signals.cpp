#include "platform/stop_signals.h"

#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/stop_request.h"

// A console program on Windows gets no signals: the console tells it of Ctrl+C, Ctrl+Break
// and its own closing (and of a logoff or shutdown) by calling a handler in a thread of its
// own. The handler does what the signal handler does elsewhere, and the program reports
// the event with the status of the signal that means the same: Ctrl+C as SIGINT,
// Ctrl+Break as SIGTERM, the console closing, a logoff or a shutdown as SIGHUP.

namespace {

constexpr int SIGNAL_HANGUP = 1;
constexpr int SIGNAL_INTERRUPT = 2;
constexpr int SIGNAL_TERMINATE = 15;

std::atomic<int> g_nReceivedSignal{0};
std::atomic<int> g_nWakeFd{-1};

int SignalOf(DWORD dwEvent) {
    switch (dwEvent) {
        case CTRL_C_EVENT:
            return SIGNAL_INTERRUPT;
        case CTRL_BREAK_EVENT:
            return SIGNAL_TERMINATE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            return SIGNAL_HANGUP;
        default:
            return 0;
    }
}

BOOL WINAPI OnConsoleEvent(DWORD dwEvent) {
    const int nSignal = SignalOf(dwEvent);
    if (nSignal == 0) {
        return FALSE;
    }
    g_nReceivedSignal = nSignal;
    RequestOperationStop();
    if (const int nWakeFd = g_nWakeFd; nWakeFd >= 0) {
        const char cByte = 1;
        ::_write(nWakeFd, &cByte, 1);
    }
    if (nSignal == SIGNAL_HANGUP) {
        // The system ends the process as soon as this handler returns (and after a few
        // seconds in any case): it waits here while the program stops the operation at its
        // next address, puts the control lines idle and exits, which ends this thread too.
        ::Sleep(INFINITE);
    }
    return TRUE;
}

}  // namespace

bool InstallStopSignals(int nWakeFd) {
    g_nWakeFd = nWakeFd;
    if (::SetConsoleCtrlHandler(OnConsoleEvent, TRUE) == 0) {
        errno = EINVAL;
        return false;
    }
    return true;
}

void RestoreStopSignals() {
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    g_nWakeFd = -1;
}

int ReceivedStopSignal() {
    return g_nReceivedSignal;
}

std::string StopSignalName(int nSignal) {
    switch (nSignal) {
        case SIGNAL_INTERRUPT:
            return "Ctrl+C";
        case SIGNAL_TERMINATE:
            return "Ctrl+Break";
        case SIGNAL_HANGUP:
            return "console closed";
        default:
            return "stop event";
    }
}

const char* StopSignalsHelpText() {
    return "130 stopped by Ctrl+C, 143 by Ctrl+Break,\n"
           "129 by closing the console (the control lines are put idle and the simulated\n"
           "chip is kept first).\n";
}

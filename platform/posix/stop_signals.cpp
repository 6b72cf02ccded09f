#include "platform/stop_signals.h"

#include <string.h>
#include <unistd.h>

#include <csignal>

#include "platform/stop_request.h"

namespace {

// Every signal that would end the program by default and can be caught, apart from the
// crashes: the terminal closed (SIGHUP), Ctrl+C, the quit key, a kill, an alarm, the user
// signals.
constexpr int STOP_SIGNALS[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM};

volatile std::sig_atomic_t g_nReceivedSignal = 0;
volatile std::sig_atomic_t g_nWakeFd = -1;

// Only async-signal-safe work here.
void OnStopSignal(int nSignal) {
    g_nReceivedSignal = nSignal;
    RequestOperationStop();
    if (g_nWakeFd >= 0) {
        const char cByte = 1;
        // A full pipe already holds a wake-up, so a failed write loses nothing.
        [[maybe_unused]] const ssize_t nWritten = ::write(g_nWakeFd, &cByte, 1);
    }
}

}  // namespace

bool InstallStopSignals(int nWakeFd) {
    g_nWakeFd = nWakeFd;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a call that waits for a file or a stream (open of a FIFO, read of a
    // pipe) fails with EINTR when a stop signal arrives, instead of waiting on.
    action.sa_flags = 0;
    for (const int nSignal : STOP_SIGNALS) {
        if (sigaction(nSignal, &action, nullptr) != 0) {
            return false;
        }
    }
    return true;
}

void RestoreStopSignals() {
    for (const int nSignal : STOP_SIGNALS) {
        std::signal(nSignal, SIG_DFL);
    }
    g_nWakeFd = -1;
}

int ReceivedStopSignal() {
    return g_nReceivedSignal;
}

std::string StopSignalName(int nSignal) {
    const char* pszAbbreviation = sigabbrev_np(nSignal);
    return pszAbbreviation != nullptr ? std::string("SIG") + pszAbbreviation : "a signal";
}

const char* StopSignalsHelpText() {
    return "128+N stopped by signal N (the control lines are put idle\n"
           "and the simulated chip is kept first).\n";
}

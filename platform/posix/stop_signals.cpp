#include "platform/stop_signals.h"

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
    action.sa_flags = SA_RESTART;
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

const char* StopSignalName(int nSignal) {
    switch (nSignal) {
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        case SIGQUIT:
            return "SIGQUIT";
        case SIGTERM:
            return "SIGTERM";
        case SIGUSR1:
            return "SIGUSR1";
        case SIGUSR2:
            return "SIGUSR2";
        case SIGALRM:
            return "SIGALRM";
        default:
            return "signal";
    }
}

const char* StopSignalsHelpText() {
    return "128+N stopped by signal N (the control lines are\n"
           "put idle and the simulated chip is kept first).\n";
}

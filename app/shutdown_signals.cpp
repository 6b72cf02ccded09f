#include "app/shutdown_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "platform/stop_signals.h"

namespace {

int s_pipe[2] = {-1, -1};

}  // namespace

CShutdownSignals::~CShutdownSignals() {
    if (m_pNotifier == nullptr) {
        return;
    }
    RestoreStopSignals();
    delete m_pNotifier;
    close(s_pipe[0]);
    close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

bool CShutdownSignals::Install(std::function<void()> onSignal) {
    if (pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    m_onSignal = std::move(onSignal);
    m_pNotifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read);
    QObject::connect(m_pNotifier, &QSocketNotifier::activated, [this] {
        char buffer[16];
        while (read(s_pipe[0], buffer, sizeof buffer) > 0) {
        }
        m_onSignal();
    });
    if (!InstallStopSignals(s_pipe[1])) {
        return false;
    }
    // A signal that came before the pipe was there still closes the window.
    if (ReceivedStopSignal() != 0) {
        const char cByte = 1;
        [[maybe_unused]] const ssize_t nWritten = write(s_pipe[1], &cByte, 1);
    }
    return true;
}

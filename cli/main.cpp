// morvex-cli: one chip operation from the command line, for batch use, scripts and machines
// without a display.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_host.h"
#include "cli/cli_options.h"
#include "cli/cli_timing.h"
#include "hardware/expander_link.h"
#include "hardware/socket.h"
#include "image/image_buffer.h"
#include "platform/console_io.h"
#include "platform/file_replacement.h"
#include "platform/privileges.h"
#include "platform/stop_signals.h"
#include "session/port_session.h"

namespace {

void InstallStopHandlers() {
    if (!InstallStopSignals(-1)) {
        std::perror("morvex-cli: signal handlers");
    }
    // Images pass standard input and output byte for byte, and a reader that goes away (a
    // pipe into head) must not end the program before the control lines are idle; the
    // texts are lost, the operation is not.
    PrepareStandardStreams();
}

// What standard error shows besides the texts: a progress bar and the bell on a terminal,
// unless --quiet; on one that takes no escape sequences without them.
CliTerminal TerminalOf(const CliOptions& options) {
    if (options.bQuiet) {
        return CliTerminal::None;
    }
    switch (StandardErrorTerminal()) {
        case ErrorTerminal::None:
            return CliTerminal::None;
        case ErrorTerminal::Plain:
            return CliTerminal::Dumb;
        case ErrorTerminal::Escapes:
            return CliTerminal::Ansi;
    }
    return CliTerminal::None;
}

// A stop signal decides the exit status, also one that ended a wait for a file or came
// while the files were written at the end: 128 + its number.
int WithStopSignal(int nCode) {
    const int nSignal = ReceivedStopSignal();
    return nSignal != 0 ? 128 + nSignal : nCode;
}

// The ports first, then every privilege given up, then everything else. One command runs
// on one port: the other is neither opened nor claimed, so a machine need not have it.
std::unique_ptr<CPortSession> OpenSession(const CliOptions& options) {
    PortOptions portOptions = options.portOptions;
    portOptions.wOnlyDirectPort = options.bLpt2 ? LPT2_BASE : LPT1_BASE;
    std::string strError;
    std::unique_ptr<CPortSession> pSession = CPortSession::OpenPorts(portOptions, strError);
    std::string strDropError;
    if (!DropPrivileges(strDropError)) {
        std::fprintf(stderr, "morvex-cli: %s\n", strDropError.c_str());
        return nullptr;
    }
    if (pSession == nullptr) {
        std::fprintf(stderr, "morvex-cli: %s\n", strError.c_str());
        return nullptr;
    }
    // A chip read whose image cannot be kept is not started.
    int nError = 0;
    if (options.command == CliCommand::Read && options.files.front() != "-" &&
        !CFileReplacement::CanOpen(options.files.front(), nError)) {
        std::fprintf(stderr, "error found: can not save!\nmorvex-cli: cannot create %s: %s\n",
                     options.files.front().c_str(), std::strerror(nError));
        return nullptr;
    }
    if (!pSession->OpenFiles(strError)) {
        std::fprintf(stderr, "morvex-cli: %s\n", strError.c_str());
        return nullptr;
    }
    return pSession;
}

// Closes the session as every run on the board ends: a chip file or trace that cannot be
// written, or writes the protocol never makes, turn nCode into a failure.
int CloseSession(CPortSession& session, int nCode) {
    std::string strError;
    if (!session.Close(strError)) {
        std::fprintf(stderr, "morvex-cli: %s\n", strError.c_str());
        if (nCode == EXIT_SUCCEEDED) {
            nCode = EXIT_REFUSED;
        }
    }
    // A run that broke the protocol proves nothing about the chip, whatever the operation
    // found; only the status of a stopping signal says more.
    if (const std::string strViolations = session.ProtocolViolationReport();
        !strViolations.empty()) {
        std::fprintf(stderr, "morvex-cli: %s\n", strViolations.c_str());
        if (nCode < EXIT_REFUSED) {
            nCode = EXIT_REFUSED;
        }
    }
    return nCode;
}

int RunOnBoard(const CliOptions& options) {
    SelectType(options.wType);
    if (options.bLpt2) {
        SelectLpt2();
    } else {
        SelectLpt1();
    }
    std::unique_ptr<CPortSession> pSession = OpenSession(options);
    if (!pSession) {
        return WithStopSignal(EXIT_REFUSED);
    }
    if (const char* pszFailure = AllocateImageBuffer()) {
        std::fprintf(stderr, "%s\n", pszFailure);
        return WithStopSignal(CloseSession(*pSession, EXIT_REFUSED));
    }

    // While standard output carries the image that is read, the texts go to standard error.
    const bool bImageOnStandardOutput =
        options.command == CliCommand::Read && options.files.front() == "-";
    CCliHost host(bImageOnStandardOutput ? stderr : stdout, stderr, TerminalOf(options),
                  StandardErrorColumns());
    int nCode = EXIT_SUCCEEDED;
    if (options.command == CliCommand::Timing) {
        // Reads of the control register only: the board stays as it is.
        nCode = RunTiming(options, host);
    } else {
        // Each chip of a series after the first is a fresh one, erased on the simulated
        // board; the chip file keeps the last.
        const NextChipHook nextChip = [&pSession] { pSession->PutErasedChip(); };
        PowerOnSequence();
        nCode = RunChipCommand(options, host, nextChip);
        // The programming voltage off, whatever happened.
        IdleControlLines();
    }
    if (const int nSignal = ReceivedStopSignal(); nSignal != 0) {
        std::fprintf(stderr, "morvex-cli: %s: stopped at address %lx, control lines idle\n",
                     StopSignalName(nSignal).c_str(), static_cast<unsigned long>(g_dwAddress));
    }
    nCode = CloseSession(*pSession, nCode);
    ReleaseImageBuffer();
    return WithStopSignal(nCode);
}

}  // namespace

int main(int argc, char** argv) {
    std::string strError;
    if (!CheckNotSetuid("morvex-cli", strError)) {
        std::fprintf(stderr, "morvex-cli: %s\n", strError.c_str());
        return EXIT_REFUSED;
    }
    InstallStopHandlers();
    CliOptions options;
    if (!ParseCliArguments(std::vector<std::string>(argv + 1, argv + argc), options, strError)) {
        std::fprintf(stderr, "morvex-cli: %s\nTry 'morvex-cli --help'.\n", strError.c_str());
        return EXIT_REFUSED;
    }
    if (options.command == CliCommand::Help) {
        std::fputs(CliHelpText().c_str(), stdout);
        return EXIT_SUCCEEDED;
    }
    if (options.command == CliCommand::Version) {
        std::printf("morvex-cli %s\n", MORVEX_VERSION);
        return EXIT_SUCCEEDED;
    }
    if (options.command == CliCommand::Sum) {
        // No port is opened, but no file either while a privilege is held.
        if (!DropPrivileges(strError)) {
            std::fprintf(stderr, "morvex-cli: %s\n", strError.c_str());
            return EXIT_REFUSED;
        }
        return WithStopSignal(RunSum(options, stdout, stderr));
    }
    return RunOnBoard(options);
}

// morvex: the desktop program of the EPROM programmer.

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/morvex_app.h"
#include "app/res/version.h"
#include "app/shutdown_signals.h"
#include "app/start_failure.h"
#include "framework/display_check.h"
#include "platform/privileges.h"
#include "platform/stop_signals.h"
#include "session/port_session.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_NO_DISPLAY = 1;
constexpr const char* USAGE_HINT = "Try 'morvex --help'.";

std::vector<std::string> Arguments(int argc, char* argv[]) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

// --help and --version answer without a display, before Qt starts.
bool AnswersAtOnce(const std::vector<std::string>& arguments) {
    for (const std::string& strArgument : arguments) {
        if (strArgument == "--") {
            return false;
        }
        if (strArgument == "--help") {
            std::fputs(CommandLineHelp().c_str(), stdout);
            return true;
        }
        if (strArgument == "--version") {
            std::printf("morvex %s\n", VERSION_TEXT);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments = Arguments(argc, argv);
    if (AnswersAtOnce(arguments)) {
        return 0;
    }
    std::string strError;
    if (!CheckNotSetuid("morvex", strError)) {
        std::fprintf(stderr, "morvex: %s\n", strError.c_str());
        return EXIT_USAGE;
    }
    // The parallel ports are opened before anything else runs, and every privilege is
    // given up right after: the options that choose the ports are all that is read first.
    PortOptions portOptions;
    std::string strPortOptionError;
    std::string strPortError;
    std::unique_ptr<CPortSession> pSession;
    const bool bPortOptionsValid = ParsePortOptionsOnly(arguments, portOptions, strPortOptionError);
    if (bPortOptionsValid) {
        pSession = CPortSession::OpenPorts(portOptions, strPortError);
    }
    if (!DropPrivileges(strError)) {
        std::fprintf(stderr, "morvex: %s\n", strError.c_str());
        return EXIT_USAGE;
    }

    // Where Qt would find no display it would abort: one line and an ordinary end instead,
    // with the command line as it was given (Qt takes its own switches out of argv).
    // What went wrong with the ports is known already and is told first, on standard error
    // alone, as no box can show it.
    const std::vector<std::string> command(argv, argv + argc);
    CDisplayCheck display(argc, argv);
    if (!display.Problem().empty()) {
        if (!bPortOptionsValid) {
            ReportStartFailure(strPortOptionError, USAGE_HINT, false);
            return EXIT_USAGE;
        }
        if (pSession == nullptr) {
            ReportStartFailure(strPortError, std::string(), false);
            return EXIT_USAGE;
        }
        std::fprintf(stderr, "morvex: %s\n", NoDisplayMessage(display.Problem(), command).c_str());
        return EXIT_NO_DISPLAY;
    }
    InstallPlatformFailureHandler([&command](const std::string& strReason) {
        std::fprintf(stderr, "morvex: %s\n", NoDisplayMessage(strReason, command).c_str());
    });
    // QApplication takes its own switches (-platform, -style, ...) out of argv.
    QApplication application(argc, argv);
    RemovePlatformFailureHandler();
    display.Release();

    CMorvexApp theApp;
    const bool bShowBox =
        ShowsStartFailureBox(isatty(STDERR_FILENO) != 0, QGuiApplication::platformName());
    if (!bPortOptionsValid) {
        ReportStartFailure(strPortOptionError, USAGE_HINT, bShowBox);
        return EXIT_USAGE;
    }
    const CommandLine commandLine = ParseCommandLine(Arguments(argc, argv));
    if (commandLine.action == CommandLine::Error) {
        ReportStartFailure(commandLine.strError, USAGE_HINT, bShowBox);
        return EXIT_USAGE;
    }
    // A stop signal ends the program the normal way from here on, also while it waits for
    // a chip file or a trace that is a FIFO; once the window is up, it closes the window.
    if (pSession != nullptr && !InstallStopSignals(-1)) {
        std::perror("morvex: signal handlers");
    }
    if (pSession == nullptr || !pSession->OpenFiles(strPortError)) {
        if (const int nSignal = ReceivedStopSignal(); nSignal != 0) {
            std::fprintf(stderr, "morvex: %s\n", strPortError.c_str());
            return 128 + nSignal;
        }
        // The box waits for the person; a signal ends the program at once, as it always did
        // before the window.
        RestoreStopSignals();
        ReportStartFailure(strPortError, std::string(), bShowBox);
        return EXIT_USAGE;
    }

    CShutdownSignals shutdownSignals;
    if (!shutdownSignals.Install([&theApp] { theApp.OnShutdownSignal(); })) {
        std::perror("morvex: signal handlers");
    }
    StartupOptions startup;
    startup.imageFile = commandLine.imageFile;
    startup.wChipType = StartChipType(portOptions);
    if (pSession->SimulatedBoard() != nullptr) {
        startup.strBoardNote = QString::fromStdString(pSession->Description());
    }
    int nExitCode = 1;
    if (theApp.InitInstance(startup)) {
        nExitCode = application.exec();
        theApp.ExitInstance();
    }
    if (!pSession->Close(strError)) {
        std::fprintf(stderr, "morvex: %s\n", strError.c_str());
        nExitCode = 1;
    }
    if (const std::string strViolations = pSession->ProtocolViolationReport();
        !strViolations.empty()) {
        std::fprintf(stderr, "morvex: %s\n", strViolations.c_str());
    }
    // A signal ended the run, or came while the chip file was written back: the window
    // closed the normal way, and the exit status says which signal it was.
    if (const int nSignal = ReceivedStopSignal(); nSignal != 0) {
        nExitCode = 128 + nSignal;
    }
    return nExitCode;
}

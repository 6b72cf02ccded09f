// morvex: the desktop program of the EPROM programmer.

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/morvex_app.h"
#include "app/res/version.h"
#include "app/shutdown_signals.h"
#include "framework/message_box.h"
#include "operations/stop_signals.h"
#include "platform/privileges.h"
#include "session/port_session.h"

namespace {

constexpr int EXIT_USAGE = 2;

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
    if (!ParsePortOptionsOnly(arguments, portOptions, strError)) {
        std::fprintf(stderr, "morvex: %s\nTry 'morvex --help'.\n", strError.c_str());
        return EXIT_USAGE;
    }
    std::string strPortError;
    std::unique_ptr<CPortSession> pSession = CPortSession::OpenPorts(portOptions, strPortError);
    if (!DropPrivileges(strError)) {
        std::fprintf(stderr, "morvex: %s\n", strError.c_str());
        return EXIT_USAGE;
    }

    // QApplication takes its own switches (-platform, -style, ...) out of argv.
    QApplication application(argc, argv);
    CMorvexApp theApp;
    const CommandLine commandLine = ParseCommandLine(Arguments(argc, argv));
    if (commandLine.action == CommandLine::Error) {
        std::fprintf(stderr, "morvex: %s\nTry 'morvex --help'.\n", commandLine.strError.c_str());
        return EXIT_USAGE;
    }
    if (pSession == nullptr || !pSession->OpenFiles(strPortError)) {
        std::fprintf(stderr, "morvex: %s\n", strPortError.c_str());
        ShowMessageBox(nullptr, QString::fromStdString(strPortError));
        return EXIT_USAGE;
    }

    CShutdownSignals shutdownSignals;
    if (!shutdownSignals.Install([&theApp] { theApp.OnShutdownSignal(); })) {
        std::perror("morvex: signal handlers");
    }
    StartupOptions startup;
    startup.imageFile = commandLine.imageFile;
    if (pSession->SimulatedBoard() != nullptr) {
        startup.strBoardNote = QString::fromStdString(pSession->Description());
    }
    int nExitCode = 1;
    if (theApp.InitInstance(startup)) {
        nExitCode = application.exec();
        theApp.ExitInstance();
    }
    // A signal ended the run: the window closed the normal way, and the exit status says
    // which signal it was.
    if (const int nSignal = ReceivedStopSignal(); nSignal != 0) {
        nExitCode = 128 + nSignal;
    }
    if (!pSession->Close(strError)) {
        std::fprintf(stderr, "morvex: %s\n", strError.c_str());
        nExitCode = 1;
    }
    if (const std::string strViolations = pSession->ProtocolViolationReport();
        !strViolations.empty()) {
        std::fprintf(stderr, "morvex: %s\n", strViolations.c_str());
    }
    return nExitCode;
}

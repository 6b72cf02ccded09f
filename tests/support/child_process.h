#pragma once

// Starts a built program of the project as a person would, with its standard output and
// standard error going to files that a test reads afterwards.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The child's pid (or -1). prepare runs in the child just before the program starts, for
// example to set its environment.
inline pid_t StartProgram(const char* pszProgram, const std::vector<std::string>& arguments,
                          const std::string& strOutPath, const std::string& strErrPath,
                          const std::function<void()>& prepare = {}) {
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    const int nOut = ::open(strOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int nErr = ::open(strErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(nOut, STDOUT_FILENO);
    ::dup2(nErr, STDERR_FILENO);
    if (prepare) {
        prepare();
    }
    std::vector<char*> argv{const_cast<char*>(pszProgram)};
    for (const std::string& strArgument : arguments) {
        argv.push_back(const_cast<char*>(strArgument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(pszProgram, argv.data());
    ::_exit(127);
}

// The exit status of a program that ended, or minus the number of the signal that ended
// it, from waitpid's status.
inline int ExitCodeOf(int nWaitStatus) {
    return WIFEXITED(nWaitStatus) ? WEXITSTATUS(nWaitStatus) : -WTERMSIG(nWaitStatus);
}

// Whether the started program (already running pszProgram, not the child before its exec)
// sleeps in the kernel with its own handler for nSignal in place: a program that waits for
// a file or a stream once its handlers are set up.
inline bool SleepsCatching(pid_t pid, const char* pszProgram, int nSignal) {
    const std::string strProc = "/proc/" + std::to_string(pid);
    std::error_code error;
    if (std::filesystem::read_symlink(strProc + "/exe", error) !=
        std::filesystem::canonical(pszProgram, error)) {
        return false;
    }
    std::ifstream status(strProc + "/status");
    bool bSleeps = false;
    bool bCatches = false;
    for (std::string strLine; std::getline(status, strLine);) {
        if (strLine.starts_with("State:")) {
            bSleeps = strLine.find("(sleeping)") != std::string::npos;
        } else if (strLine.starts_with("SigCgt:")) {
            bCatches = (std::stoull(strLine.substr(7), nullptr, 16) >> (nSignal - 1) & 1) != 0;
        }
    }
    return bSleeps && bCatches;
}

// Runs body in a forked child, so that what it changes about the process (its ids, its
// mounts, its capabilities) stays there. The text body returns (for most tests: empty when
// everything held, otherwise what failed), and a note when the child did not end as it
// should.
inline std::string RunInChild(const std::function<std::string()>& body) {
    int anPipe[2];
    if (::pipe(anPipe) != 0) {
        return "no pipe for the child's report";
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(anPipe[0]);
        const std::string strReport = body();
        [[maybe_unused]] const ssize_t nWritten =
            ::write(anPipe[1], strReport.data(), strReport.size());
        ::_exit(0);
    }
    ::close(anPipe[1]);
    std::string strReport;
    std::array<char, 256> buffer{};
    for (ssize_t nRead; (nRead = ::read(anPipe[0], buffer.data(), buffer.size())) > 0;) {
        strReport.append(buffer.data(), static_cast<std::size_t>(nRead));
    }
    ::close(anPipe[0]);
    int nStatus = 0;
    if (pid < 0 || ::waitpid(pid, &nStatus, 0) != pid || !WIFEXITED(nStatus) ||
        WEXITSTATUS(nStatus) != 0) {
        strReport += " (the child did not end normally)";
    }
    return strReport;
}

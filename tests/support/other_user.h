#pragma once

// Parts of a test that run in a forked child acting as another user (uid 65534, nobody,
// with the groups the test gives it), or with mounts of its own in a private mount
// namespace that nobody else sees. Only root can do either, so tests that need them skip
// elsewhere. The child reports in text: empty when everything held, otherwise what failed.

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

constexpr uid_t OTHER_USER = 65534;
constexpr gid_t OTHER_GROUP = 65534;

inline constexpr const char* NEEDS_ROOT =
    "needs root, to play a second user (uid 65534) or to mount in a private namespace";

inline bool CanActAsOtherUser() {
    return ::geteuid() == 0;
}

// Runs body in a forked child; its report, and a note when the child did not end as it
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

// In a child: becomes uid 65534 with the groups given, the first its own. Every capability
// goes with root's ids.
inline bool BecomeOtherUser(const std::vector<gid_t>& groups = {OTHER_GROUP}) {
    return ::setgroups(groups.size(), groups.data()) == 0 &&
           ::setresgid(groups.front(), groups.front(), groups.front()) == 0 &&
           ::setresuid(OTHER_USER, OTHER_USER, OTHER_USER) == 0;
}

// In a child running as root: a mount namespace of its own, whose mounts nobody else sees.
inline bool TakePrivateMounts() {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

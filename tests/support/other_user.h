#pragma once

// Parts of a test that run in a forked child (RunInChild) acting as another user (uid
// 65534, nobody, with the groups the test gives it), or with mounts of its own in a private
// mount namespace that nobody else sees. Only root can do either, so tests that need them
// skip elsewhere.

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <vector>

#include "tests/support/child_process.h"

constexpr uid_t OTHER_USER = 65534;
constexpr gid_t OTHER_GROUP = 65534;

inline constexpr const char* NEEDS_ROOT =
    "needs root, to play a second user (uid 65534) or to mount in a private namespace";

inline bool CanActAsOtherUser() {
    return ::geteuid() == 0;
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

/*
 * Refuses to run when started setuid or setgid, and gives up every capability for good.
 * CheckNotSetuid compares real with effective user and group ids. DropPrivileges sets no-new-privs
 * first, then clears the ambient set, then empties the effective, permitted and inheritable sets
 * through the raw capset call, stopping at the first refusal with the kernel's reason in strError.
 */
#include "platform/privileges.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/text_format.h"

bool CheckNotSetuid(const char* pszProgram, std::string& strError) {
    if (::getuid() == ::geteuid() && ::getgid() == ::getegid()) {
        return true;
    }
    strError = FormatText(
        "%s is installed setuid or setgid, and it refuses to run so: every file it opens "
        "would be opened with the owner's rights. Remove the bit (chmod u-s,g-s) and give it "
        "the port access alone: setcap cap_sys_rawio+ep on the program",
        pszProgram);
    return false;
}

bool DropPrivileges(std::string& strError) {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        strError = FormatText("cannot set no-new-privs: %s", std::strerror(errno));
        return false;
    }
    // Kernels before 4.3 have no ambient set; there is nothing to clear then.
    if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL) {
        strError = FormatText("cannot clear the ambient capabilities: %s", std::strerror(errno));
        return false;
    }
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    // A zeroed data array (two words for version 3) with pid 0 makes every capability set of the
    // calling thread empty.
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capset, &header, data) != 0) {
        strError = FormatText("cannot give up the capabilities: %s", std::strerror(errno));
        return false;
    }
    return true;
}

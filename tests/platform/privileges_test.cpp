#include "platform/privileges.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// After the drop the process holds no capability in any set and can gain none by running
// another program. It runs in a child, so that the test program keeps its own rights.
TEST(PrivilegesTest, DropLeavesNoCapabilityAndNoWayBack) {
    int anPipe[2];
    ASSERT_EQ(::pipe(anPipe), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(anPipe[0]);
        std::string strError;
        std::string strReport = DropPrivileges(strError) ? "" : "failed: " + strError + "\n";
        std::ifstream status("/proc/self/status");
        for (std::string strLine; std::getline(status, strLine);) {
            if (strLine.starts_with("Cap") || strLine.starts_with("NoNewPrivs")) {
                strReport += strLine + "\n";
            }
        }
        [[maybe_unused]] const ssize_t nWritten =
            ::write(anPipe[1], strReport.data(), strReport.size());
        ::_exit(0);
    }
    ::close(anPipe[1]);
    std::string strReport;
    char buffer[512];
    for (ssize_t nRead; (nRead = ::read(anPipe[0], buffer, sizeof buffer)) > 0;) {
        strReport.append(buffer, static_cast<std::size_t>(nRead));
    }
    ::close(anPipe[0]);
    ::waitpid(pid, nullptr, 0);
    for (const char* pszLine :
         {"CapInh:\t0000000000000000\n", "CapPrm:\t0000000000000000\n",
          "CapEff:\t0000000000000000\n", "CapAmb:\t0000000000000000\n", "NoNewPrivs:\t1\n"}) {
        EXPECT_NE(strReport.find(pszLine), std::string::npos) << pszLine << strReport;
    }
    EXPECT_EQ(strReport.find("failed"), std::string::npos) << strReport;
}

}  // namespace

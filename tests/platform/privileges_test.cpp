#include "platform/privileges.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/child_process.h"

namespace {

// After the drop the process holds no capability in any set and can gain none by running
// another program. It runs in a child, so that the test program keeps its own rights.
TEST(PrivilegesTest, DropLeavesNoCapabilityAndNoWayBack) {
    const std::string strReport = RunInChild([] {
        std::string strError;
        std::string strStatus = DropPrivileges(strError) ? "" : "failed: " + strError + "\n";
        std::ifstream status("/proc/self/status");
        for (std::string strLine; std::getline(status, strLine);) {
            if (strLine.starts_with("Cap") || strLine.starts_with("NoNewPrivs")) {
                strStatus += strLine + "\n";
            }
        }
        return strStatus;
    });
    for (const char* pszLine :
         {"CapInh:\t0000000000000000\n", "CapPrm:\t0000000000000000\n",
          "CapEff:\t0000000000000000\n", "CapAmb:\t0000000000000000\n", "NoNewPrivs:\t1\n"}) {
        EXPECT_NE(strReport.find(pszLine), std::string::npos) << pszLine << strReport;
    }
    EXPECT_EQ(strReport.find("failed"), std::string::npos) << strReport;
}

}  // namespace

#include "cli/cli_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "tests/support/captured_stream.h"

namespace {

// What a compare that finds a difference shows, on a terminal or not.
void RunFailedCompare(CCliHost& host) {
    host.BeginWaitCursor();
    host.ShowProgress("0", 0, 0xFFFF);
    host.ShowProgress("8000", 0x8000, 0xFFFF);
    host.Beep();
    host.ShowMessage("error at adr:8001\nread: 0\tdifferent to: ff");
    host.SetFieldText(HostField::Status, "compare-error");
    host.ExchangeFromControls();
    host.InvalidateField(HostField::Status);
    host.RepaintFormNow();
    host.EndWaitCursor();
    host.SetStatusText("Buffer saved");
    host.SetInfoText("");
}

TEST(CliHostTest, FieldTextsGoToTheResultStreamMessagesToStandardError) {
    FilePtr pOut(std::tmpfile());
    FilePtr pErr(std::tmpfile());
    CCliHost host(pOut.get(), pErr.get(), CliTerminal::None);
    RunFailedCompare(host);
    host.PrintLine("adr:8001\tchip: 0\timage: ff");
    EXPECT_EQ(Contents(pOut.get()), "compare-error\nBuffer saved\nadr:8001\tchip: 0\timage: ff\n");
    EXPECT_EQ(Contents(pErr.get()), "error at adr:8001\nread: 0\tdifferent to: ff\n")
        << "no bell and no progress bar when standard error is no terminal or --quiet";
}

// The bar shows the share done and, once there is a rate, the time left; it is erased
// before any text, with an escape sequence on a terminal that takes one and with blanks on
// a dumb one.
TEST(CliHostTest, TerminalGetsBellAndAProgressBarThatIsClearedBeforeTexts) {
    const struct {
        CliTerminal terminal;
        const char* pszErased;  // how the bar is gone before the bell and the message
    } cases[] = {
        {CliTerminal::Ansi, "\r\033[K\aerror at adr:8001\n"},
        {CliTerminal::Dumb, "      \r\aerror at adr:8001\n"},
    };
    for (const auto& c : cases) {
        FilePtr pOut(std::tmpfile());
        FilePtr pErr(std::tmpfile());
        CCliHost host(pOut.get(), pErr.get(), c.terminal);
        RunFailedCompare(host);
        EXPECT_EQ(Contents(pOut.get()), "compare-error\nBuffer saved\n");
        const std::string strErr = Contents(pErr.get());
        const std::size_t nFirst =
            strErr.find("\r[................................]   0% 0 / ffff  ");
        const std::size_t nHalf =
            strErr.find("\r[################................]  50% 8000 / ffff  ");
        ASSERT_NE(nFirst, std::string::npos) << strErr;
        ASSERT_NE(nHalf, std::string::npos) << strErr;
        EXPECT_EQ(strErr.substr(nFirst, nHalf - nFirst).find("left"), std::string::npos)
            << "no time left without a rate";
        EXPECT_NE(strErr.find(" s left", nHalf), std::string::npos);
        EXPECT_NE(strErr.find(c.pszErased), std::string::npos) << strErr;
        EXPECT_EQ(c.terminal == CliTerminal::Dumb, strErr.find('\033') == std::string::npos);
    }
}

// A write of a file that begins at 0x4000: the bar says its phase and counts from there; on
// a narrow terminal it gets shorter and drops the times, and no drawing reaches the last
// column.
TEST(CliHostTest, ABarIsLabelledCountsFromTheFirstAddressAndFitsTheWidth) {
    const struct {
        std::size_t nColumns;
        const char* pszHalf;  // the drawing at 0x6000, up to the times
        bool bTimes;
    } cases[] = {
        {80, "\rwrite [################................]  50% 6000 / 7fff  ", true},
        {50, "\rwrite [############............]  50% 6000 / 7fff\033[K", false},
        {20, "\rwrite  50% 6000 / 7", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nColumns);
        FilePtr pOut(std::tmpfile());
        FilePtr pErr(std::tmpfile());
        CCliHost host(pOut.get(), pErr.get(), CliTerminal::Ansi, c.nColumns);
        host.SetPhase("write");
        host.BeginWaitCursor();
        host.ShowProgress("4000", 0x4000, 0x7FFF);
        host.ShowProgress("6000", 0x6000, 0x7FFF);
        host.EndWaitCursor();
        const std::string strErr = Contents(pErr.get());
        EXPECT_NE(strErr.find(c.pszHalf), std::string::npos) << strErr;
        EXPECT_EQ(strErr.find(" s left") != std::string::npos, c.bTimes) << strErr;
        for (std::size_t nAt = 0; (nAt = strErr.find("\rwrite", nAt)) != std::string::npos;) {
            const std::size_t nEnd = strErr.find('\033', nAt);
            EXPECT_LT(nEnd - nAt - 1, c.nColumns) << strErr.substr(nAt + 1, nEnd - nAt - 1);
            nAt = nEnd;
        }
    }
}

}  // namespace

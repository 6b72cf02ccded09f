/*
 * Checks that RunChipCommand, reading with verification, saves an image only when two reads of the
 * chip agree. The fixture loads a pattern into a simulated 27C256, sets the global port base and
 * chip type, and makes the board the port back end; TearDown detaches it. A host subclass counts
 * progress calls and can change two chip cells between the first and the second read. One test
 * therefore runs both outcomes and compares the exit code, both output streams and the file.
 */
#include "cli/cli_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "hardware/expander_link.h"
#include "hardware/socket.h"
#include "image/image_checksum.h"
#include "platform/text_format.h"
#include "sim/simulated_board.h"
#include "tests/support/byte_pattern.h"
#include "tests/support/captured_stream.h"
#include "tests/support/file_contents.h"
#include "tests/support/image_buffer_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// A chip whose cells at 0x100 and 0x2345 read differently once the first read is done, as
// a loose socket or a failing chip does.
class CUnstableChipHost : public CCliHost {
  public:
    CUnstableChipHost(std::FILE* pOut, std::FILE* pErr, CSimulatedBoard& board, bool bUnstable)
        : CCliHost(pOut, pErr, CliTerminal::None), m_board(board), m_bUnstable(bUnstable) {}

    // Counts calls across the whole command. A new host is built on each loop pass, so the count
    // starts at zero each time and the cells change at most once, before the base class draws that
    // step.
    void ShowProgress(const std::string& strText, DWORD dwAddress, DWORD dwBound) override {
        // A 27C256 has 16 progress steps a read: the 17th begins the second.
        if (++m_nSteps == 17 && m_bUnstable) {
            // Flipping bit 2 at 0x100 and clearing 0x2345 gives the two differences the expected
            // listing derives from m_chip, e.g. a chip value of m_chip[0x100] ^ 0x04.
            m_board.ChipCells()[0x100] ^= 0x04;
            m_board.ChipCells()[0x2345] = 0x00;
        }
        CCliHost::ShowProgress(strText, dwAddress, dwBound);
    }

  private:
    CSimulatedBoard& m_board;
    bool m_bUnstable;
    int m_nSteps = 0;
};

class CliCommandsTest : public CImageBufferTest {
  protected:
    void SetUp() override {
        CImageBufferTest::SetUp();
        g_wPortBase = LPT1_BASE;
        g_wType = TYPE_27C256;
        std::copy(m_chip.begin(), m_chip.end(), m_board.ChipCells().begin());
        SetPortBackEnd(&m_board);
    }
    void TearDown() override {
        SetPortBackEnd(nullptr);
        g_wType = TYPE_27C512;
        CImageBufferTest::TearDown();
    }

    const std::vector<BYTE> m_chip = BytePattern(0x8000, 12);
    CSimulatedBoard m_board{TYPE_27C256};
    CTempDir m_dir;
};

// read --verify: two reads that agree are saved; two that differ are listed as compare
// --all lists, and the file is not written.
TEST_F(CliCommandsTest, ReadVerifySavesOnlyWhatBothReadsAgreeOn) {
    // The stable pass runs first because the unstable pass leaves the board's cells changed, and a
    // later stable pass would then read differing data.
    for (const bool bUnstable : {false, true}) {
        SCOPED_TRACE(bUnstable ? "unstable chip" : "stable chip");
        const std::string strPath = m_dir.PathOf(bUnstable ? "unstable.bin" : "stable.bin");
        CliOptions options;
        options.command = CliCommand::Read;
        options.files = {strPath};
        options.bVerify = true;
        FilePtr pOut(std::tmpfile());
        FilePtr pErr(std::tmpfile());
        CUnstableChipHost host(pOut.get(), pErr.get(), m_board, bUnstable);

        const int nCode = RunChipCommand(options, host);
        // Both passes print this first-read text; the bracketed value is ImageByteSum of the
        // pattern in hex.
        const std::string strRead = FormatText(
            "read: 7fff\nread eprom to buffer ( 32768 bytes ) - [#%X]\n", ImageByteSum(m_chip));
        if (!bUnstable) {
            EXPECT_EQ(nCode, EXIT_SUCCEEDED);
            EXPECT_EQ(Contents(pOut.get()),
                      strRead + "verify: 7fff\n" + ChecksumText(m_chip) + "\nBuffer saved\n");
            EXPECT_EQ(Contents(pErr.get()), "");
            EXPECT_EQ(ReadFileBytes(strPath), m_chip);
            continue;
        }
        EXPECT_EQ(nCode, EXIT_CHIP_FAILED);
        EXPECT_EQ(Contents(pOut.get()),
                  strRead + FormatText("adr:100\tchip: %x\timage: %x\nadr:2345\tchip: 0\timage: "
                                       "%x\nverify-error: 2 differences\n",
                                       m_chip[0x100] ^ 0x04, m_chip[0x100], m_chip[0x2345]));
        EXPECT_EQ(Contents(pErr.get()),
                  "morvex-cli: the second read differs from the first (an unstable chip or a "
                  "loose socket): " +
                      strPath + " not saved\n");
        // Each pass uses its own file name, so the file saved by the stable pass cannot stand in
        // for one that was never written here.
        EXPECT_FALSE(std::filesystem::exists(strPath));
    }
}

}  // namespace

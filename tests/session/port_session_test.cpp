/*
 * These tests cover the port session that serves the program's port calls. Opening a session with
 * a set of options installs a simulated board as the port back end, optionally behind a trace
 * file, and loads the board's chip from its file. Closing it writes the chip back, removes the
 * back end, and reports trace write errors. A failed open returns null with the cause in the error
 * string and installs nothing. The tests drive the board through the program's own link and socket
 * functions, which read the globals the fixture resets.
 */
#include "session/port_session.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "hardware/expander_link.h"
#include "hardware/socket.h"
#include "sim/simulated_board.h"
#include "tests/support/file_contents.h"

namespace {

// Sets only the four options most tests vary, leaving every other option at its default.
PortOptions Options(bool bSimulate, WORD wChipType, const std::string& strChipFile,
                    const std::string& strTraceFile) {
    PortOptions options;
    options.bSimulate = bSimulate;
    options.wSimulatedChipType = wChipType;
    options.strSimulatedChipFile = strChipFile;
    options.strTraceFile = strTraceFile;
    return options;
}

class PortSessionTest : public ::testing::Test {
  protected:
    // Each test starts on LPT1 with the 27C512 selected, because the socket code reads the port
    // base and the selected type from globals.
    void SetUp() override {
        g_wPortBase = LPT1_BASE;
        SelectType(TYPE_27C512);
    }
    // Clears the back end, the fast link and the type a test may have changed, so no later test
    // inherits them.
    void TearDown() override {
        SetPortBackEnd(nullptr);
        SetFastLink(false);
        SelectType(TYPE_27C512);
    }

    CTempDir m_tempDir;
    // This reference is valid only because m_tempDir is declared first and so is constructed
    // before it.
    const std::filesystem::path& m_dir = m_tempDir.Path();
};

TEST_F(PortSessionTest, SimulatedChipComesFromItsFileAndGoesBackAtClose) {
    const std::filesystem::path chipPath = m_dir / "chip.bin";
    // 0x2000 bytes is the 27C64's size. Each byte is n * 7 truncated, so n = 0x25 gives 259,
    // stored as 0x03.
    std::vector<BYTE> contents(0x2000);
    for (std::size_t n = 0; n < contents.size(); ++n) {
        contents[n] = static_cast<BYTE>(n * 7);
    }
    std::ofstream(chipPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(contents.data()),
               static_cast<std::streamsize>(contents.size()));

    const PortOptions options = Options(true, TYPE_27C64, chipPath.string(), "");
    std::string strError;
    auto pSession = CPortSession::Open(options, strError);
    ASSERT_NE(pSession, nullptr) << strError;
    EXPECT_EQ(pSession->Description(), "simulated 27C64");
    CSimulatedBoard* pBoard = pSession->SimulatedBoard();
    ASSERT_NE(pBoard, nullptr);
    // Without a trace, the board itself is the installed back end.
    EXPECT_EQ(GetPortBackEnd(), pBoard);
    ASSERT_TRUE(std::equal(contents.begin(), contents.end(), pBoard->ChipCells().begin(),
                           pBoard->ChipCells().end()));

    // One cleared cell makes the write-back visible: the file must then equal the original
    // contents with that byte zeroed.
    pBoard->ChipCells()[0x1234] = 0x00;
    contents[0x1234] = 0x00;
    ASSERT_TRUE(pSession->Close(strError)) << strError;
    EXPECT_EQ(GetPortBackEnd(), nullptr);
    EXPECT_EQ(ReadFileBytes(chipPath), contents);
    // A second Close returns true with nothing left to do.
    EXPECT_TRUE(pSession->Close(strError)) << "a second close finds nothing left to do";
}

TEST_F(PortSessionTest, TraceSitsBetweenTheProgramAndTheBoardAndIsCompleteAfterDestruction) {
    const std::filesystem::path tracePath = m_dir / "port.trace";
    const PortOptions options = Options(true, TYPE_27C512, "", tracePath.string());
    std::string strError;
    auto pSession = CPortSession::Open(options, strError);
    ASSERT_NE(pSession, nullptr) << strError;
    EXPECT_EQ(pSession->Description(), "simulated 27C512");
    CSimulatedBoard* pBoard = pSession->SimulatedBoard();
    // One expander write, traced as six register writes.
    ExpWrite(NIB_CONTROL, CTRL_IDLE);
    EXPECT_EQ(pBoard->ControlNibble(), CTRL_IDLE) << "the trace passes every access on";
    pSession.reset();
    // The file is checked only after the session is destroyed, so the destructor must finish the
    // trace. Each line holds W, the port in hex and the value in hex.
    EXPECT_EQ(ReadWholeFile(tracePath),
              "W 378 03\nW 37A 0D\nW 378 02\nW 37A 08\nW 378 03\nW 378 07\n");
    EXPECT_EQ(GetPortBackEnd(), nullptr);
}

TEST_F(PortSessionTest, FailedOpenNamesTheCauseChoosesNoBackEndAndLeavesTheChipFileAlone) {
    const std::filesystem::path chipPath = m_dir / "chip.bin";
    const std::string strTraceDir = m_dir.string();
    // The three causes: a directory as the chip file, a chip file without simulation, and a
    // directory as the trace file.
    const std::vector<std::pair<PortOptions, std::string>> cases = {
        {Options(true, TYPE_27C512, strTraceDir, ""),
         "cannot open simulated chip file \"" + strTraceDir + "\": Is a directory"},
        {Options(false, TYPE_27C512, chipPath.string(), ""),
         "--sim-chip=" + chipPath.string() +
             " needs --simulate: the chip file belongs to the simulated board"},
        {Options(true, TYPE_27C512, chipPath.string(), strTraceDir),
         "cannot create trace file " + strTraceDir + ": Is a directory"},
    };
    for (const auto& [options, strMessage] : cases) {
        std::string strError;
        EXPECT_EQ(CPortSession::Open(options, strError), nullptr) << strMessage;
        EXPECT_EQ(strError, strMessage);
        EXPECT_EQ(GetPortBackEnd(), nullptr);
        // In the third case the chip path itself is valid, so the failure on the trace must still
        // leave no chip file behind.
        EXPECT_FALSE(std::filesystem::exists(chipPath)) << "a failed start writes no chip file";
    }
}

// The chip file is written back where it was at the start: a link planted at its path
// while the program ran is replaced, never followed.
TEST_F(PortSessionTest, ChipWriteBackNeverFollowsALinkPlantedAfterTheStart) {
    const std::filesystem::path chipPath = m_dir / "chip.bin";
    const std::filesystem::path victimPath = m_dir / "victim";
    std::ofstream(victimPath) << "keep me";
    std::string strError;
    auto pSession = CPortSession::Open(Options(true, TYPE_27C64, chipPath.string(), ""), strError);
    ASSERT_NE(pSession, nullptr) << strError;
    // The link appears only after Open. Close must replace it and leave the victim's text
    // untouched.
    std::filesystem::create_symlink(victimPath, chipPath);
    pSession->SimulatedBoard()->ChipCells()[1] = 0x01;
    ASSERT_TRUE(pSession->Close(strError)) << strError;
    EXPECT_EQ(ReadWholeFile(victimPath), "keep me");
    // symlink_status does not follow links, so this checks that the path itself is now a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(chipPath)));
    EXPECT_EQ(std::filesystem::file_size(chipPath), 0x2000u);
}

// A link the user made for the chip file before the start is the user's choice: the
// contents come from its target and go back there.
TEST_F(PortSessionTest, ChipFileLinkedBeforeTheStartIsWrittenThroughTheLink) {
    const std::filesystem::path targetPath = m_dir / "chips" / "kept.bin";
    std::filesystem::create_directories(targetPath.parent_path());
    // The link's target does not exist yet. Open accepts the dangling link, and Close creates the
    // target with the chip's 0x2000 bytes.
    std::filesystem::create_symlink(targetPath, m_dir / "chip.bin");
    std::string strError;
    auto pSession =
        CPortSession::Open(Options(true, TYPE_27C64, (m_dir / "chip.bin").string(), ""), strError);
    ASSERT_NE(pSession, nullptr) << strError;
    pSession->SimulatedBoard()->ChipCells()[5] = 0x55;
    ASSERT_TRUE(pSession->Close(strError)) << strError;
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir / "chip.bin"));
    ASSERT_EQ(std::filesystem::file_size(targetPath), 0x2000u);
    EXPECT_EQ(ReadFileBytes(targetPath.string())[5], 0x55);
}

// --sim-erase: the chip starts erased whatever its file holds (here even a file of another
// chip's size, which a load would refuse), and the file gets the erased chip back.
TEST_F(PortSessionTest, EraseOptionStartsAnErasedChipAndWritesItBack) {
    const std::filesystem::path chipPath = m_dir / "chip.bin";
    // 0x10000 bytes is the 27C512's size, not the 27C64's. With erasing on, the size mismatch does
    // not fail the open.
    std::ofstream(chipPath, std::ios::binary) << std::string(0x10000, '\0');
    PortOptions options = Options(true, TYPE_27C64, chipPath.string(), "");
    options.bEraseSimulatedChip = true;
    std::string strError;
    auto pSession = CPortSession::Open(options, strError);
    ASSERT_NE(pSession, nullptr) << strError;
    const std::span<BYTE> cells = pSession->SimulatedBoard()->ChipCells();
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 0xFF), 0x2000);
    cells[7] = 0x12;
    ASSERT_TRUE(pSession->Close(strError)) << strError;
    std::vector<BYTE> expected(0x2000, 0xFF);
    expected[7] = 0x12;
    EXPECT_EQ(ReadFileBytes(chipPath), expected);
}

TEST_F(PortSessionTest, CloseReportsATraceThatCouldNotBeWritten) {
    // /dev/full opens but fails every write with no space, so Open succeeds and the error surfaces
    // only at Close.
    const PortOptions options = Options(true, TYPE_27C512, "", "/dev/full");
    std::string strError;
    auto pSession = CPortSession::Open(options, strError);
    ASSERT_NE(pSession, nullptr) << strError;
    ExpWrite(NIB_CONTROL, CTRL_IDLE);
    EXPECT_FALSE(pSession->Close(strError));
    EXPECT_EQ(strError, "cannot write trace file /dev/full: No space left on device");
}

// The board's port and faults come from the options; the other port has no board.
TEST_F(PortSessionTest, TheBoardSitsWhereTheOptionsPutItWithTheirFaults) {
    PortOptions options = Options(true, TYPE_27C64, "", "");
    options.wSimulatedBoardBase = LPT2_BASE;
    // Each cell needs two pulses. Each stuck-bit pair gives an address and a bit number.
    options.simulatedFaults.nPulsesNeeded = 2;
    options.simulatedFaults.stuckBits = {{0x0100, 3}, {0x0101, 0}};
    std::string strError;
    auto pSession = CPortSession::Open(options, strError);
    ASSERT_NE(pSession, nullptr) << strError;
    EXPECT_EQ(pSession->Description(), "simulated 27C64 on LPT2");
    // The socket code must drive the same chip type the board holds.
    SelectType(TYPE_27C64);

    SelectLpt2();
    PowerOnSequence();
    ExpWrite(NIB_CONTROL, CTRL_PROG_SETUP);
    g_dwAddress = 0x0100;
    SetAddress();
    // The first pulse leaves the cell erased, because it needs two.
    EXPECT_EQ(ProgramPulse(0x00), 0xFF) << "a weak cell";
    // The cell took 0x00, but bit 3 reads as 1, giving 0x08.
    EXPECT_EQ(ProgramPulse(0x00), 0x08) << "programmed, bit 3 stuck";
    g_dwAddress = 0x0101;
    SetAddress();
    EXPECT_EQ(ProgramPulse(0x00), 0xFF);
    EXPECT_EQ(ProgramPulse(0x00), 0x01);
    IdleControlLines();
    // The stuck bit changes only what reads see; the cell itself holds 0x00.
    EXPECT_EQ(pSession->SimulatedBoard()->ChipCells()[0x0100], 0x00);

    SelectLpt1();
    ExpWrite(NIB_CONTROL, CTRL_READ);
    g_dwAddress = 0x0100;
    SetAddress();
    // Nothing is attached to LPT1, so the data lines float high.
    EXPECT_EQ(ReadDataByte(), 0xFF) << "no board on LPT1";

    // Both faults read 0xFF. With no board, the expander writes never arrive and the control
    // nibble stays at 0x0F. An empty socket still latches CTRL_READ.
    for (const bool bNoBoard : {false, true}) {
        options = Options(true, TYPE_27C512, "", "");
        (bNoBoard ? options.simulatedFaults.bNoBoard : options.simulatedFaults.bNoChip) = true;
        pSession = CPortSession::Open(options, strError);
        ASSERT_NE(pSession, nullptr) << strError;
        pSession->SimulatedBoard()->ChipCells()[0] = 0x00;
        PowerOnSequence();
        ExpWrite(NIB_CONTROL, CTRL_READ);
        g_dwAddress = 0;
        SetAddress();
        EXPECT_EQ(ReadDataByte(), 0xFF) << (bNoBoard ? "no board" : "no chip");
        EXPECT_EQ(pSession->SimulatedBoard()->ControlNibble(), bNoBoard ? 0x0F : CTRL_READ);
    }
}

TEST_F(PortSessionTest, ViolationsAreReportedAlsoAfterTheClose) {
    std::string strError;
    auto pSession = CPortSession::Open(Options(true, TYPE_27C512, "", ""), strError);
    ASSERT_NE(pSession, nullptr) << strError;
    PowerOnSequence();
    EXPECT_EQ(pSession->ProtocolViolationReport(), "");
    // Control 0x24 sets bit 5 and data 0x87 sets bits 3 to 7, neither of which the protocol uses.
    // Both writes are counted, and the first one is named in the report.
    DlPortWritePortUchar(0x37A, 0x24);
    DlPortWritePortUchar(0x378, 0x87);
    ASSERT_TRUE(pSession->Close(strError)) << strError;
    // The report still works after Close, so the board's counts outlive the back end's removal.
    EXPECT_EQ(pSession->ProtocolViolationReport(),
              "the simulated board saw 2 writes that the protocol never makes; the first, port "
              "access 49: W 37A 24 (control register bits 4 to 7 set)");
}

// The fast link is on while the session serves the port calls, and off after it.
TEST_F(PortSessionTest, FastLinkFromTheOptionsUntilTheClose) {
    PortOptions options = Options(true, TYPE_27C512, "", "");
    options.bFastLink = true;
    std::string strError;
    auto pSession = CPortSession::Open(options, strError);
    ASSERT_NE(pSession, nullptr) << strError;
    const CSimulatedBoard* pBoard = pSession->SimulatedBoard();
    PowerOnSequence();
    const unsigned long long nAfterPowerOn = pBoard->PortAccesses();
    g_dwAddress = 0;
    SetAddress();
    // With the fast link on, setting an address already in place makes no port access.
    EXPECT_EQ(pBoard->PortAccesses(), nAfterPowerOn) << "the address is 0 already";
    ASSERT_TRUE(pSession->Close(strError)) << strError;

    CSimulatedBoard board(TYPE_27C512);
    SetPortBackEnd(&board);
    SetAddress();
    SetAddress();
    // After Close the fast link is off: two identical SetAddress calls on a fresh board cost 48
    // accesses, with the repeat not skipped.
    EXPECT_EQ(board.PortAccesses(), 48u);
}

}  // namespace

/*
 * Checks the socket operations (address, data, delay, program pulse, power-on and type choice) by
 * the port accesses they record. WrittenNibbles decodes recorded traffic back into (index, nibble)
 * pairs, so most tests state what reaches each expander port instead of raw bytes, while the read
 * and pulse tests compare whole access lists. SelectType only sets the current type, which
 * SetAddress and ProgramPulse then use.
 */
#include "hardware/socket.h"

#include "tests/support/port_fixture.h"

namespace {

class SocketTest : public RecordedPortTest {
  protected:
    // The nibbles written by ExpWrite transactions, in order, as (index, value) pairs.
    std::vector<std::pair<int, int>> WrittenNibbles() const {
        std::vector<std::pair<int, int>> nibbles;
        const auto& accesses = m_port.Accesses();
        // Steps in blocks of six, one write transaction each; a seven-access read in the traffic
        // would shift every later block, so this fits only traffic made of writes.
        for (std::size_t i = 0; i + 5 < accesses.size(); i += 6) {
            // The second access carries the instruction XORed with 0x0B; undoing it turns 0x09
            // back into 2.
            const int nInstruction = (accesses[i + 1].byValue ^ 0x0B) & 0x0F;
            // A select value of 3 marks the upper four indices, so instruction 2 with select 3
            // gives index 6.
            const int nIndex = (nInstruction & 3) + (accesses[i].byValue == 3 ? 4 : 0);
            // The fourth access carries the nibble, coded the same way as the instruction.
            nibbles.emplace_back(nIndex, (accesses[i + 3].byValue ^ 0x0B) & 0x0F);
        }
        return nibbles;
    }
};

struct AddressCase {
    WORD wType;
    DWORD dwAddress;
    std::vector<std::pair<int, int>> expected;
};

TEST_F(SocketTest, SetAddressWritesFourNibblesWithTheA14RuleOfTheSmallTypes) {
    const std::vector<AddressCase> cases = {
        {TYPE_27C64, 0x1FFF, {{2, 0xF}, {3, 0xF}, {4, 0xF}, {5, 0x5}}},
        {TYPE_27C512, 0x1FFF, {{2, 0xF}, {3, 0xF}, {4, 0xF}, {5, 0x1}}},
        {TYPE_27C256, 0x7FFF, {{2, 0xF}, {3, 0xF}, {4, 0xF}, {5, 0x7}}},
        {TYPE_27C128, 0x0000, {{2, 0x0}, {3, 0x0}, {4, 0x0}, {5, 0x4}}},
        {TYPE_27C128, 0x3FFF, {{2, 0xF}, {3, 0xF}, {4, 0xF}, {5, 0x7}}},
        // Bits above 15 never reach the socket.
        {TYPE_27C512, 0x1ABCD, {{2, 0xD}, {3, 0xC}, {4, 0xB}, {5, 0xA}}},
    };
    // Address nibbles go to indices 2 to 5, lowest first. On TYPE_27C64 and TYPE_27C128 bit 2 of
    // the top nibble is set whatever the address: 0x1FFF gives 0x5 there but 0x1 on TYPE_27C512,
    // and 0 gives 0x4.
    for (const AddressCase& testCase : cases) {
        m_port.Clear();
        SelectType(testCase.wType);
        g_dwAddress = testCase.dwAddress;
        SetAddress();
        // Always four six-access write transactions.
        EXPECT_EQ(m_port.Accesses().size(), 24u);
        EXPECT_EQ(WrittenNibbles(), testCase.expected)
            << "type " << testCase.wType << " address " << std::hex << testCase.dwAddress;
    }
}

TEST_F(SocketTest, WriteDataByteSendsLowNibbleFirst) {
    // 0xA5 goes out as 0x5 to index 0, then 0xA to index 1.
    WriteDataByte(0xA5);
    EXPECT_EQ(WrittenNibbles(), (std::vector<std::pair<int, int>>{{0, 0x5}, {1, 0xA}}));
}

TEST_F(SocketTest, ReadDataByteSelectsReadModeThenReadsHighBeforeLow) {
    // High data lines 0xC, low lines 0x3, as the port shows them (inverted bits 0, 1, 3).
    m_port.ScriptReads({static_cast<BYTE>(0xC ^ 0x0B), static_cast<BYTE>(0x3 ^ 0x0B)});
    // The scripted reads are consumed in order, high nibble first, so 0xC and 0x3 combine into
    // 0xC3.
    EXPECT_EQ(ReadDataByte(), 0xC3);
    std::vector<PortAccess> expected = WriteSequence(NIB_CONTROL, OP_WRITE, CTRL_READ);
    for (BYTE byIndex : {NIB_DATA_HI, NIB_DATA_LO}) {
        const std::vector<PortAccess> read = {
            {'W', 0x378, 5},
            {'W', 0x37A, static_cast<BYTE>(byIndex ^ 0x0B)},
            {'W', 0x378, 4},
            {'W', 0x37A, 4},
            {'R', 0x37A, byIndex == NIB_DATA_HI ? BYTE(0xC ^ 0x0B) : BYTE(0x3 ^ 0x0B)},
            {'W', 0x378, 5},
            {'W', 0x378, 7}};
        expected.insert(expected.end(), read.begin(), read.end());
    }
    EXPECT_EQ(m_port.Accesses(), expected);
}

TEST_F(SocketTest, PulseDelayReadsTheControlRegisterTwicePerCountAndNeverWrites) {
    // A count of zero touches nothing; each count adds two control-register reads, so 32767 gives
    // 65534 accesses.
    PulseDelay(0);
    EXPECT_TRUE(m_port.Accesses().empty());
    PulseDelay(1);
    EXPECT_EQ(m_port.Accesses(), (std::vector<PortAccess>{{'R', 0x37A, 0xFF}, {'R', 0x37A, 0xFF}}));
    m_port.Clear();
    PulseDelay(32767);
    EXPECT_EQ(m_port.Accesses().size(), 65534u);
}

TEST_F(SocketTest, ProgramPulseTakesPgmLowOnlyOnTheSmallTypes) {
    for (WORD wType : {TYPE_27C64, TYPE_27C128, TYPE_27C256, TYPE_27C512}) {
        m_port.Clear();
        SelectType(wType);
        ProgramPulse(0x3C);
        // Types below TYPE_27C256 get an ADDR_3 write on each side of the pulse; the larger ones
        // do not.
        const bool bPgm = wType < TYPE_27C256;
        std::vector<PortAccess> expected;
        auto append = [&expected](const std::vector<PortAccess>& part) {
            expected.insert(expected.end(), part.begin(), part.end());
        };
        // 0x3C goes out low nibble 0xC first, then high 0x3.
        append(WriteSequence(NIB_DATA_LO, OP_WRITE, 0xC));
        append(WriteSequence(NIB_DATA_HI, OP_WRITE, 0x3));
        if (bPgm) {
            // AND 0x0B clears bit 2 of the top address nibble, the bit SetAddress sets on the
            // small types; the OR 0x4 after the pulse sets it again.
            append(WriteSequence(NIB_ADDR_3, OP_AND, 0x0B));
        }
        // Marks where the CTRL_PULSE transaction starts, so the accesses the pulse spans can be
        // counted.
        const std::size_t nPulseAt = expected.size();
        append(WriteSequence(NIB_CONTROL, OP_WRITE, CTRL_PULSE));
        append({{'R', 0x37A, 0xFF}, {'R', 0x37A, 0xFF}});
        if (bPgm) {
            append(WriteSequence(NIB_ADDR_3, OP_OR, 0x4));
        }
        // Each control value is taken on the fifth write of its transaction: the pulse
        // holds across the accesses between those of CTRL_PULSE and CTRL_PULSE_END.
        EXPECT_EQ(expected.size() - nPulseAt - 1, PulseAccesses(wType, 1)) << "type " << wType;
        append(WriteSequence(NIB_CONTROL, OP_WRITE, CTRL_PULSE_END));
        append(WriteSequence(NIB_CONTROL, OP_WRITE, CTRL_READ));
        ASSERT_GE(m_port.Accesses().size(), expected.size()) << "type " << wType;
        const std::vector<PortAccess> head(m_port.Accesses().begin(),
                                           m_port.Accesses().begin() + expected.size());
        EXPECT_EQ(head, expected) << "type " << wType;
        // The verifying read's two ExpRead transactions follow: 9 or 7 transactions in all
        // (the read counting as three) plus the two delay reads.
        const std::size_t nTransactions = bPgm ? 9 : 7;
        // On a small type: 9 - 2 = 7 six-access writes, 2 delay reads and two seven-access reads,
        // 42 + 2 + 14 = 58 accesses.
        EXPECT_EQ(m_port.Accesses().size(), (nTransactions - 2) * 6 + 2 + 2 * 7);
    }
}

TEST_F(SocketTest, PowerOnSequenceZeroesTheSocketAndIdlesTheControlLines) {
    // A nonzero address shows that power-on resets the global as well as the socket.
    g_dwAddress = 0x1234;
    PowerOnSequence();
    EXPECT_EQ(g_dwAddress, 0u);
    EXPECT_EQ(WrittenNibbles(),
              (std::vector<std::pair<int, int>>{
                  {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 3}, {7, 0}}));
}

TEST_F(SocketTest, TypeChoiceSendsNothingAndShowsAtTheNextSetAddress) {
    SelectType(TYPE_27C64);
    EXPECT_TRUE(m_port.Accesses().empty());
    EXPECT_EQ(g_wType, TYPE_27C64);
    // Each last address is the type's size minus one: 0x2000, 0x4000, 0x8000 and 0x10000 bytes.
    EXPECT_EQ(DeviceLastAddress(TYPE_27C64), 0x1FFFu);
    EXPECT_EQ(DeviceLastAddress(TYPE_27C128), 0x3FFFu);
    EXPECT_EQ(DeviceLastAddress(TYPE_27C256), 0x7FFFu);
    EXPECT_EQ(DeviceLastAddress(TYPE_27C512), 0xFFFFu);
}

}  // namespace

#include "session/port_session.h"

#include <array>
#include <cstdio>
#include <optional>

#include "hardware/expander_link.h"
#include "hardware/socket.h"
#include "platform/direct_port_io.h"
#include "platform/trace_port_io.h"
#include "session/chip_file.h"
#include "sim/simulated_board.h"

namespace {

class CPortSessionChain : public CPortSession {
  public:
    ~CPortSessionChain() override {
        std::string strError;
        if (!Close(strError)) {
            std::fprintf(stderr, "morvex: %s\n", strError.c_str());
        }
    }

    std::string Description() const override {
        if (m_pBoard != nullptr) {
            // The board's port is named when it is not the one every start chooses.
            return std::string("simulated ") + ChipTypeName(m_pBoard->ChipType()) +
                   (m_pBoard->BoardBase() == LPT2_BASE ? " on LPT2" : "");
        }
        return m_pDirect->Description();
    }

    std::string ProtocolViolationReport() const override {
        return m_pBoard != nullptr ? m_pBoard->ProtocolViolationReport() : std::string();
    }

    CSimulatedBoard* SimulatedBoard() override { return m_pBoard.get(); }

    void PutErasedChip() override {
        if (m_pBoard != nullptr) {
            m_pBoard->EraseChip();
        }
    }

    // Called from normal code only, also after SIGINT or SIGTERM once the front end has
    // stopped its operation and written CTRL_IDLE: nothing here is safe in a handler.
    bool Close(std::string& strError) override {
        if (m_pActive == nullptr) {
            return true;
        }
        if (GetPortBackEnd() == m_pActive) {
            SetPortBackEnd(nullptr);
            SetFastLink(false);
        }
        m_pActive = nullptr;
        std::string strFailures;
        std::string strFailure;
        if (m_pBoard != nullptr && !m_options.strSimulatedChipFile.empty() &&
            !m_chipFile.WriteBack(m_pBoard->ChipCells(), strFailure)) {
            strFailures = strFailure;
        }
        if (m_pTrace != nullptr && !m_pTrace->Close(strFailure)) {
            strFailures += (strFailures.empty() ? "" : "\n") + strFailure;
        }
        if (m_pDirect != nullptr) {
            m_pDirect->Release();
        }
        if (!strFailures.empty()) {
            strError = strFailures;
            return false;
        }
        return true;
    }

    bool OpenFiles(std::string& strError) override {
        CPortBackEnd* pBackEnd = m_pDirect.get();
        if (m_pBoard != nullptr) {
            // An erased chip is what the board was built with: its file is not read, only
            // written at the end, as after a chip taken out for UV light and put back.
            if (!m_options.strSimulatedChipFile.empty() &&
                !m_chipFile.Open(m_options.strSimulatedChipFile, m_options.bEraseSimulatedChip,
                                 m_pBoard->ChipCells(), strError)) {
                return false;
            }
            pBackEnd = m_pBoard.get();
        }
        if (!m_options.strTraceFile.empty()) {
            m_pTrace = CTracePortBackEnd::Open(m_options.strTraceFile, *pBackEnd, strError);
            if (m_pTrace == nullptr) {
                return false;
            }
            pBackEnd = m_pTrace.get();
        }
        m_pActive = pBackEnd;
        SetPortBackEnd(pBackEnd);
        SetFastLink(m_options.bFastLink);
        return true;
    }

    PortOptions m_options;
    std::unique_ptr<CSimulatedBoard> m_pBoard;
    std::unique_ptr<CDirectPortBackEnd> m_pDirect;
    std::unique_ptr<CTracePortBackEnd> m_pTrace;
    CChipFile m_chipFile;
    // The outermost back end once the files are open; null before and after, so that a
    // session that failed to open writes no chip file.
    CPortBackEnd* m_pActive = nullptr;
};

// A board with the faults the options ask for.
std::unique_ptr<CSimulatedBoard> MakeBoard(const PortOptions& options) {
    auto pBoard =
        std::make_unique<CSimulatedBoard>(options.wSimulatedChipType, options.wSimulatedBoardBase);
    const SimulatedFaults& faults = options.simulatedFaults;
    pBoard->SetNoChip(faults.bNoChip);
    pBoard->SetNoBoard(faults.bNoBoard);
    pBoard->SetPulsesNeeded(faults.nPulsesNeeded);
    for (const SimulatedStuckBit& stuck : faults.stuckBits) {
        pBoard->SetStuckBit(stuck.dwAddress, static_cast<BYTE>(1u << stuck.byBit), true);
    }
    for (const SimulatedStuckBit& disturbed : faults.disturbedBits) {
        pBoard->SetDisturbedBit(disturbed.dwAddress, static_cast<BYTE>(1u << disturbed.byBit));
    }
    return pBoard;
}

// The physical base of the port at wLogical for direct I/O, or none when the options
// choose the other port alone.
std::optional<WORD> PhysicalBaseToOpen(const PortOptions& options, WORD wLogical, WORD wPhysical) {
    if (options.wOnlyDirectPort != 0 && options.wOnlyDirectPort != wLogical) {
        return std::nullopt;
    }
    return wPhysical;
}

}  // namespace

std::unique_ptr<CPortSession> CPortSession::OpenPorts(const PortOptions& options,
                                                      std::string& strError) {
    if (!CheckPortOptions(options, strError)) {
        return nullptr;
    }
    auto pSession = std::make_unique<CPortSessionChain>();
    pSession->m_options = options;
    if (options.bSimulate) {
        pSession->m_pBoard = MakeBoard(options);
        return pSession;
    }
    pSession->m_pDirect = CDirectPortBackEnd::Open(
        {PhysicalBaseToOpen(options, LPT1_BASE, options.wLpt1Physical),
         PhysicalBaseToOpen(options, LPT2_BASE, options.wLpt2Physical), options.strPortDriver},
        strError);
    if (pSession->m_pDirect == nullptr) {
        return nullptr;
    }
    static const std::array<RegisterWrite, 7> s_idle = ExpWriteFromAnyState(NIB_CONTROL, CTRL_IDLE);
    pSession->m_pDirect->ArmCrashSequence(&g_wPortBase, s_idle);
    return pSession;
}

std::unique_ptr<CPortSession> CPortSession::Open(const PortOptions& options,
                                                 std::string& strError) {
    std::unique_ptr<CPortSession> pSession = OpenPorts(options, strError);
    if (pSession == nullptr || !pSession->OpenFiles(strError)) {
        return nullptr;
    }
    return pSession;
}

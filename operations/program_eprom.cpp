/*
 * Supplies programming to RunOperation's frame. CProgramOperation writes each image byte with
 * repeated pulses until the read that ends a pulse matches it. ProgramEprom runs it with the
 * caller's settings and copies what the run did into the caller's record. The pulse budget is
 * either a count per byte or a failure count shared by the whole run.
 */
#include "operations/program_eprom.h"

#include "platform/text_format.h"

namespace {

// Failed verifications per run, not per byte: the 25th ends the run.
constexpr BYTE FAILURE_LIMIT = 25;

class CProgramOperation {
  public:
    CProgramOperation(const ProgramSettings& settings, ProgramRecord& record)
        : m_settings(settings), m_record(record) {}

    const char* EarlyCheckFailure(const BYTE* pImage) const {
        // An empty image is reported before a failed lock, so its message wins when both hold.
        if (IsImageEmpty()) {
            return "write-error:   buffer empty!";
        }
        return pImage == nullptr ? "write-error:   no buffer-access!" : nullptr;
    }
    BYTE StartValue() const { return CTRL_PROG_SETUP; }
    DWORD Bound() const { return g_dwLastOffset; }

    // The address is set once; every attempt writes the data byte again before its pulse.
    bool Work(BYTE* pImage) {
        m_byImage = pImage[g_dwAddress];
        for (unsigned nPulses = 1;; ++nPulses) {
            m_byRead = ProgramPulse(m_byImage, m_settings.wPulseDelay);
            // m_bPulsed is never reset, so the record keeps the first pulse of the run, not of
            // each byte.
            if (!m_bPulsed) {
                m_bPulsed = true;
                m_record.byFirstRead = m_byRead;
                m_record.byFirstImage = m_byImage;
            }
            if (m_byRead == m_byImage) {
                return true;
            }
            // With byMaxPulses 3, a byte that fails three verifies stops at nPulses 3. With 0, the
            // failure count carries over from byte to byte, so 24 misses anywhere pass and the
            // 25th stops the run.
            const bool bBudgetSpent = m_settings.byMaxPulses != 0
                                          ? nPulses == m_settings.byMaxPulses
                                          : ++m_byFailures == FAILURE_LIMIT;
            if (bBudgetSpent) {
                m_record.nPulsesAtStop = nPulses;
                return false;
            }
        }
    }

    void Report(COperationHost& host, bool bStoppedEarly) {
        if (bStoppedEarly) {
            ReportChipFailure(host, FormatText("write-error at adr:%lx\nread: %lx\tbuffer: %lx",
                                               static_cast<unsigned long>(g_dwAddress),
                                               static_cast<unsigned long>(m_byRead),
                                               static_cast<unsigned long>(m_byImage)));
            host.SetFieldText(HostField::Status, "error writing");
        } else {
            host.SetFieldText(HostField::Status,
                              FormatText("write: %lx", static_cast<unsigned long>(g_dwLastOffset)));
        }
    }
    FieldList FieldsWritten() const { return STATUS_FIELD; }

  private:
    const ProgramSettings& m_settings;
    ProgramRecord& m_record;
    bool m_bPulsed = false;
    BYTE m_byFailures = 0;
    BYTE m_byImage = 0;
    BYTE m_byRead = 0;
};

}  // namespace

OperationOutcome ProgramEprom(COperationHost& host, const ProgramSettings& settings,
                              ProgramRecord* pRecord) {
    ProgramRecord record;
    CProgramOperation operation(settings, record);
    const OperationOutcome outcome = RunOperation(host, operation, settings.pAddresses);
    // The record is copied on every outcome; after a failed early check it still holds its
    // defaults.
    if (pRecord != nullptr) {
        *pRecord = record;
    }
    return outcome;
}

/*
 * Supplies the compare and the blank check to RunOperation's frame. CCompareOperation answers the
 * frame's calls for checks, start control value, inclusive bound, per-address work and result
 * texts. CompareEprom builds one and runs it over the whole range or over the given address set.
 * Work keeps the byte read and the byte expected, so that Report can name both at the address
 * where the loop stopped.
 */
#include "operations/compare_eprom.h"

#include "platform/text_format.h"

namespace {

class CCompareOperation {
  public:
    explicit CCompareOperation(BOOL bCompare) : m_bCompare(bCompare) {}

    // The blank check tests the lock too, although it never touches the image.
    const char* EarlyCheckFailure(const BYTE* pImage) const {
        if (pImage == nullptr) {
            return "compare-error:   no buffer-access!";
        }
        // An empty image fails only a compare; the blank check reads the chip whatever the buffer
        // holds.
        return m_bCompare && IsImageEmpty() ? "compare-error:   buffer is empty!" : nullptr;
    }
    BYTE StartValue() const { return CTRL_READ; }
    DWORD Bound() const { return m_bCompare ? g_dwLastOffset : DeviceLastAddress(g_wType); }

    bool Work(BYTE* pImage) {
        m_byRead = ReadDataByte();
        // The blank check expects 0xFF everywhere, while a compare takes the image byte at the
        // same address: image 0x3C and read 0x3C give true, and the loop goes on.
        m_byExpected = m_bCompare ? pImage[g_dwAddress] : 0xFF;
        return m_byRead == m_byExpected;
    }

    void Report(COperationHost& host, bool bStoppedEarly) {
        if (bStoppedEarly) {
            ReportChipFailure(host, FormatText("error at adr:%lx\nread: %lx\tdifferent to: %lx",
                                               static_cast<unsigned long>(g_dwAddress),
                                               static_cast<unsigned long>(m_byRead),
                                               static_cast<unsigned long>(m_byExpected)));
            host.SetFieldText(HostField::Status, m_bCompare ? "compare-error" : "not empty");
        } else if (m_bCompare) {
            host.SetFieldText(
                HostField::Status,
                FormatText("compare: %lx", static_cast<unsigned long>(g_dwLastOffset)));
        } else {
            host.SetFieldText(HostField::Status, "is empty");
        }
    }
    FieldList FieldsWritten() const { return STATUS_FIELD; }

  private:
    const BOOL m_bCompare;
    BYTE m_byRead = 0;
    BYTE m_byExpected = 0;
};

}  // namespace

OperationOutcome CompareEprom(COperationHost& host, BOOL bCompare, const CAddressSet* pAddresses) {
    CCompareOperation operation(bCompare);
    return RunOperation(host, operation, pAddresses);
}

/*
 * CScanOperation supplies the hooks RunOperation calls, filling the caller's ChipScan address by
 * address without stopping at a difference.
 */
#include "operations/chip_scan.h"

namespace {

class CScanOperation {
  public:
    explicit CScanOperation(ChipScan& scan) : m_scan(scan) {}

    const char* EarlyCheckFailure(const BYTE* pImage) const {
        if (pImage == nullptr) {
            return "compare-error:   no buffer-access!";
        }
        return IsImageEmpty() ? "compare-error:   buffer is empty!" : nullptr;
    }
    BYTE StartValue() const { return CTRL_READ; }
    DWORD Bound() const { return g_dwLastOffset; }

    bool Work(BYTE* pImage) {
        const ByteDifference byte = {g_dwAddress, ReadDataByte(), pImage[g_dwAddress]};
        ++m_scan.dwBytes;
        // A byte that is 0xFF in both image and chip needs no pulse and is left out.
        if (byte.byImage != 0xFF || byte.byChip != 0xFF) {
            m_scan.needingPulse.Append(g_dwAddress);
        }
        if (byte.byChip == byte.byImage) {
            return true;
        }
        ++m_scan.dwDifferent;
        if (m_scan.differences.size() < m_scan.nMaxListed) {
            m_scan.differences.push_back(byte);
        }
        // Chip bits at 0 that the image needs at 1: chip 0xF0 and image 0x0F give ~0xF0 & 0x0F =
        // 0x0F, nonzero, so the byte is unprogrammable.
        if ((~byte.byChip & byte.byImage) != 0) {
            ++m_scan.dwUnprogrammable;
            if (!m_scan.firstUnprogrammable) {
                m_scan.firstUnprogrammable = byte;
            }
        }
        // True after a difference too, so the scan goes on to the bound.
        return true;
    }

    void Report(COperationHost&, bool) {}
    FieldList FieldsWritten() const { return {}; }

  private:
    ChipScan& m_scan;
};

}  // namespace

OperationOutcome ScanChip(COperationHost& host, ChipScan& scan) {
    CScanOperation operation(scan);
    return RunOperation(host, operation, scan.pAddresses);
}

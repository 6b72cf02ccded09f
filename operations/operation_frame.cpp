/*
 * Carries out the fixed steps of RunOperation around an operation: beginning it, the progress
 * step, closing the fields, the chip-failure message, and the release whose destructor ends every
 * run.
 */
#include "operations/operation_frame.h"

#include "hardware/expander_link.h"
#include "platform/text_format.h"

void BeginOperation(COperationHost& host, BYTE byStartValue) {
    host.BeginWaitCursor();
    ExpWrite(NIB_CONTROL, byStartValue);
}

void ShowProgressStep(COperationHost& host, DWORD dwBound) {
    host.ShowProgress(FormatText("%lx", static_cast<unsigned long>(g_dwAddress)), g_dwAddress,
                      dwBound);
}

void CloseOperation(COperationHost& host, FieldList fieldsWritten) {
    host.ExchangeFromControls();
    for (const HostField field : fieldsWritten) {
        host.InvalidateField(field);
    }
    host.RepaintFormNow();
    host.EndWaitCursor();
}

void ReportChipFailure(COperationHost& host, const std::string& strText) {
    host.Beep();
    host.ShowMessage(strText);
}

// The image is unlocked first, then the control lines go idle; as a destructor this runs on every
// return of RunOperation.
COperationRelease::~COperationRelease() {
    UnlockImage();
    IdleControlLines();
}

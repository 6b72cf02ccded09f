#pragma once

// What a chip operation or an image-file routine needs of the user interface. The
// desktop form implements it with widgets, the console front end with standard output and
// standard error, the tests with a recorder; the texts themselves are written once, in the
// operations.

#include <string>

#include "platform/win_types.h"

// The form's two text fields: the one-line status field (progress and results) and the
// multi-line info field (what the buffer holds). Each host maps them to its own controls.
enum class HostField { Status, Info };

class COperationHost {
  public:
    virtual ~COperationHost() = default;

    // The final text of a field.
    virtual void SetFieldText(HostField field, const std::string& strText) = 0;
    // The progress step of the address loop: strText ("%lx" of dwAddress) goes into the
    // status field and the field repaints at once. dwBound is the loop's inclusive bound.
    virtual void ShowProgress(const std::string& strText, DWORD dwAddress, DWORD dwBound) = 0;
    // Invalidate a field, background to be erased.
    virtual void InvalidateField(HostField field) = 0;
    // Repaint the whole form at once.
    virtual void RepaintFormNow() = 0;
    // Data exchange from the controls into the form's members.
    virtual void ExchangeFromControls() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // A message box. Modal: returns when the user has closed the box (one OK button,
    // exclamation icon, caption "morvex"). Not named MessageBox, which windows.h makes a
    // macro for MessageBoxA.
    virtual void ShowMessage(const std::string& strText) = 0;
    virtual void Beep() = 0;
};

// The form's setters, which image files use when they can find the form: each replaces
// the field's whole text and keeps it in the form's member.
class CFormTextSetters {
  public:
    virtual ~CFormTextSetters() = default;
    virtual void SetStatusText(std::string strText) = 0;
    virtual void SetInfoText(std::string strText) = 0;
};

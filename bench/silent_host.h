#pragma once

// The cheapest host there is, so that what a benchmark measures is the operations' own
// work.

#include <string>

#include "platform/operation_host.h"

class CSilentHost : public COperationHost {
  public:
    void SetFieldText(HostField, const std::string&) override {}
    void ShowProgress(const std::string&, DWORD, DWORD) override {}
    void InvalidateField(HostField) override {}
    void RepaintFormNow() override {}
    void ExchangeFromControls() override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void ShowMessage(const std::string&) override {}
    void Beep() override {}
};

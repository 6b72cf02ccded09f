#pragma once

// write: for each chip the check before the first pulse, the programming and, when asked,
// the final verify; with --repeat one chip after another, counted, until the user ends the
// series.

#include <functional>

#include "cli/cli_host.h"
#include "cli/cli_options.h"
#include "operations/address_set.h"

// Called before every chip of a series but the first, once the user has put it in: the
// simulated board puts an erased chip in its socket; real hardware needs nothing.
using NextChipHook = std::function<void()>;

// The image is loaded; held: the addresses the FILE gave bytes for, the only ones checked,
// pulsed and verified.
int RunWrite(const CliOptions& options, CCliHost& host, const CAddressSet& held,
             const NextChipHook& nextChip);

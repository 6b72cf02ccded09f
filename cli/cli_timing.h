#pragma once

// timing: how long one access to the selected port's control register takes, from 10,000
// reads of it (nothing is written: the board stays as it is), and the --pulse-delay that
// makes the program pulse of the selected type last 100 µs on this port, as the data sheets
// of these EPROMs ask. On the simulated board the reads cost what the host's processor
// needs: it says so.

#include "cli/cli_host.h"
#include "cli/cli_options.h"

int RunTiming(const CliOptions& options, CCliHost& host);

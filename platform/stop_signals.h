#pragma once

// The signals that tell the program to end (SIGHUP when the terminal closes, SIGINT from
// Ctrl+C, SIGQUIT, SIGTERM from a kill or a logout, SIGUSR1, SIGUSR2, SIGALRM) end it the
// normal way in both front ends: the handler asks the running chip operation to stop, so
// that the programming voltage goes off at its next address, and remembers the signal; the
// program itself then ends as it always does, with exit status 128 + the signal's number.
// On Windows the console's Ctrl+C, Ctrl+Break and closing play the parts of SIGINT,
// SIGTERM and SIGHUP, with their numbers.
//
// A wait of the program on a file or a stream (the open of a FIFO without its other end,
// a read of a silent pipe, a write to a trace nobody reads) ends too: the interrupted call
// fails rather than start again, and the code that made it gives up, so the program ends
// as after a stopped operation.

#include <string>

// Installs the handler. When nWakeFd is not negative, the handler also writes one byte to
// it, so that an event loop waiting on the other end of a pipe wakes up. False (errno
// set) when a handler could not be installed.
bool InstallStopSignals(int nWakeFd);
// The default handling again.
void RestoreStopSignals();
// The signal that arrived last, or 0.
int ReceivedStopSignal();
// How the user knows a stop signal: "SIGTERM" for SIGTERM, "Ctrl+C" on Windows.
std::string StopSignalName(int nSignal);
// How --help tells the exit statuses of a stop, in whole lines of at most 80 columns of
// which the first follows "errors and refused operations; ".
const char* StopSignalsHelpText();

#pragma once

// How the desktop program tells a person that it cannot start: a bad option, more than one
// file, a port that cannot be opened, no display. The text always goes to standard error;
// a person who started the program from a desktop menu does not see that, so where
// standard error is not a terminal and there is a screen to show it on, a message box
// repeats it.

#include <QString>
#include <string>
#include <vector>

// True when a start failure is to be shown in a message box as well: standard error goes
// to no terminal, and the platform shows windows to a person (not the offscreen or the
// minimal one).
bool ShowsStartFailureBox(bool bStandardErrorIsTerminal, const QString& strPlatformName);

// "morvex: " and strText on standard error, then strHint (when not empty) on a line of its
// own, which only a terminal user can act on; the box, when bShowBox, shows strText.
void ReportStartFailure(const std::string& strText, const std::string& strHint, bool bShowBox);

// The one line for a display that cannot be reached: strReason (which names the display
// tried), the command that runs the program with the same arguments on a virtual display
// (command is the program as started and its arguments, quoted for a shell here), the
// package that brings xvfb-run, and that morvex-cli needs none.
std::string NoDisplayMessage(const std::string& strReason, const std::vector<std::string>& command);

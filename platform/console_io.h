#pragma once

// What the console front end needs of its terminal besides the standard streams: how wide
// the terminal on standard error is, and a line typed on standard input in answer to a
// prompt, a wait that a stop request ends.

#include <cstddef>
#include <string>

// The columns of the terminal on standard error; 80 when it is no terminal or does not
// say.
std::size_t StandardErrorColumns();

enum class AnswerRead {
    Line,        // strLine holds the line, without its line end
    EndOfInput,  // nothing more will come
    Stopped,     // pfnStopped said so while the line was awaited
    Failed,      // standard input cannot be read; errno says why
};

// One line from standard input, read unbuffered, so that what follows it stays for the next
// answer. Waits until the line is whole or input ends, and asks pfnStopped ten times a
// second whether to give up.
AnswerRead ReadAnswerLine(std::string& strLine, bool (*pfnStopped)());

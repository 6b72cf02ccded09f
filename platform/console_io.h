#pragma once

// The console the program runs in: whether its standard streams are terminals, what the
// terminal on standard error can show and how wide it is, standard streams that carry
// image bytes as they are, and a line typed on standard input in answer to a prompt, a
// wait that a stop request ends.

#include <cstddef>
#include <string>

// What standard error is.
enum class ErrorTerminal {
    // No terminal: a file, a pipe.
    None,
    // A terminal that takes no escape sequences: TERM=dumb, or a Windows console without
    // virtual-terminal mode.
    Plain,
    // A terminal that takes ANSI escape sequences (on Windows, once its virtual-terminal mode
    // is switched on, which this call does).
    Escapes,
};
ErrorTerminal StandardErrorTerminal();

bool IsStandardInputTerminal();

// Standard input and output carry bytes untouched, and a reader of standard output that
// goes away (a pipe into head) does not end the program: the texts are lost, the running
// operation is not. Called once at the start.
void PrepareStandardStreams();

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

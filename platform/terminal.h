#pragma once

// The console the program runs in: whether its standard streams are terminals, what the
// terminal on standard error can show, and standard streams that carry image bytes as
// they are.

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

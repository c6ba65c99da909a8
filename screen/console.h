// The screen console of minstep and deltamin. StartScreen, right after
// textio::StartUp, makes the controlling terminal the console: the console
// output is drawn there at a cursor of our own, ConsoleInput reads lines
// from a keyboard line editor with echo, Ctrl-C shows "^C" and ends the run
// with 255, and every way out leaves the terminal's modes as they were and
// the screen as it was drawn, and writes the end note (textio/stop.h) below
// it. Without a controlling terminal nothing changes: the program uses its
// standard input and output as they are, and the end note is written at
// once, as no screen is cleared over it.
#pragma once

namespace screen {

void StartScreen();

// Blanks the whole window in the colours in force and puts the cursor in
// the top-left corner; nothing without a terminal.
void ClearScreen();

}  // namespace screen

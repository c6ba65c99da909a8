// The terminfo database through the ncurses tinfo library, kept in a file
// of its own and out of namespace screen: <term.h> declares a global
// `struct screen` and a macro for every capability name (bell, lines,
// columns ...), which must not meet the rest of the code.
#pragma once

namespace tinfo {

// Loads the entry of TERM for the terminal on fd; false when there is none.
bool Load(int fd);

// A string capability by its terminfo name, nullptr when the entry lacks it
// (or no entry is loaded).
const char* Capability(const char* name);

// A boolean capability; false without an entry.
bool Flag(const char* name);

// A numeric capability; 0 when absent.
int Number(const char* name);

// Sends a string capability byte by byte to `put`, its padding expanded
// (tputs).
void Put(const char* capability, void (*put)(void* context, char byte), void* context);

// The entry's cursor address for (col, row), both from 0, with its
// padding still in it; nullptr when the entry has none.
const char* CursorAddress(int col, int row);

// The entry's scroll region of rows top to bottom (from 0), as
// CursorAddress; nullptr when the entry has none.
const char* ScrollRegion(int top, int bottom);

}  // namespace tinfo

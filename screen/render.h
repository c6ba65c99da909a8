// Turns the cursor model's operations into terminal output: every byte as
// its glyph in the terminal's character set, and the cursor addressed
// explicitly wherever the terminal's own cursor could differ from the
// model's (after a glyph in the last column, whose deferred wrap we never
// rely on, and after a glyph whose width is not certain). One update is
// collected in one frame and leaves in one write. The window keeps its
// size when the terminal's changes: a terminal narrower or shorter than the
// window shows the part of it that holds the cursor (the view follows the
// cursor at the end of each update, by as little as it must), cells outside
// the view are kept but not drawn, a scroll of a window shorter than the
// terminal runs inside a scroll region set for that update alone, and after
// a change of size or of the view the part in view is drawn again from the
// kept cells. Pure: the capability strings and the writer are given by the
// caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/model.h"
#include "textio/charset.h"

namespace screen {

constexpr size_t kFrameSize = 4096;

// The bytes of one screen update. Appending to a full frame sends what it
// holds first, so an update larger than the frame takes more writes.
struct Frame {
  char bytes[kFrameSize];
  size_t length = 0;
  void (*write)(void* context, const char* bytes, size_t n) = nullptr;
  void* context = nullptr;
};

void Append(Frame& out, const char* bytes, size_t n);
void Append(Frame& out, const char* text);
void SendFrame(Frame& out);  // writes the bytes (if any) and empties the frame

// How the terminal is driven. The strings are capabilities as terminfo
// gives them; `put`, when set, sends one of them (expanding its padding),
// else it is appended as it stands. `moveTo` addresses the cursor, columns
// and rows from 0; nullptr sends the VT100 form ESC [ row+1 ; col+1 H.
// scrollUp is sent with the cursor on the last line of the scroll region,
// where it scrolls the region up by one line (a line feed, as output
// post-processing is off). `setRegion` makes rows top to bottom (from 0)
// the scroll region, leaving the cursor anywhere; nullptr sends the VT100
// form ESC [ top+1 ; bottom+1 r.
struct TerminalCodes {
  const char* clear = "\x1b[H\x1b[2J";  // blank screen, cursor home
  const char* scrollUp = "\n";
  const char* bell = "\a";
  void (*put)(Frame& out, const char* capability) = nullptr;
  void (*moveTo)(Frame& out, int col, int row) = nullptr;
  void (*setRegion)(Frame& out, int top, int bottom) = nullptr;
};

// Appends ESC [ row+1 ; col+1 H.
void Vt100MoveTo(Frame& out, int col, int row);

// The window's cells as drawn, one code page 866 byte each, kept to draw
// them again; valid from the first clear on (before it the screen holds
// what was there, which only the terminal knows).
struct WindowCells {
  uint8_t byte[kMaxHeight][kMaxWidth];
  bool valid = false;
};

// The renderer's state: the codes, the glyphs, the window, the terminal's
// size, and where the terminal's cursor is, when that is certain.
struct Renderer {
  TerminalCodes codes;
  const textio::GlyphTable* glyphs = nullptr;  // textio/display.h
  int width = 80;                              // the window
  int height = 25;
  int termWidth = 0;  // the terminal now; 0 until SetTerminalSize
  int termHeight = 0;
  int originCol = 0;  // the window's cell in the terminal's top-left corner
  int originRow = 0;
  int visibleCol = 0;  // the visible cursor after the last update, in the window
  int visibleRow = 0;
  WindowCells* cells = nullptr;  // nullptr: nothing kept, nothing redrawn
  bool regionSet = false;        // a scroll region of the window's lines is in force
  bool cursorKnown = false;      // false at start and after any uncertain move
  int col = 0;
  int row = 0;
  Frame frame;
};

// A sink that renders each operation into r's frame.
OpSink RendererSink(Renderer& r);
void Render(Renderer& r, const Op& op);

// The terminal's size, given before an update (the first call gives the
// size at start-up, which is the window's). After a change the view is
// placed around the visible cursor and the part of the window in view is
// drawn again, blanks included, from the kept cells: the terminal may have
// moved or cut its lines.
void SetTerminalSize(Renderer& r, int width, int height);

// Ends an update: the frame goes out in one write. Every update ends with a
// kCursor, which also ends a scroll region set within the update, so
// between updates the terminal's scroll region is its whole screen.
void EndUpdate(Renderer& r);

}  // namespace screen

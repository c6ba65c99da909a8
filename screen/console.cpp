// The console over the terminal: one cursor model drawn through one
// renderer, a key decoder feeding the line editor, and the fill, release
// and write functions that textio calls. textio's own break check at the
// end of every write operation and after every key read ends the run;
// the break action installed here draws "^C" first.
#include "screen/console.h"

#include "screen/editor.h"
#include "screen/keys.h"
#include "screen/model.h"
#include "screen/render.h"
#include "screen/terminal.h"
#include "textio/display.h"
#include "textio/textio.h"

namespace screen {
namespace {

constexpr int kCursorReportWaitMs = 300;
// An Esc with nothing behind it within this time is a lone Esc; a key
// sequence arrives in one piece well inside it.
constexpr int kEscWaitMs = 100;
constexpr int kTerminalGone = -2;  // no key can come any more

struct Console {
  bool active = false;
  const textio::Display* display = nullptr;  // the terminal's, shared with textio
  CursorModel model;
  Renderer renderer;
  WindowCells cells;
  KeyDecoder decoder = MakeKeyDecoder(0);
};

Console console;

OpSink Sink() { return RendererSink(console.renderer); }

void SendToTerminal(void*, const char* bytes, size_t n) { WriteTerminal(bytes, n); }

// Before each update: the terminal's size now, so that the window is drawn
// only where the terminal has it, and drawn again after a change.
void BeginUpdate() {
  int width = 0, height = 0;
  if (CurrentSize(&width, &height)) SetTerminalSize(console.renderer, width, height);
}

// The visible cursor to the model's, and the update out in one write.
void FinishUpdate() {
  ShowCursor(console.model, Sink());
  EndUpdate(console.renderer);
}

// The destination of the console output. The break is not checked here:
// textio checks it right after, at the end of the write operation, and
// this write may be the stop sequence's own last flush.
textio::IoStatus ScreenWrite(void*, const uint8_t* bytes, size_t count) {
  BeginUpdate();
  DrawBytes(console.model, bytes, count, Sink());
  FinishUpdate();
  return textio::IoStatus{};
}

// The terminal's size changed while a key was awaited: the window drawn
// again at once, as far as the terminal shows it, around the cursor.
void Redraw() {
  BeginUpdate();
  FinishUpdate();
}

// The next key code, each byte read followed by the break check.
int NextKey() {
  for (;;) {
    uint8_t byte = 0;
    int key = kNoKey;
    switch (ReadTerminalByte(&byte, WantsTimeout(console.decoder) ? kEscWaitMs : -1)) {
      case ReadResult::kByte: key = DecodeByte(console.decoder, byte); break;
      case ReadResult::kTimeout: key = DecodeTimeout(console.decoder); break;
      case ReadResult::kBreak: break;
      case ReadResult::kResized: Redraw(); break;
      case ReadResult::kGone: return kTerminalGone;
    }
    textio::CheckBreak();
    if (key != kNoKey) return key;
  }
}

// The fill of ConsoleInput: one edited line with its line end. The read
// position shows how far the previous line reached, the recall limit. A
// terminal that is gone is a hang-up: no key can end the wait any more.
textio::IoStatus ScreenReadLine(textio::TextFile& f, uint16_t* count) {
  LineEditor ed = StartLine(f.buffer, f.pos);
  while (!ed.complete) {
    const int key = NextKey();
    if (key == kTerminalGone) textio::EndAtHangUp();
    BeginUpdate();
    EditKey(ed, key, console.model, Sink());
    FinishUpdate();
  }
  *count = static_cast<uint16_t>(FilledLength(ed));
  return textio::IoStatus{};
}

// Runs at the stop, after the console output's last bytes are drawn.
textio::IoStatus ReleaseScreen(textio::TextFile&) {
  console.active = false;
  RestoreTerminal();
  return textio::IoStatus{};
}

void ShowBreak() {
  if (!console.active) return;
  ResetDecoder(console.decoder);
  DiscardInput();
  static const uint8_t kShown[] = {'^', 'C', 13, 10};
  BeginUpdate();
  DrawBytes(console.model, kShown, sizeof kShown, Sink());
  FinishUpdate();
}

void StartDrawing() {
  console.display = &textio::TerminalDisplay();
  console.decoder = MakeKeyDecoder(EraseCharacter(), console.display->charset,
                                   console.display->charset == textio::DisplayCharset::kOther
                                       ? console.display->keyMap
                                       : nullptr);
  console.renderer.codes = LoadTerminalCodes();
  int width = 80, height = 25;
  WindowSize(&width, &height);    // terminfo's size is the second choice
  int col = 0, row = height - 1;  // no answer: the start of the last line
  QueryCursor(kCursorReportWaitMs, &col, &row);
  console.model = MakeCursorModel(width, height, col, row);
  console.renderer.glyphs = &console.display->glyphs;
  console.renderer.width = console.model.width;
  console.renderer.height = console.model.height;
  SetTerminalSize(console.renderer, width, height);
  console.renderer.cells = &console.cells;
  console.renderer.frame.write = SendToTerminal;
}

}  // namespace

void StartScreen() {
  if (!OpenTerminal()) {
    textio::WriteEndNote();  // nothing will be cleared over it
    return;
  }
  EnterRawMode();
  StartDrawing();
  textio::Source source;
  source.fill = ScreenReadLine;
  source.release = ReleaseScreen;
  textio::OpenSource(textio::ConsoleInput, source);
  textio::Destination destination;
  destination.write = ScreenWrite;
  destination.charDevice = true;
  textio::OpenConsoleOutput(destination);
  textio::SetBreakAction(ShowBreak);
  console.active = true;
}

void ClearScreen() {
  if (!console.active) return;
  BeginUpdate();
  Clear(console.model, Sink());
  FinishUpdate();
}

}  // namespace screen

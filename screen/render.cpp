// The operations as terminal output. The terminal's cursor is tracked only
// as far as it is certain; any operation at another place addresses it.
#include "screen/render.h"

#include <cstring>

#include "textio/charset.h"

namespace screen {
namespace {

void SetGlyph(GlyphTable& t, int byte, const char* text, size_t n, bool oneColumn) {
  std::memcpy(t.text[byte], text, n);
  t.length[byte] = static_cast<uint8_t>(n);
  t.oneColumn[byte] = oneColumn;
}

void Put(Renderer& r, const char* capability) {
  if (r.codes.put) {
    r.codes.put(r.frame, capability);
  } else {
    Append(r.frame, capability);
  }
}

void MoveTo(Renderer& r, int col, int row) {
  if (r.cursorKnown && r.col == col && r.row == row) return;
  if (r.codes.moveTo) {
    r.codes.moveTo(r.frame, col, row);
  } else {
    Vt100MoveTo(r.frame, col, row);
  }
  r.cursorKnown = true;
  r.col = col;
  r.row = row;
}

void AppendDecimal(Frame& out, int v) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (n > 0) Append(out, &digits[--n], 1);
}

void RenderGlyph(Renderer& r, const Op& op) {
  MoveTo(r, op.col, op.row);
  Append(r.frame, r.glyphs->text[op.byte], r.glyphs->length[op.byte]);
  // In the last column the terminal is now in its deferred wrap (or has
  // wrapped, or stays); the model has moved on without it.
  if (op.col + 1 < r.width && r.glyphs->oneColumn[op.byte]) {
    ++r.col;
  } else {
    r.cursorKnown = false;
  }
}

void RenderScroll(Renderer& r) {
  if (!r.cursorKnown || r.row != r.height - 1) MoveTo(r, 0, r.height - 1);
  Put(r, r.codes.scrollUp);  // the cursor stays in its column on the last line
}

void EmitTo(void* context, const Op& op) { Render(*static_cast<Renderer*>(context), op); }

}  // namespace

void BuildUtf8Glyphs(GlyphTable& t) {
  for (int b = 0; b < 256; ++b) {
    char utf8[4];
    const uint16_t glyph = textio::kCp866Glyph[b];
    const int n = textio::EncodeUtf8(glyph, utf8);
    SetGlyph(t, b, utf8, static_cast<size_t>(n), glyph < 0x2000);
  }
}

void BuildCp866Glyphs(GlyphTable& t) {
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    if (b == 0) c = ' ';
    if ((b > 0 && b < 32) || b == 127) c = '?';
    SetGlyph(t, b, &c, 1, true);
  }
}

void Append(Frame& out, const char* bytes, size_t n) {
  if (out.length + n > kFrameSize) SendFrame(out);
  while (n > kFrameSize) {  // more than a whole frame: straight through
    out.write(out.context, bytes, kFrameSize);
    bytes += kFrameSize;
    n -= kFrameSize;
  }
  std::memcpy(out.bytes + out.length, bytes, n);
  out.length += n;
}

void Append(Frame& out, const char* text) { Append(out, text, std::strlen(text)); }

void SendFrame(Frame& out) {
  if (out.length > 0 && out.write) out.write(out.context, out.bytes, out.length);
  out.length = 0;
}

void Vt100MoveTo(Frame& out, int col, int row) {
  Append(out, "\x1b[");
  AppendDecimal(out, row + 1);
  Append(out, ";");
  AppendDecimal(out, col + 1);
  Append(out, "H");
}

OpSink RendererSink(Renderer& r) {
  OpSink sink;
  sink.emit = EmitTo;
  sink.context = &r;
  return sink;
}

void Render(Renderer& r, const Op& op) {
  switch (op.kind) {
    case OpKind::kGlyph: RenderGlyph(r, op); break;
    case OpKind::kScrollUp: RenderScroll(r); break;
    case OpKind::kBell: Put(r, r.codes.bell); break;
    case OpKind::kClear:
      Put(r, r.codes.clear);
      r.cursorKnown = true;
      r.col = 0;
      r.row = 0;
      break;
    case OpKind::kCursor: MoveTo(r, op.col, op.row); break;
  }
}

void EndUpdate(Renderer& r) { SendFrame(r.frame); }

}  // namespace screen

// The programs' text is code page 866, the Cyrillic code page. This is what
// a terminal in another character set needs: the code page's standard glyph
// for each byte and the table of what a terminal is sent for it, the byte
// for a typed character, UTF-8 encoding and an incremental UTF-8 decoder
// for keyboard input, and the terminal's character set told from its
// locale's codeset name. Pure: no I/O, no heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textio {

// The Unicode code point of the code page's standard glyph for each byte:
// 0x00 a blank (U+0020), 0x01-0x1F the PC display symbols (U+263A ... U+25BC),
// 0x20-0x7E ASCII, 0x7F U+2302, 0x80-0xFF the standard CP866 characters
// (Cyrillic, box drawing, shades, 0xFF the no-break space U+00A0). All fit
// in 16 bits, so each takes at most 3 bytes of UTF-8.
extern const uint16_t kCp866Glyph[256];

// Writes the UTF-8 form of codePoint to out and returns its length, 1 to 4.
// A surrogate (U+D800-U+DFFF) or a value above U+10FFFF has no UTF-8 form
// and is written as U+FFFD (3 bytes).
int EncodeUtf8(uint32_t codePoint, char out[4]);

// The CP866 byte (0..255) for a typed or displayed character, -1 when
// CP866 has none. U+0000-U+007F give the same byte (the controls among them
// are keys: CR, BS, ESC ...); every glyph of kCp866Glyph gives its byte, so
// the display symbols U+263A ... U+25BC give 0x01-0x1F and U+2302 gives 0x7F.
// The blank of byte 0x00 is U+0020 and gives 0x20.
int Cp866FromUnicode(uint32_t codePoint);

// Decodes UTF-8 one byte at a time, as keys arrive (PushUtf8). Each byte
// yields one Result:
//   kNeedMore   the byte began or continued a sequence that is not complete;
//   kCodePoint  the byte completed a character (or was ASCII);
//   kInvalid    the byte cannot start a sequence: a stray continuation byte
//               0x80-0xBF, or 0xC0, 0xC1, 0xF5-0xFF, which only begin
//               overlong forms or values above U+10FFFF.
// A byte that cannot continue the pending sequence (a byte outside
// 0x80-0xBF, or a second byte that would make the sequence overlong, a
// surrogate or above U+10FFFF) ends it: `abandoned` is set to report the
// unfinished sequence as invalid, and the byte is decoded afresh, so a
// following ASCII byte or lead byte is never swallowed. Counting `abandoned`
// and kInvalid as one error each gives one error per maximal ill-formed
// subsequence: ED A0 80 (a surrogate) gives three, C3 41 one and then 'A'.
struct Utf8Decoder {
  enum class Status : uint8_t { kNeedMore, kCodePoint, kInvalid };

  struct Result {
    Status status = Status::kNeedMore;
    uint32_t codePoint = 0;  // meaningful only when status is kCodePoint
    bool abandoned = false;  // an unfinished sequence before this byte was dropped
  };

  uint32_t value = 0;     // the bits gathered so far
  uint8_t remaining = 0;  // continuation bytes still expected
  uint8_t low = 0x80;     // the range the next continuation byte must lie in
  uint8_t high = 0xBF;
};

Utf8Decoder::Result PushUtf8(Utf8Decoder& d, uint8_t byte);

// Drops an unfinished sequence, e.g. when input pauses or ends; true if
// there was one (to be reported as invalid).
bool FlushUtf8(Utf8Decoder& d);

// True while a sequence has begun and is not complete.
inline bool Utf8Pending(const Utf8Decoder& d) { return d.remaining != 0; }

// The terminal's character set as far as the programs care: CP866 itself
// (bytes go out unchanged), UTF-8 (bytes go out as their glyphs), or
// another (the caller decides).
enum class DisplayCharset { kCp866, kUtf8, kOther };

// The character set named by a codeset as nl_langinfo(CODESET) gives it.
// Case, '-', '_' and blanks are ignored: "UTF-8", "utf8" -> kUtf8;
// "CP866", "IBM866", "866", "csIBM866" -> kCp866; anything else, an empty
// name and a null pointer -> kOther ("ANSI_X3.4-1968" included).
DisplayCharset DisplayCharsetFromCodeset(const char* codeset);

// Converts n CP866 bytes to the UTF-8 of their glyphs (kCp866Glyph) and
// returns the number of bytes written; out must have room for 3 * n bytes.
// With passControls, bytes 0x00-0x1F and 0x7F go out unchanged instead, for
// a terminal that should act on CR, LF, BEL, BS ... itself.
size_t Cp866ToUtf8(const uint8_t* in, size_t n, char* out, bool passControls = false);

// What a terminal is sent for each byte: at most 8 bytes, and whether the
// terminal surely advances its cursor by exactly one column for it.
struct GlyphTable {
  char text[256][8] = {};
  uint8_t length[256] = {};
  bool oneColumn[256] = {};
};

// A UTF-8 terminal: every byte as the UTF-8 of its glyph (kCp866Glyph), the
// control bytes' symbols included. Latin and Cyrillic letters and the
// no-break space are one column wide; the symbols from U+2000 on (arrows,
// box drawing, shades, the faces of 01 and 02) are ambiguous in width on
// some terminals, so a screen sets the cursor again after them.
void BuildUtf8Glyphs(GlyphTable& t);

// A terminal in code page 866: the bytes 32 to 255 unchanged except 127,
// byte 0 a blank; the other control bytes and 127 have no form the
// terminal would show rather than act on, and appear as '?'.
void BuildCp866Glyphs(GlyphTable& t);

}  // namespace textio

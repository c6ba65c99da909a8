// The CP866 glyph table, its inverse, UTF-8 encoding and decoding, and the
// codeset names. The inverse is built from the glyph table at compile time,
// so the two cannot disagree.
#include "textio/charset.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace textio {

// 0x80-0xFF is the standard CP866 mapping (as Python's 'cp866' codec and
// glibc iconv give it); 0x01-0x1F and 0x7F are the symbols the PC character
// generator draws for those bytes.
// Sixteen bytes a row, with their glyphs:
// clang-format off
constexpr uint16_t kCp866Glyph[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x00: blank ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x10: ►◄↕‼¶§▬↨↑↓→←∟↔▲▼
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x20:  !"#$%&'()*+,-./
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x30: 0123456789:;<=>?
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x40: @ABCDEFGHIJKLMNO
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 0x50: PQRSTUVWXYZ[\]^_
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x60: `abcdefghijklmno
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 0x70: pqrstuvwxyz{|}~⌂
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0x80: АБВГДЕЖЗИЙКЛМНОП
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0x90: РСТУФХЦЧШЩЪЫЬЭЮЯ
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xA0: абвгдежзийклмноп
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB0: ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC0: └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD0: ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xE0: рстуфхцчшщъыьэюя
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // 0xF0: ЁёЄєЇїЎў°∙·√№¤■ NBSP
};
// clang-format on

namespace {

struct InverseEntry {
  uint16_t codePoint;
  uint8_t byte;
};

// Every byte whose glyph is not its own ASCII code: 0x01-0x1F, 0x7F and
// 0x80-0xFF. Byte 0x00 is left out: its blank belongs to 0x20.
constexpr size_t kInverseSize = 31 + 1 + 128;

// The glyphs of those bytes sorted by code point, by insertion sort.
constexpr std::array<InverseEntry, kInverseSize> BuildInverse() {
  std::array<InverseEntry, kInverseSize> table{};
  size_t n = 0;
  for (int b = 1; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    const InverseEntry entry{kCp866Glyph[b], static_cast<uint8_t>(b)};
    size_t i = n++;
    for (; i > 0 && table[i - 1].codePoint > entry.codePoint; --i) table[i] = table[i - 1];
    table[i] = entry;
  }
  return table;
}

constexpr std::array<InverseEntry, kInverseSize> kInverse = BuildInverse();

// No glyph may fall in ASCII (which maps to itself) and none may be shared
// by two bytes, or the byte for a character would be ambiguous.
constexpr bool InverseIsUnambiguous() {
  if (kInverse[0].codePoint < 0x80) return false;
  for (size_t i = 1; i < kInverse.size(); ++i) {
    if (kInverse[i - 1].codePoint >= kInverse[i].codePoint) return false;
  }
  return true;
}
static_assert(InverseIsUnambiguous(), "a CP866 glyph is ASCII or belongs to two bytes");

char Byte(uint32_t bits) { return static_cast<char>(static_cast<uint8_t>(bits)); }

}  // namespace

int EncodeUtf8(uint32_t codePoint, char out[4]) {
  uint32_t c = codePoint;
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out[0] = Byte(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = Byte(0xC0 | (c >> 6));
    out[1] = Byte(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = Byte(0xE0 | (c >> 12));
    out[1] = Byte(0x80 | ((c >> 6) & 0x3F));
    out[2] = Byte(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = Byte(0xF0 | (c >> 18));
  out[1] = Byte(0x80 | ((c >> 12) & 0x3F));
  out[2] = Byte(0x80 | ((c >> 6) & 0x3F));
  out[3] = Byte(0x80 | (c & 0x3F));
  return 4;
}

int Cp866FromUnicode(uint32_t codePoint) {
  if (codePoint < 0x80) return static_cast<int>(codePoint);
  if (codePoint > 0xFFFF) return -1;  // every glyph lies in the first plane
  const auto it =
      std::lower_bound(kInverse.begin(), kInverse.end(), codePoint,
                       [](const InverseEntry& e, uint32_t c) { return e.codePoint < c; });
  if (it == kInverse.end() || it->codePoint != codePoint) return -1;
  return it->byte;
}

namespace {

// Decodes a byte with no sequence pending. The leads E0, ED, F0 and F4
// narrow the range of the second byte: E0 80-9F would be overlong, ED A0-BF
// a surrogate, F0 80-8F overlong, F4 90-BF above U+10FFFF.
Utf8Decoder::Result StartUtf8(Utf8Decoder& d, uint8_t byte, bool abandonedBefore) {
  using Status = Utf8Decoder::Status;
  Utf8Decoder::Result r;
  r.abandoned = abandonedBefore;
  if (byte < 0x80) {
    r.status = Status::kCodePoint;
    r.codePoint = byte;
    return r;
  }
  d.low = 0x80;
  d.high = 0xBF;
  if (byte >= 0xC2 && byte <= 0xDF) {
    d.value = byte & 0x1Fu;
    d.remaining = 1;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    d.value = byte & 0x0Fu;
    d.remaining = 2;
    if (byte == 0xE0) d.low = 0xA0;
    if (byte == 0xED) d.high = 0x9F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    d.value = byte & 0x07u;
    d.remaining = 3;
    if (byte == 0xF0) d.low = 0x90;
    if (byte == 0xF4) d.high = 0x8F;
  } else {
    r.status = Status::kInvalid;  // 80-BF, C0, C1, F5-FF
    return r;
  }
  r.status = Status::kNeedMore;
  return r;
}

}  // namespace

Utf8Decoder::Result PushUtf8(Utf8Decoder& d, uint8_t byte) {
  if (d.remaining == 0) return StartUtf8(d, byte, false);
  if (byte < d.low || byte > d.high) {
    d.remaining = 0;
    return StartUtf8(d, byte, true);
  }
  d.value = (d.value << 6) | (byte & 0x3Fu);
  d.low = 0x80;
  d.high = 0xBF;
  Utf8Decoder::Result r;
  if (--d.remaining == 0) {
    r.status = Utf8Decoder::Status::kCodePoint;
    r.codePoint = d.value;
  }
  return r;
}

bool FlushUtf8(Utf8Decoder& d) {
  const bool had = d.remaining != 0;
  d.remaining = 0;
  return had;
}

DisplayCharset DisplayCharsetFromCodeset(const char* codeset) {
  if (codeset == nullptr) return DisplayCharset::kOther;
  // Lower case without separators; longer than any known name means other.
  char name[12];
  size_t n = 0;
  for (const char* p = codeset; *p != '\0'; ++p) {
    char c = *p;
    if (c == '-' || c == '_' || c == ' ' || c == '\t') continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (n == sizeof name) return DisplayCharset::kOther;
    name[n++] = c;
  }
  const std::string_view v(name, n);
  if (v == "utf8") return DisplayCharset::kUtf8;
  if (v == "cp866" || v == "ibm866" || v == "866" || v == "csibm866") return DisplayCharset::kCp866;
  return DisplayCharset::kOther;
}

size_t Cp866ToUtf8(const uint8_t* in, size_t n, char* out, bool passControls) {
  size_t w = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = in[i];
    const bool printableAscii = b >= 0x20 && b < 0x7F;
    if (printableAscii || (passControls && b < 0x80)) {
      out[w++] = static_cast<char>(b);
    } else {
      w += static_cast<size_t>(EncodeUtf8(kCp866Glyph[b], out + w));
    }
  }
  return w;
}

namespace {

void SetGlyph(GlyphTable& t, int byte, const char* text, size_t n, bool oneColumn) {
  std::memcpy(t.text[byte], text, n);
  t.length[byte] = static_cast<uint8_t>(n);
  t.oneColumn[byte] = oneColumn;
}

}  // namespace

void BuildUtf8Glyphs(GlyphTable& t) {
  for (int b = 0; b < 256; ++b) {
    char utf8[4];
    const uint16_t glyph = kCp866Glyph[b];
    const int n = EncodeUtf8(glyph, utf8);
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

}  // namespace textio

// The CP866 glyphs against references made apart from the table (iconv, the
// UTF-8 text of the display symbols, samples encoded by another codec), the
// inverse over every code point, UTF-8 at its boundaries and ill-formed
// input, the codeset names and the glyph tables of a terminal.
#include "textio/charset.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace textio {
namespace {

std::string ToUtf8(const std::string& cp866, bool passControls) {
  std::string out(3 * cp866.size(), '\0');
  const size_t n = Cp866ToUtf8(reinterpret_cast<const uint8_t*>(cp866.data()), cp866.size(),
                               &out[0], passControls);
  out.resize(n);
  return out;
}

std::string Utf8Of(uint32_t codePoint) {
  char buf[4];
  return std::string(buf, static_cast<size_t>(EncodeUtf8(codePoint, buf)));
}

std::string Hex(const std::string& bytes) {
  std::string s;
  char buf[4];
  for (char c : bytes) {
    snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned>(static_cast<uint8_t>(c)));
    s += buf;
  }
  return s;
}

// What the screen shows for 0x01-0x1F and for 0x7F, written as text.
TEST(Cp866Glyph, DisplaySymbolsOfControlBytes) {
  std::string low;
  for (int b = 1; b < 0x20; ++b) low += static_cast<char>(b);
  EXPECT_EQ(ToUtf8(low, false), "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  EXPECT_EQ(ToUtf8("\x7f", false), "⌂");
  EXPECT_EQ(kCp866Glyph[0], 0x20) << "byte 0 shows as a blank";
  for (int b = 0x20; b < 0x7F; ++b) EXPECT_EQ(kCp866Glyph[b], b) << b;
}

// The upper half against glibc's CP866 converter, an independent table.
TEST(Cp866Glyph, UpperHalfAgreesWithIconv) {
  iconv_t cd = iconv_open("UTF-32BE", "CP866");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP866";
  for (int b = 0x80; b < 0x100; ++b) {
    char in[1] = {static_cast<char>(b)};
    unsigned char out[4] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = 4;
    ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1)) << b;
    ASSERT_EQ(outLeft, 0u) << b;
    const uint32_t expected =
        (uint32_t{out[0]} << 24) | (uint32_t{out[1]} << 16) | (uint32_t{out[2]} << 8) | out[3];
    EXPECT_EQ(kCp866Glyph[b], expected) << "byte " << b;
  }
  iconv_close(cd);
}

// CP866 texts (bytes from Python's cp866 codec) and the UTF-8 they show as.
TEST(Cp866ToUtf8, Samples) {
  struct Case {
    std::string cp866;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x91\xe0\x2e\x20\xe7\xa8\xe1\xab\xae\x20\xa8\xe2\xa5\xe0\xa0\xe6\xa8\xa9\x20\xa4\xab\xef",
       "Ср. число итераций для"},
      {"\xc9\xcd\xbb\xba\xb0\xb1\xb2\xdb", "╔═╗║░▒▓█"},
      {"\xf0\xf1\xfc\xf8\xfb", "Ёё№°√"},
      {"\xf6\x20\xf7\x20\xf2\x20\xf3\x20\xf4\x20\xf5\x20\xf9\xfa\xfd\xfe", "Ў ў Є є Ї ї ∙·¤■"},
      {"\x80\x9f\xa0\xaf\xe0\xef", "АЯапря"},
      {"x=1.5E+00", "x=1.5E+00"},
      {"\xff", "\xc2\xa0"},  // no-break space
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUtf8(c.cp866, false), c.utf8) << Hex(c.cp866);
    EXPECT_EQ(ToUtf8(c.cp866, true), c.utf8) << Hex(c.cp866);
  }
}

TEST(Cp866ToUtf8, ControlsShownOrPassed) {
  struct Case {
    std::string cp866;
    std::string shown;   // passControls false
    std::string passed;  // passControls true
  };
  const Case cases[] = {
      {std::string("\0", 1), " ", std::string("\0", 1)},
      {"\r\n", "♪◙", "\r\n"},
      {"\a\b\t", "•◘○", "\a\b\t"},
      {"\x1b[", "←[", "\x1b["},
      {"\x7f", "⌂", "\x7f"},
      {"A\r\n\xe0\xff", "A♪◙р\xc2\xa0", "A\r\nр\xc2\xa0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUtf8(c.cp866, false), c.shown) << Hex(c.cp866);
    EXPECT_EQ(ToUtf8(c.cp866, true), c.passed) << Hex(c.cp866);
  }
}

// All 256 bytes at once: the output stays within 3 bytes per input byte
// and nothing is written past the returned length.
TEST(Cp866ToUtf8, StaysWithinItsBuffer) {
  uint8_t in[256];
  for (int b = 0; b < 256; ++b) in[b] = static_cast<uint8_t>(b);
  for (bool pass : {false, true}) {
    std::vector<char> out(3 * 256 + 16, '#');
    const size_t n = Cp866ToUtf8(in, 256, out.data(), pass);
    EXPECT_LE(n, 3u * 256);
    for (size_t i = n; i < out.size(); ++i) ASSERT_EQ(out[i], '#') << i;
    // Reading it back as UTF-8 gives each byte's glyph (or the byte itself).
    Utf8Decoder d;
    std::vector<uint32_t> got;
    for (size_t i = 0; i < n; ++i) {
      const Utf8Decoder::Result r = PushUtf8(d, static_cast<uint8_t>(out[i]));
      ASSERT_FALSE(r.abandoned);
      ASSERT_NE(r.status, Utf8Decoder::Status::kInvalid);
      if (r.status == Utf8Decoder::Status::kCodePoint) got.push_back(r.codePoint);
    }
    ASSERT_EQ(got.size(), 256u);
    for (uint32_t b = 0; b < 256; ++b) {
      const bool control = b < 0x20 || b == 0x7F;
      EXPECT_EQ(got[b], pass && control ? b : kCp866Glyph[b]) << b;
    }
  }
}

TEST(Cp866FromUnicode, EveryGlyphGivesItsByte) {
  for (int b = 1; b < 256; ++b) EXPECT_EQ(Cp866FromUnicode(kCp866Glyph[b]), b) << b;
  EXPECT_EQ(Cp866FromUnicode(kCp866Glyph[0]), 0x20) << "the blank of byte 0 is a space";
}

TEST(Cp866FromUnicode, ControlCodePointsAreKeys) {
  for (uint32_t c = 0; c < 0x20; ++c) EXPECT_EQ(Cp866FromUnicode(c), static_cast<int>(c)) << c;
  EXPECT_EQ(Cp866FromUnicode(0x7F), 0x7F);
}

TEST(Cp866FromUnicode, CharactersCp866Lacks) {
  const uint32_t missing[] = {
      0x0080,    // a C1 control, not byte 0x80
      0x009F,    //
      0x00E9,    // é
      0x00FF,    // ÿ
      0x0400,    // Ѐ, just below Ё
      0x0406,    // І: CP866 has Ї and Є but not the plain Ukrainian I
      0x0456,    // і
      0x0450,    // ѐ, just below ё
      0x0490,    // Ґ
      0x20AC,    // €
      0x2501,    // ━, heavy: only light and double lines are present
      0x256D,    // ╭, next to ╬ and ╧ ... which are
      0x25A1,    // □, next to ■
      0xFFFD,    // the replacement character
      0x1F600,   // 😀
      0x10410,   // 0x0410 (А) plus a plane
      0x110000,  // beyond Unicode
      0xFFFFFFFF,
  };
  for (uint32_t c : missing) EXPECT_EQ(Cp866FromUnicode(c), -1) << std::hex << c;
}

// Over every code point: a byte comes back exactly for ASCII and the glyphs,
// and it is the byte showing that glyph.
TEST(Cp866FromUnicode, OnlyTheCharacterSetMaps) {
  std::set<uint32_t> glyphs(std::begin(kCp866Glyph), std::end(kCp866Glyph));
  int mapped = 0;
  for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
    const int b = Cp866FromUnicode(c);
    if (c < 0x80) {
      ASSERT_EQ(b, static_cast<int>(c));
    } else if (glyphs.count(c) != 0) {
      ASSERT_GE(b, 0) << std::hex << c;
      ASSERT_EQ(kCp866Glyph[b], c) << std::hex << c;
      ++mapped;
    } else {
      ASSERT_EQ(b, -1) << std::hex << c;
    }
  }
  EXPECT_EQ(mapped, 31 + 1 + 128);
}

TEST(EncodeUtf8, LengthBoundaries) {
  struct Case {
    uint32_t codePoint;
    std::string utf8;
  };
  const Case cases[] = {
      {0x00, std::string("\0", 1)},
      {0x41, "A"},
      {0x7F, "\x7f"},
      {0x80, "\xc2\x80"},
      {0x0410, "\xd0\x90"},
      {0x07FF, "\xdf\xbf"},
      {0x0800, "\xe0\xa0\x80"},
      {0x2554, "\xe2\x95\x94"},
      {0xD7FF, "\xed\x9f\xbf"},
      {0xE000, "\xee\x80\x80"},
      {0xFFFF, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
      {0x1F600, "\xf0\x9f\x98\x80"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"},
      // no UTF-8 form: the replacement character
      {0xD800, "\xef\xbf\xbd"},
      {0xDFFF, "\xef\xbf\xbd"},
      {0x110000, "\xef\xbf\xbd"},
      {0xFFFFFFFF, "\xef\xbf\xbd"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8Of(c.codePoint), c.utf8) << std::hex << c.codePoint;
}

// The decoder's events for a byte string: a code point, or kBad for each
// invalid byte and each abandoned sequence, and kBad at the end when a
// sequence is left unfinished.
constexpr int64_t kBad = -1;

std::vector<int64_t> Decode(const std::string& bytes) {
  Utf8Decoder d;
  std::vector<int64_t> events;
  for (char c : bytes) {
    const Utf8Decoder::Result r = PushUtf8(d, static_cast<uint8_t>(c));
    if (r.abandoned) events.push_back(kBad);
    if (r.status == Utf8Decoder::Status::kCodePoint) events.push_back(r.codePoint);
    if (r.status == Utf8Decoder::Status::kInvalid) events.push_back(kBad);
  }
  if (FlushUtf8(d)) events.push_back(kBad);
  return events;
}

TEST(Utf8Decoder, WellFormedSequences) {
  struct Case {
    std::string bytes;
    std::vector<int64_t> events;
  };
  const Case cases[] = {
      {"A", {'A'}},
      {std::string("\0", 1), {0}},
      {"\xc2\x80", {0x80}},
      {"\xc3\xa9", {0xE9}},
      {"\xdf\xbf", {0x7FF}},
      {"\xe0\xa0\x80", {0x800}},
      {"\xe2\x95\x94", {0x2554}},
      {"\xed\x9f\xbf", {0xD7FF}},
      {"\xee\x80\x80", {0xE000}},
      {"\xef\xbf\xbf", {0xFFFF}},
      {"\xf0\x90\x80\x80", {0x10000}},
      {"\xf0\x9f\x98\x80", {0x1F600}},
      {"\xf4\x8f\xbf\xbf", {0x10FFFF}},
      {"Д\r", {0x0414, '\r'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.events) << Hex(c.bytes);
}

TEST(Utf8Decoder, IllFormedInputResyncs) {
  struct Case {
    std::string bytes;
    std::vector<int64_t> events;
  };
  const Case cases[] = {
      // truncated sequences: the next ASCII byte still comes through
      {"\xc3"
       "A",
       {kBad, 'A'}},
      {"\xe2\x95"
       "A",
       {kBad, 'A'}},
      {"\xf0\x9f\x98"
       "A",
       {kBad, 'A'}},
      {"\xe2\x95\r", {kBad, '\r'}},
      {"\xc3", {kBad}},
      {"\xf0\x9f\x98", {kBad}},
      // a new lead byte ends the pending sequence and starts its own
      {"\xc3\xc3\xa9", {kBad, 0xE9}},
      {"\xe2\xd0\x94", {kBad, 0x0414}},
      {"\xf0\x9f\xe2\x95\x94", {kBad, 0x2554}},
      // stray continuation bytes
      {"\x80", {kBad}},
      {"\xbf"
       "A",
       {kBad, 'A'}},
      {"\xc3\xa9\xa9", {0xE9, kBad}},
      // overlong forms: the lead cannot start a sequence, or the second byte
      // cannot continue it
      {"\xc0\x80", {kBad, kBad}},
      {"\xc1\xbf", {kBad, kBad}},
      {"\xe0\x80\x80", {kBad, kBad, kBad}},
      {"\xe0\x9f\xbf", {kBad, kBad, kBad}},
      {"\xf0\x80\x80\x80", {kBad, kBad, kBad, kBad}},
      {"\xf0\x8f\xbf\xbf", {kBad, kBad, kBad, kBad}},
      // surrogates
      {"\xed\xa0\x80", {kBad, kBad, kBad}},
      {"\xed\xbf\xbf"
       "A",
       {kBad, kBad, kBad, 'A'}},
      // above U+10FFFF, and bytes that never occur
      {"\xf4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
      {"\xf5\x80\x80\x80", {kBad, kBad, kBad, kBad}},
      {"\xfe"
       "A\xff"
       "B",
       {kBad, 'A', kBad, 'B'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.events) << Hex(c.bytes);
}

// Every scalar value goes through EncodeUtf8 and back, with kNeedMore for
// all bytes but the last.
TEST(Utf8Decoder, RoundTripsEveryScalarValue) {
  Utf8Decoder d;
  for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == 0xD800) c = 0xE000;
    char buf[4];
    const int n = EncodeUtf8(c, buf);
    for (int i = 0; i < n; ++i) {
      const Utf8Decoder::Result r = PushUtf8(d, static_cast<uint8_t>(buf[i]));
      ASSERT_FALSE(r.abandoned) << std::hex << c;
      if (i + 1 < n) {
        ASSERT_EQ(r.status, Utf8Decoder::Status::kNeedMore) << std::hex << c;
        ASSERT_TRUE(Utf8Pending(d));
      } else {
        ASSERT_EQ(r.status, Utf8Decoder::Status::kCodePoint) << std::hex << c;
        ASSERT_EQ(r.codePoint, c);
        ASSERT_FALSE(Utf8Pending(d));
      }
    }
  }
}

TEST(Utf8Decoder, FlushDropsOnlyAnUnfinishedSequence) {
  Utf8Decoder d;
  EXPECT_FALSE(FlushUtf8(d));
  PushUtf8(d, 0xE2);
  PushUtf8(d, 0x95);
  EXPECT_TRUE(FlushUtf8(d));
  EXPECT_FALSE(Utf8Pending(d));
  EXPECT_FALSE(FlushUtf8(d));
  // After a flush a continuation byte is stray, and a new sequence decodes.
  EXPECT_EQ(PushUtf8(d, 0x94).status, Utf8Decoder::Status::kInvalid);
  PushUtf8(d, 0xD0);
  const Utf8Decoder::Result r = PushUtf8(d, 0x94);
  EXPECT_EQ(r.status, Utf8Decoder::Status::kCodePoint);
  EXPECT_EQ(r.codePoint, 0x0414u);
}

// A character typed on a UTF-8 terminal becomes the CP866 byte the
// programs see; one CP866 lacks is refused.
TEST(Utf8Decoder, TypedTextToCp866) {
  struct Case {
    std::string typed;
    std::string cp866;  // '?' for a character CP866 lacks
  };
  const Case cases[] = {
      {"Ср. число итераций для",
       "\x91\xe0\x2e\x20\xe7\xa8\xe1\xab\xae\x20\xa8\xe2\xa5\xe0\xa0\xe6\xa8\xa9\x20\xa4\xab\xef"},
      {"Ёё №5\r", "\xf0\xf1\x20\xfc\x35\r"},
      {"caf\xc3\xa9 5€", "caf? 5?"},
      {"\x1b\x7f\b", "\x1b\x7f\b"},
  };
  for (const Case& c : cases) {
    std::string got;
    for (int64_t e : Decode(c.typed)) {
      const int b = e == kBad ? -1 : Cp866FromUnicode(static_cast<uint32_t>(e));
      got += b < 0 ? '?' : static_cast<char>(b);
    }
    EXPECT_EQ(got, c.cp866) << c.typed;
  }
}

TEST(DisplayCharsetFromCodeset, Names) {
  struct Case {
    const char* codeset;
    DisplayCharset charset;
  };
  const Case cases[] = {
      {"UTF-8", DisplayCharset::kUtf8},
      {"utf8", DisplayCharset::kUtf8},
      {"UTF8", DisplayCharset::kUtf8},
      {"utf_8", DisplayCharset::kUtf8},
      {"CP866", DisplayCharset::kCp866},
      {"cp866", DisplayCharset::kCp866},
      {"IBM866", DisplayCharset::kCp866},
      {"IBM-866", DisplayCharset::kCp866},
      {"866", DisplayCharset::kCp866},
      {"csIBM866", DisplayCharset::kCp866},
      {"ANSI_X3.4-1968", DisplayCharset::kOther},
      {"KOI8-R", DisplayCharset::kOther},
      {"CP1251", DisplayCharset::kOther},
      {"ISO-8859-5", DisplayCharset::kOther},
      {"UTF-16", DisplayCharset::kOther},
      {"CP8660", DisplayCharset::kOther},
      {"8", DisplayCharset::kOther},
      {"utf8-and-a-long-tail-beyond-the-buffer", DisplayCharset::kOther},
      {"", DisplayCharset::kOther},
      {nullptr, DisplayCharset::kOther},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayCharsetFromCodeset(c.codeset), c.charset)
        << (c.codeset != nullptr ? c.codeset : "(null)");
  }
}

TEST(GlyphTable, Utf8AndCodePage866) {
  GlyphTable utf8;
  BuildUtf8Glyphs(utf8);
  GlyphTable cp866;
  BuildCp866Glyphs(cp866);
  struct {
    uint8_t byte;
    std::string utf8;
    bool oneColumn;
    char cp866;
  } cases[] = {
      {0x00, " ", true, ' '},          {0x01, "\u263a", false, '?'},
      {0x07, "\u2022", false, '?'},  // the bell byte as a glyph is a bullet
      {0x0a, "\u25d9", false, '?'},    {0x1b, "\u2190", false, '?'},
      {0x7f, "\u2302", false, '?'},    {'h', "h", true, 'h'},
      {0x80, "\u0410", true, '\x80'},  // А
      {0xef, "\u044f", true, '\xef'},  // я
      {0xc4, "\u2500", false, '\xc4'}, {0xfc, "\u2116", false, '\xfc'},
      {0xff, "\u00a0", true, '\xff'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(utf8.text[c.byte], utf8.length[c.byte]), c.utf8) << int{c.byte};
    EXPECT_EQ(utf8.oneColumn[c.byte], c.oneColumn) << int{c.byte};
    EXPECT_EQ(std::string(cp866.text[c.byte], cp866.length[c.byte]), std::string(1, c.cp866));
  }
}

}  // namespace
}  // namespace textio

// The key decoder over byte sequences as a terminal sends them: one code
// per key for plain bytes, escape sequences, a lone Esc told apart by the
// wait, Alt combinations, UTF-8 and single-byte charsets, garbled input.
#include "screen/keys.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace screen {
namespace {

using textio::DisplayCharset;

// Feeds each part's bytes, then reports the wait running out whenever the
// decoder asks for it, as the terminal layer does between reads.
std::vector<int> Decode(KeyDecoder& d, const std::vector<std::string>& parts) {
  std::vector<int> keys;
  for (const std::string& part : parts) {
    for (char c : part) {
      const int k = DecodeByte(d, static_cast<uint8_t>(c));
      if (k != kNoKey) keys.push_back(k);
    }
    if (WantsTimeout(d)) {
      const int k = DecodeTimeout(d);
      if (k != kNoKey) keys.push_back(k);
    }
  }
  return keys;
}

std::string Text(const std::vector<int>& keys) {
  std::string s;
  for (int k : keys) s += std::to_string(k) + " ";
  return s;
}

TEST(KeyDecoder, Utf8TerminalWithDelAsErase) {
  struct Case {
    const char* name;
    std::vector<std::string> parts;  // the wait runs out after each part
    std::vector<int> keys;
  };
  const std::string ones(100, '1');
  const Case cases[] = {
      // plain bytes
      {"letters", {"ab"}, {'a', 'b'}},
      {"DEL is the erase key", {"\x7f"}, {8}},
      {"Ctrl-H", {"\b"}, {8}},
      {"CR and LF are Enter", {"\r\n"}, {13, 13}},
      {"Ctrl keys", {"\x01\x04\x06\x13\x1a\t"}, {1, 4, 6, 19, 26, 9}},
      {"NUL", {std::string(1, '\0')}, {0}},
      // escape sequences: one extended key each
      {"Up", {"\x1b[A"}, {0}},
      {"Ctrl-Right", {"\x1b[1;5C"}, {0}},
      {"F1 (SS3)", {"\x1bOP"}, {0}},
      {"F5", {"\x1b[15~"}, {0}},
      {"Home", {"\x1b[H"}, {0}},
      {"Home (vt220)", {"\x1b[1~"}, {0}},
      {"Delete", {"\x1b[3~"}, {0}},
      {"F1 (Linux console)", {"\x1b[[A"}, {0}},
      {"keys around a sequence", {"x\x1b[Ay"}, {'x', 0, 'y'}},
      {"two sequences in one read", {"\x1b[A\x1b[B"}, {0, 0}},
      // Esc alone is known by the wait; Esc and a key within it is Alt
      {"Esc alone", {"\x1b"}, {27}},
      {"Esc, a pause, a letter", {"\x1b", "a"}, {27, 'a'}},
      {"Esc then a letter (Alt-a)",
       {"\x1b"
        "a"},
       {0}},
      {"Alt-Backspace", {"\x1b\x7f"}, {0}},
      {"Alt-Enter", {"\x1b\r"}, {0}},
      {"Esc Esc", {"\x1b\x1b"}, {27, 27}},
      {"Alt-[ ends with the wait", {"\x1b["}, {0}},
      {"Alt-O ends with the wait", {"\x1bO"}, {0}},
      {"an unfinished sequence ends with the wait", {"\x1b[1;5", "a"}, {0, 'a'}},
      // garbled sequences end, and the byte that ends them counts alone
      {"Enter inside a sequence", {"\x1b[1\r"}, {13}},
      {"Esc inside a sequence", {"\x1b[1\x1b[A"}, {0}},
      {"overlong sequence",
       {"\x1b[" + ones + "A"},
       [] {
         std::vector<int> k{0};
         k.insert(k.end(), 100 - (kMaxSequence - 1), '1');
         k.push_back('A');
         return k;
       }()},
      // UTF-8 characters become their code page 866 bytes
      {"Cyrillic", {"\xd0\x94\xd0\xbf\xd1\x80\xd1\x91"}, {0x84, 0xAF, 0xE0, 0xF1}},
      {"box drawing", {"\xe2\x96\x91"}, {0xB0}},
      {"house glyph is byte 127", {"\xe2\x8c\x82"}, {127}},
      {"no-break space", {"\xc2\xa0"}, {0xFF}},
      // characters CP866 lacks are refused, one key each, whatever their
      // length; the minus sign is taken as '-'
      {"missing in CP866",
       {"\xc3\xa9"
        "a"},
       {kRefusedKey, 'a'}},
      {"euro sign", {"\xe2\x82\xac"}, {kRefusedKey}},
      {"CJK", {"\xe4\xb8\xad\xe6\x96\x87"}, {kRefusedKey, kRefusedKey}},
      {"beyond 16 bits", {"\xf0\x9f\x98\x80"}, {kRefusedKey}},
      {"C1 control", {"\xc2\x85"}, {kRefusedKey}},
      {"minus sign",
       {"2 \xe2\x88\x92"
        "1.5"},
       {'2', ' ', '-', '1', '.', '5'}},
      {"en dash is no minus", {"\xe2\x80\x93"}, {kRefusedKey}},
      {"display symbols are no keys", {"\xe2\x98\xba"}, {}},
      {"stray continuation byte",
       {"\x80"
        "a"},
       {'a'}},
      {"cut character",
       {"\xd0"
        "a"},
       {'a'}},
      {"cut character before a sequence", {"\xd0\x1b[A"}, {0}},
      {"Alt and a Cyrillic letter",
       {"\x1b\xd0\x94"
        "a"},
       {0, 'a'}},
      {"Alt and a cut character",
       {"\x1b\xd0"
        "a"},
       {'a'}},
      {"Alt and a character CP866 lacks", {"\x1b\xe2\x82\xac"}, {0}},
      {"cut euro sign", {"\xe2\x82", "a"}, {'a'}},
  };
  for (const Case& c : cases) {
    KeyDecoder d = MakeKeyDecoder(127);
    EXPECT_EQ(Text(Decode(d, c.parts)), Text(c.keys)) << c.name;
    EXPECT_FALSE(WantsTimeout(d)) << c.name;
  }
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder d = MakeKeyDecoder(127);
  EXPECT_EQ(DecodeByte(d, 27), kNoKey);
  EXPECT_TRUE(WantsTimeout(d));
  EXPECT_EQ(DecodeTimeout(d), 27);
  EXPECT_FALSE(WantsTimeout(d));
  EXPECT_EQ(DecodeTimeout(d), kNoKey);
  // A complete sequence needs no wait.
  EXPECT_EQ(DecodeByte(d, 27), kNoKey);
  EXPECT_EQ(DecodeByte(d, '['), kNoKey);
  EXPECT_TRUE(WantsTimeout(d));
  EXPECT_EQ(DecodeByte(d, 'B'), 0);
  EXPECT_FALSE(WantsTimeout(d));
}

TEST(KeyDecoder, EraseCharacter) {
  struct Case {
    uint8_t erase;
    uint8_t byte;
    int key;
  };
  const Case cases[] = {
      {8, 8, 8},    // stty erase ^H
      {8, 127, 8},  // DEL stays Backspace
      {21, 21, 8},  // any erase character
      {0, 0, 0},    // erase disabled: NUL stays an extended key
      {127, 'a', 'a'},
  };
  for (const Case& c : cases) {
    KeyDecoder d = MakeKeyDecoder(c.erase);
    EXPECT_EQ(DecodeByte(d, c.byte), c.key) << int{c.erase} << " " << int{c.byte};
  }
}

TEST(KeyDecoder, SingleByteCharsets) {
  // A stand-in for a table built with iconv: 0xC4 is Д, 0xC5 has no CP866
  // byte (refused), 0x81 would be a control (no key).
  int16_t upper[128];
  for (int16_t& v : upper) v = -1;
  upper[0xC4 - 0x80] = 0x84;
  upper[0x81 - 0x80] = 5;
  struct Case {
    const char* name;
    DisplayCharset charset;
    const int16_t* map;
    std::string bytes;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"CP866 passes bytes", DisplayCharset::kCp866, upper, "\x84\xff\xc4", {0x84, 0xFF, 0xC4}},
      {"CP866 Alt and a letter",
       DisplayCharset::kCp866,
       nullptr,
       "\x1b\x84"
       "a",
       {0, 'a'}},
      {"other without a table", DisplayCharset::kOther, nullptr, "\xc4\xc5", {0xC4, 0xC5}},
      {"other with a table",
       DisplayCharset::kOther,
       upper,
       "\xc4\xc5\x81"
       "a",
       {0x84, kRefusedKey, 'a'}},
      {"sequences alike", DisplayCharset::kOther, upper, "\x1b[A\x7f", {0, 8}},
  };
  for (const Case& c : cases) {
    KeyDecoder d = MakeKeyDecoder(127, c.charset, c.map);
    EXPECT_EQ(Text(Decode(d, {c.bytes})), Text(c.keys)) << c.name;
  }
}

TEST(KeyDecoder, KeepsTheLastSequence) {
  KeyDecoder d = MakeKeyDecoder(127);
  Decode(d, {"\x1b[24;80R"});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.sequence), d.sequenceLength), "[24;80R");
}

TEST(KeyDecoder, ResetDropsAHeldEsc) {
  KeyDecoder d = MakeKeyDecoder(127);
  DecodeByte(d, 27);
  DecodeByte(d, '[');
  ResetDecoder(d);
  EXPECT_FALSE(WantsTimeout(d));
  EXPECT_EQ(DecodeByte(d, 'A'), 'A');
}

// Whatever bytes came before, once the wait has run out the decoder is back
// in its ground state: no sequence swallows what follows.
TEST(KeyDecoder, RecoversFromAnyInput) {
  const uint32_t seed = 866;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 5000; ++round) {
    KeyDecoder d = MakeKeyDecoder(127);
    std::string bytes;
    for (int n = length(rng); n > 0; --n) bytes += static_cast<char>(byte(rng));
    const size_t pushed = bytes.size();
    const std::vector<int> keys = Decode(d, {bytes});
    ASSERT_LE(keys.size(), pushed + 1) << "seed " << seed << " round " << round;
    ASSERT_EQ(DecodeByte(d, 'a'), 'a') << "seed " << seed << " round " << round;
    ASSERT_EQ(DecodeByte(d, '\r'), 13) << "seed " << seed << " round " << round;
  }
}

}  // namespace
}  // namespace screen

// The key decoder over any bytes, for each terminal character set, any
// erase character and any map of the upper half, with waits running out
// wherever the input says. Every byte gives at most one key, and no byte
// is held over or used twice: whenever the decoder is back on plain ground
// (an ASCII byte taken outside any sequence, or a wait that ran out), a
// fresh decoder started there must give the same keys from then on. Plain
// bytes on ground decode as documented, ESC ESC gives a lone Esc, a CSI or
// SS3 sequence ends at its final byte or at its length limit with one
// extended key, a byte that cannot continue it is decoded exactly as on
// ground, and a wait gives only what its state allows.
#include <algorithm>
#include <vector>

#include "fuzz/check.h"
#include "screen/keys.h"
#include "textio/charset.h"

namespace {

using screen::KeyDecoder;

// The key a byte below 0x80, other than ESC, gives on plain ground.
int PlainKey(uint8_t byte, uint8_t erase) {
  if ((erase != 0 && byte == erase) || byte == 127) return screen::kBackspaceKey;
  if (byte == 10 || byte == 13) return screen::kEnterKey;
  return byte;
}

bool ValidKey(int key) {
  return key == screen::kNoKey || key == screen::kRefusedKey || (key >= 0 && key <= 255);
}

// Where an escape sequence stands, followed from the bytes alone.
struct SequenceTracker {
  enum { kNone, kCsi, kSs3, kLinuxKey } state = kNone;
  int kept = 0;  // bytes after the ESC
};

}  // namespace

// Input: the charset, the erase character, a seed for the upper map, a
// byte whose bits mark where waits run out, then the bytes typed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzz::InputReader in{bytes, size};
  const uint8_t choice = in.Byte();
  const auto charset = choice % 3 == 0   ? textio::DisplayCharset::kUtf8
                       : choice % 3 == 1 ? textio::DisplayCharset::kCp866
                                         : textio::DisplayCharset::kOther;
  const uint8_t erase = in.Byte();
  const uint8_t seed = in.Byte();
  int16_t upperMap[128];
  for (int i = 0; i < 128; ++i)
    upperMap[i] = static_cast<int16_t>((i * (seed | 1) + seed) % 300 - 20);
  const int16_t* map = (choice & 4) ? upperMap : nullptr;
  const uint8_t waits = in.Byte();
  std::string_view typed = in.Rest();

  KeyDecoder decoder = screen::MakeKeyDecoder(erase, charset, map);
  KeyDecoder fresh =
      screen::MakeKeyDecoder(erase, charset, map);  // restarted at every return to ground
  bool ground = true;                               // both are known to be on plain ground
  bool afterEsc = false;                            // the last byte was an ESC taken on ground
  SequenceTracker seq;
  for (size_t i = 0; i < typed.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(typed[i]);
    const int key = DecodeByte(decoder, byte);
    const int again = DecodeByte(fresh, byte);
    FUZZ_CHECK(ValidKey(key));
    FUZZ_CHECK(key == again);
    if (seq.state == SequenceTracker::kLinuxKey) {
      FUZZ_CHECK(key == screen::kExtendedKey && !WantsTimeout(decoder));
      seq.state = SequenceTracker::kNone;
    } else if (seq.state != SequenceTracker::kNone) {
      if (seq.state == SequenceTracker::kCsi && seq.kept == 1 && byte == '[') {
        FUZZ_CHECK(key == screen::kNoKey && WantsTimeout(decoder));
        seq.state = SequenceTracker::kLinuxKey;
      } else if (byte >= 0x20 && byte <= 0x3F && ++seq.kept < screen::kMaxSequence) {
        FUZZ_CHECK(key == screen::kNoKey && WantsTimeout(decoder));
      } else if (byte >= 0x20 && byte <= 0x7E) {  // a final byte, or the limit reached
        FUZZ_CHECK(key == screen::kExtendedKey && !WantsTimeout(decoder));
        seq.state = SequenceTracker::kNone;
      } else {
        // The sequence is dropped and the byte decoded on its own.
        KeyDecoder probe = screen::MakeKeyDecoder(erase, charset, map);
        FUZZ_CHECK(key == DecodeByte(probe, byte));
        FUZZ_CHECK(WantsTimeout(decoder) == WantsTimeout(probe));
        fresh = probe;
        seq.state = SequenceTracker::kNone;
        ground = true;  // the byte was taken as on ground
      }
    }
    if (afterEsc && (byte == '[' || byte == 'O')) {
      seq.state = byte == '[' ? SequenceTracker::kCsi : SequenceTracker::kSs3;
      seq.kept = 1;
    }
    FUZZ_CHECK(decoder.sequenceLength <= static_cast<size_t>(screen::kMaxSequence));
    if (ground && byte < 0x80 && byte != 27) FUZZ_CHECK(key == PlainKey(byte, erase));
    if (ground && byte == 27) FUZZ_CHECK(key == screen::kNoKey && WantsTimeout(decoder));
    if (ground && byte >= 0x80 && charset == textio::DisplayCharset::kCp866)
      FUZZ_CHECK(key == byte);
    if (afterEsc && byte == 27) FUZZ_CHECK(key == screen::kEscKey && WantsTimeout(decoder));
    if (afterEsc && (byte == '[' || byte == 'O'))
      FUZZ_CHECK(key == screen::kNoKey && WantsTimeout(decoder));
    if (afterEsc && byte < 0x80 && byte != 27 && byte != '[' && byte != 'O') {
      FUZZ_CHECK(key == screen::kExtendedKey && !WantsTimeout(decoder));  // Alt and a key
    }
    afterEsc = (ground || afterEsc) && byte == 27;

    ground = byte < 0x80 && !WantsTimeout(decoder);
    if ((waits >> (i % 8)) & 1) {
      const bool waiting = WantsTimeout(decoder);
      const int k = DecodeTimeout(decoder);
      FUZZ_CHECK(k == DecodeTimeout(fresh));
      FUZZ_CHECK(k == screen::kNoKey || k == screen::kExtendedKey || k == screen::kEscKey);
      if (!waiting) FUZZ_CHECK(k == screen::kNoKey);
      FUZZ_CHECK(!WantsTimeout(decoder));
      ground = true;
      afterEsc = false;
      seq.state = SequenceTracker::kNone;
    }
    if (ground) ResetDecoder(fresh);
  }
  return 0;
}

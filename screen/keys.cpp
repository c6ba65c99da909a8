// The key decoder as a small state machine: ground (plain bytes and UTF-8),
// after an Esc, inside a CSI or SS3 sequence, inside the Linux console's
// ESC [ [ x, and inside a UTF-8 character typed with Alt.
#include "screen/keys.h"

namespace screen {
namespace {

using textio::DisplayCharset;
using Utf8Status = textio::Utf8Decoder::Status;

constexpr uint32_t kMinusSign = 0x2212;
constexpr int kNoCp866Byte = -1;  // Cp866FromUnicode's and the upper map's "none"

int Ascii(KeyDecoder& d, uint8_t byte) {
  if (byte == 27) {
    d.state = KeyState::kEscape;
    d.sequenceLength = 0;
    return kNoKey;
  }
  if ((d.erase != 0 && byte == d.erase) || byte == 127) return kBackspaceKey;
  if (byte == 10) return kEnterKey;
  return byte;
}

// A byte from 0x80 in a single-byte charset.
int Upper(const KeyDecoder& d, uint8_t byte) {
  if (d.charset == DisplayCharset::kCp866 || d.upperMap == nullptr) return byte;
  const int cp866 = d.upperMap[byte - 0x80];
  if (cp866 == kNoCp866Byte) return kRefusedKey;
  return cp866 >= kFirstCharKey && cp866 <= 255 ? cp866 : kNoKey;
}

// An abandoned partial character gives no key; the byte that ended it is in r.
int FromUtf8(KeyDecoder& d, textio::Utf8Decoder::Result r) {
  if (r.status != Utf8Status::kCodePoint) return kNoKey;
  if (r.codePoint < 0x80) return Ascii(d, static_cast<uint8_t>(r.codePoint));
  if (r.codePoint == kMinusSign) return '-';
  const int cp866 = textio::Cp866FromUnicode(r.codePoint);
  if (cp866 == kNoCp866Byte) return kRefusedKey;
  return cp866 >= kFirstCharKey ? cp866 : kNoKey;
}

int Ground(KeyDecoder& d, uint8_t byte) {
  if (d.charset == DisplayCharset::kUtf8) return FromUtf8(d, textio::PushUtf8(d.utf8, byte));
  if (byte < 0x80) return Ascii(d, byte);
  return Upper(d, byte);
}

void Keep(KeyDecoder& d, uint8_t byte) {
  if (d.sequenceLength < kMaxSequence) d.sequence[d.sequenceLength++] = byte;
}

int EndSequence(KeyDecoder& d) {
  d.state = KeyState::kGround;
  return kExtendedKey;
}

int AfterEscape(KeyDecoder& d, uint8_t byte) {
  if (byte == 27) {
    d.sequenceLength = 0;
    return kEscKey;  // the first Esc stood alone; the second one waits
  }
  Keep(d, byte);
  if (byte == '[') {
    d.state = KeyState::kCsi;
    return kNoKey;
  }
  if (byte == 'O') {
    d.state = KeyState::kSs3;
    return kNoKey;
  }
  if (d.charset == DisplayCharset::kUtf8 && byte >= 0x80 &&
      textio::PushUtf8(d.utf8, byte).status == Utf8Status::kNeedMore) {
    d.state = KeyState::kAltUtf8;
    return kNoKey;
  }
  return EndSequence(d);
}

int InSequence(KeyDecoder& d, uint8_t byte) {
  if (d.state == KeyState::kCsi && d.sequenceLength == 1 && byte == '[') {
    Keep(d, byte);
    d.state = KeyState::kLinuxKey;
    return kNoKey;
  }
  if (byte >= 0x20 && byte <= 0x3F) {
    Keep(d, byte);
    return d.sequenceLength == kMaxSequence ? EndSequence(d) : kNoKey;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    Keep(d, byte);
    return EndSequence(d);
  }
  d.state = KeyState::kGround;  // the sequence is dropped; the byte stands alone
  return Ground(d, byte);
}

int AltUtf8(KeyDecoder& d, uint8_t byte) {
  const textio::Utf8Decoder::Result r = textio::PushUtf8(d.utf8, byte);
  if (r.abandoned) {
    d.state = KeyState::kGround;
    return FromUtf8(d, r);
  }
  Keep(d, byte);
  return r.status == Utf8Status::kNeedMore ? kNoKey : EndSequence(d);
}

}  // namespace

KeyDecoder MakeKeyDecoder(uint8_t eraseChar, DisplayCharset charset, const int16_t* upperMap) {
  KeyDecoder d;
  d.erase = eraseChar;
  d.charset = charset;
  d.upperMap = upperMap;
  return d;
}

int DecodeByte(KeyDecoder& d, uint8_t byte) {
  switch (d.state) {
    case KeyState::kGround: return Ground(d, byte);
    case KeyState::kEscape: return AfterEscape(d, byte);
    case KeyState::kCsi:
    case KeyState::kSs3: return InSequence(d, byte);
    case KeyState::kLinuxKey: Keep(d, byte); return EndSequence(d);
    case KeyState::kAltUtf8: return AltUtf8(d, byte);
  }
  return kNoKey;
}

int DecodeTimeout(KeyDecoder& d) {
  switch (d.state) {
    case KeyState::kGround: textio::FlushUtf8(d.utf8); return kNoKey;
    case KeyState::kEscape: d.state = KeyState::kGround; return kEscKey;
    default: textio::FlushUtf8(d.utf8); return EndSequence(d);
  }
}

void ResetDecoder(KeyDecoder& d) {
  d.state = KeyState::kGround;
  textio::FlushUtf8(d.utf8);
  d.sequenceLength = 0;
}

}  // namespace screen

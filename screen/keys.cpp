// The key decoder as a small state machine: ground (plain bytes and UTF-8),
// after an Esc, inside a CSI or SS3 sequence, inside the Linux console's
// ESC [ [ x, and inside a UTF-8 character typed with Alt.
#include "screen/keys.h"

namespace screen {

using textio::DisplayCharset;
using Utf8Status = textio::Utf8Decoder::Status;

KeyDecoder::KeyDecoder(uint8_t eraseChar, DisplayCharset cs, const int16_t* map)
    : erase(eraseChar), charset(cs), upperMap(map) {}

int KeyDecoder::Push(uint8_t byte) {
  switch (state) {
    case State::kGround: return Ground(byte);
    case State::kEscape: return AfterEscape(byte);
    case State::kCsi:
    case State::kSs3: return InSequence(byte);
    case State::kLinuxKey: Keep(byte); return EndSequence();
    case State::kAltUtf8: return AltUtf8(byte);
  }
  return kNoKey;
}

int KeyDecoder::Timeout() {
  switch (state) {
    case State::kGround: utf8.Flush(); return kNoKey;
    case State::kEscape: state = State::kGround; return kEscKey;
    default: utf8.Flush(); return EndSequence();
  }
}

void KeyDecoder::Reset() {
  state = State::kGround;
  utf8.Flush();
  sequenceLength = 0;
}

int KeyDecoder::Ground(uint8_t byte) {
  if (charset == DisplayCharset::kUtf8) return FromUtf8(utf8.Push(byte));
  if (byte < 0x80) return Ascii(byte);
  return Upper(byte);
}

int KeyDecoder::Ascii(uint8_t byte) {
  if (byte == 27) {
    state = State::kEscape;
    sequenceLength = 0;
    return kNoKey;
  }
  if ((erase != 0 && byte == erase) || byte == 127) return kBackspaceKey;
  if (byte == 10) return kEnterKey;
  return byte;
}

// A byte from 0x80 in a single-byte charset.
int KeyDecoder::Upper(uint8_t byte) {
  if (charset == DisplayCharset::kCp866 || upperMap == nullptr) return byte;
  const int cp866 = upperMap[byte - 0x80];
  return cp866 >= 32 && cp866 <= 255 ? cp866 : kNoKey;
}

// An abandoned partial character gives no key; the byte that ended it is in r.
int KeyDecoder::FromUtf8(textio::Utf8Decoder::Result r) {
  if (r.status != Utf8Status::kCodePoint) return kNoKey;
  if (r.codePoint < 0x80) return Ascii(static_cast<uint8_t>(r.codePoint));
  const int cp866 = textio::Cp866FromUnicode(r.codePoint);
  return cp866 >= 32 ? cp866 : kNoKey;
}

int KeyDecoder::AfterEscape(uint8_t byte) {
  if (byte == 27) {
    sequenceLength = 0;
    return kEscKey;  // the first Esc stood alone; the second one waits
  }
  Keep(byte);
  if (byte == '[') {
    state = State::kCsi;
    return kNoKey;
  }
  if (byte == 'O') {
    state = State::kSs3;
    return kNoKey;
  }
  if (charset == DisplayCharset::kUtf8 && byte >= 0x80 &&
      utf8.Push(byte).status == Utf8Status::kNeedMore) {
    state = State::kAltUtf8;
    return kNoKey;
  }
  return EndSequence();
}

int KeyDecoder::InSequence(uint8_t byte) {
  if (state == State::kCsi && sequenceLength == 1 && byte == '[') {
    Keep(byte);
    state = State::kLinuxKey;
    return kNoKey;
  }
  if (byte >= 0x20 && byte <= 0x3F) {
    Keep(byte);
    return sequenceLength == kMaxSequence ? EndSequence() : kNoKey;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    Keep(byte);
    return EndSequence();
  }
  state = State::kGround;  // the sequence is dropped; the byte stands alone
  return Ground(byte);
}

int KeyDecoder::AltUtf8(uint8_t byte) {
  const textio::Utf8Decoder::Result r = utf8.Push(byte);
  if (r.abandoned) {
    state = State::kGround;
    return FromUtf8(r);
  }
  Keep(byte);
  return r.status == Utf8Status::kNeedMore ? kNoKey : EndSequence();
}

void KeyDecoder::Keep(uint8_t byte) {
  if (sequenceLength < kMaxSequence) sequence[sequenceLength++] = byte;
}

int KeyDecoder::EndSequence() {
  state = State::kGround;
  return kExtendedKey;
}

}  // namespace screen

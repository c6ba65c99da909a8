// Turns the bytes a terminal sends into the key codes of the line editor,
// one code per key: the erase character and DEL become 8, CR and LF 13, an
// escape sequence one extended key 0, a lone Esc 27, a typed character its
// code page 866 byte, and one that code page 866 lacks a code of its own,
// which the editor refuses with the bell. Pure: the caller reads the bytes
// and times the wait after an Esc.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/charset.h"

namespace screen {

constexpr int kNoKey = -1;       // the byte is consumed and gives no key (yet)
constexpr int kExtendedKey = 0;  // arrows, function keys, Alt combinations
constexpr int kBackspaceKey = 8;
constexpr int kEnterKey = 13;
constexpr int kEscKey = 27;

// The Ctrl keys the line editor acts on (Ctrl and a letter gives the
// letter's place in the alphabet), and the first code of a typed character.
constexpr int kCtrlAKey = 1;   // like Esc: remove the whole line
constexpr int kCtrlDKey = 4;   // recall one character of the previous line
constexpr int kCtrlFKey = 6;   // recall the rest of the previous line
constexpr int kCtrlSKey = 19;  // like Backspace
constexpr int kFirstCharKey = 32;
// A typed character that code page 866 lacks, one past the byte codes.
constexpr int kRefusedKey = 256;

// Bytes of one escape sequence kept after its Esc, the final byte included.
// A sequence that reaches this length without ending ends there.
constexpr int kMaxSequence = 32;

// Decoding, byte by byte:
// - ESC '[' parameter and intermediate bytes (0x20-0x3F) and a final byte
//   (0x40-0x7E) is one extended key; so is ESC 'O' with the same shape
//   (SS3: ESC O P is F1) and ESC '[' '[' x (the Linux console's F1-F5).
// - ESC and any other single byte is one extended key (Alt and a key: ESC a,
//   ESC DEL, ESC CR); ESC and a UTF-8 character likewise, when decoding UTF-8.
// - ESC ESC: the first is a lone Esc (27); the second begins anew.
// - A byte that cannot continue a sequence (a control, DEL, a byte from
//   0x80) ends it without a key and is then decoded on its own, so the Enter
//   or Esc that follows a garbled sequence is kept.
// - No byte within the wait after ESC, ESC [ or ESC O: the caller reports
//   DecodeTimeout; a lone ESC gives 27, an unfinished sequence 0.
// - The erase character (when nonzero) and DEL give 8; CR and LF give 13;
//   other bytes below 0x80 are their own codes (Ctrl keys 1-31 included).
// - UTF-8: a character gives its CP866 byte, and U+2212 MINUS SIGN (as
//   text copied from papers and spreadsheets has it) the hyphen-minus '-';
//   a character CP866 lacks gives kRefusedKey. One that maps to a control
//   byte (the display symbols U+263A ... give 1-31) and ill-formed bytes,
//   which are no character typed, give no key.
// - Another single-byte charset: a byte from 0x80 goes through `upperMap`
//   (128 entries for 0x80-0xFF: the CP866 byte, or -1 for none, which gives
//   kRefusedKey; a control byte gives no key) when given, else passes
//   unchanged. CP866 terminals pass every byte unchanged.
// Every byte gives at most one key.
enum class KeyState : uint8_t { kGround, kEscape, kCsi, kSs3, kLinuxKey, kAltUtf8 };

struct KeyDecoder {
  uint8_t erase = 0;
  textio::DisplayCharset charset = textio::DisplayCharset::kUtf8;
  const int16_t* upperMap = nullptr;
  KeyState state = KeyState::kGround;
  textio::Utf8Decoder utf8;
  // The bytes after the Esc of the last escape sequence seen (at most
  // kMaxSequence), e.g. "[24;80R" for a cursor position report.
  uint8_t sequence[kMaxSequence] = {};
  uint8_t sequenceLength = 0;
};

KeyDecoder MakeKeyDecoder(uint8_t eraseChar,
                          textio::DisplayCharset charset = textio::DisplayCharset::kUtf8,
                          const int16_t* upperMap = nullptr);

// Consumes one byte; returns a key code 0..255, kRefusedKey or kNoKey.
int DecodeByte(KeyDecoder& d, uint8_t byte);

// True while an Esc or an unfinished sequence waits: the caller waits at
// most the escape wait for the next byte and calls DecodeTimeout if none
// came. Otherwise it may block (a partial UTF-8 character just waits).
inline bool WantsTimeout(const KeyDecoder& d) { return d.state != KeyState::kGround; }

// The wait ran out: returns 27, 0 or kNoKey as above, and drops a partial
// UTF-8 character.
int DecodeTimeout(KeyDecoder& d);

// Forgets everything held, as when waiting keys are discarded.
void ResetDecoder(KeyDecoder& d);

}  // namespace screen

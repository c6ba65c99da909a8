// The locale's codeset is read with the environment's LC_CTYPE switched in
// for a moment; conversions of other sets go through iconv one character
// at a time, once a run.
#include "textio/display.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <string>

namespace textio {
namespace {

// Converts n bytes with cd into out (room: outSize); the length, or -1.
int Convert(iconv_t cd, const char* in, size_t n, char* out, size_t outSize) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
  char* inPtr = const_cast<char*>(in);
  char* outPtr = out;
  size_t inLeft = n;
  size_t outLeft = outSize;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return -1;
  if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return -1;
  return static_cast<int>(outSize - outLeft);
}

bool HasControl(const char* text, int n) {
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c == 127) return true;
  }
  return false;
}

void ConvertGlyphs(GlyphTable& t, const char* codeset) {
  BuildUtf8Glyphs(t);
  iconv_t cd = iconv_open(codeset, "UTF-8");
  for (int b = 0; b < 256; ++b) {
    char out[sizeof t.text[0]];
    const int n = cd == reinterpret_cast<iconv_t>(-1)
                      ? -1
                      : Convert(cd, t.text[b], t.length[b], out, sizeof out);
    if (n > 0 && !HasControl(out, n)) {
      std::memcpy(t.text[b], out, static_cast<size_t>(n));
      t.length[b] = static_cast<uint8_t>(n);
      t.oneColumn[b] = n == 1;  // a multi-byte set may show it two columns wide
    } else {
      t.text[b][0] = '?';
      t.length[b] = 1;
      t.oneColumn[b] = true;
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

void ConvertKeys(int16_t keyMap[128], const char* codeset) {
  iconv_t cd = iconv_open("UTF-8", codeset);
  for (int i = 0; i < 128; ++i) {
    keyMap[i] = -1;
    if (cd == reinterpret_cast<iconv_t>(-1)) continue;
    const char in = static_cast<char>(0x80 + i);
    char out[8];
    const int n = Convert(cd, &in, 1, out, sizeof out);
    Utf8Decoder decoder;
    for (int k = 0; k < n; ++k) {
      const Utf8Decoder::Result r = PushUtf8(decoder, static_cast<uint8_t>(out[k]));
      if (r.status == Utf8Decoder::Status::kCodePoint && k == n - 1) {
        keyMap[i] = static_cast<int16_t>(Cp866FromUnicode(r.codePoint));
      }
    }
  }
  if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

}  // namespace

void LoadDisplay(Display& d) {
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  setlocale(LC_CTYPE, "");  // an invalid locale in the environment leaves "C"
  const std::string codeset = nl_langinfo(CODESET);
  setlocale(LC_CTYPE, saved.c_str());
  d.charset = DisplayCharsetFromCodeset(codeset.c_str());
  switch (d.charset) {
    case DisplayCharset::kUtf8: BuildUtf8Glyphs(d.glyphs); break;
    case DisplayCharset::kCp866: BuildCp866Glyphs(d.glyphs); break;
    case DisplayCharset::kOther:
      ConvertGlyphs(d.glyphs, codeset.c_str());
      ConvertKeys(d.keyMap, codeset.c_str());
      break;
  }
}

const Display& TerminalDisplay() {
  static Display display;
  static bool loaded = false;
  if (!loaded) {
    LoadDisplay(display);
    loaded = true;
  }
  return display;
}

}  // namespace textio

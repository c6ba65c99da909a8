// The texts shared by the table, the notes and the chart (see text.h).
#include "tools/expreport/text.h"

namespace expreport {

// A limit equal to the length shows the whole input without dots. The limit counts input bytes, so
// escapes can make the result up to four times as long, plus quotes and dots.
std::string QuotedText(const std::string& bytes, size_t limit) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
    // Unsigned, since a negative char would index outside kHex below.
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c >= 32 && c < 127) {
          out += static_cast<char>(c);
        } else {
          // Byte 0xEF gives digits 14 and 15, so \xEF.
          out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        }
    }
  }
  return out + (bytes.size() > limit ? "...\"" : "\"");
}

// Bytes from 128 up pass, so a UTF-8 name stays readable; one control byte turns all of its
// non-ASCII bytes into \xHH.
std::string ShownName(const std::string& name) {
  for (char c : name) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) return QuotedText(name, name.size());
  }
  return name;
}

std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  // A quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Characters, not bytes: UTF-8 continuation bytes take no column.
size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (unsigned char c : text) width += (c & 0xC0) != 0x80;
  return width;
}

std::string PadLeft(const std::string& text, size_t width) {
  const size_t w = DisplayWidth(text);
  // The test keeps the unsigned difference from wrapping; wider text comes back uncut.
  return std::string(w < width ? width - w : 0, ' ') + text;
}

std::string Plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Words of `text` in lines of at most kWidth columns, the first line
// indented by `first` blanks, the others by `rest`.
std::string Wrapped(const std::string& text, size_t first, size_t rest) {
  std::string out;
  std::string line(first, ' ');
  size_t indent = first;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find(' ', start);
    if (stop == std::string::npos) stop = text.size();
    const std::string word = text.substr(start, stop - start);
    start = stop + 1;
    // A line of 70 columns takes a word of 9 (70 + 1 + 9 = 80) but not one of 10. A word too wide
    // for any line is never split.
    if (DisplayWidth(line) > indent && DisplayWidth(line) + 1 + DisplayWidth(word) > kWidth) {
      out += line + "\n";
      indent = rest;
      line = std::string(rest, ' ');
    }
    if (DisplayWidth(line) > indent) line += " ";
    line += word;
  }
  return out + line + "\n";
}

}  // namespace expreport

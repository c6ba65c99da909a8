// The texts that name the chart (see chart_names.h).
#include "tools/expreport/chart_names.h"

#include <cstdint>
#include <vector>

namespace expreport {

namespace {

// --- A name as the chart shows it ---

// One character of a shown name, or one escaped byte, and its columns.
struct Piece {
  std::string text;
  size_t columns;
};

const char kEllipsis[] = "\xE2\x80\xA6";  // …

// The code point of the UTF-8 sequence at text[at] and its length; 0 when
// no valid sequence (shortest form, no surrogate, at most U+10FFFF)
// starts there.
size_t Utf8At(const std::string& text, size_t at, uint32_t* code) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  size_t length;
  uint32_t lowest;
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, lowest = 0x80, *code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, lowest = 0x800, *code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, lowest = 0x10000, *code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    *code = *code << 6 | (next & 0x3F);
  }
  if (*code < lowest || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) return 0;
  return length;
}

// Characters that do something rather than show: C0, DEL, C1, the
// bidirectional controls (which would turn the name around), and the two
// code points that XML does not take.
bool IsControl(uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFFFE || c == 0xFFFF;
}

// The columns of a character on a terminal or in a proportional font's
// rough measure: 0 for combining marks and zero-width characters, 2 for
// the wide East Asian characters and emoji, 1 for the rest.
size_t Columns(uint32_t c) {
  struct Range {
    uint32_t first, last;
  };
  static const Range kZero[] = {{0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
                                {0x200B, 0x200D}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
                                {0xFE20, 0xFE2F}};
  static const Range kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},  {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},  {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
  for (const Range& r : kZero) {
    if (c >= r.first && c <= r.last) return 0;
  }
  for (const Range& r : kWide) {
    if (c >= r.first && c <= r.last) return 2;
  }
  return 1;
}

void AddEscaped(unsigned char byte, std::vector<Piece>* pieces) {
  static const char kHex[] = "0123456789ABCDEF";
  pieces->push_back({std::string("\\x") + kHex[byte >> 4] + kHex[byte & 15], 4});
}

// `bytes` as shown: its characters as they are, the others escaped.
std::vector<Piece> ShownPieces(const std::string& bytes) {
  std::vector<Piece> pieces;
  for (size_t at = 0; at < bytes.size();) {
    uint32_t code = 0;
    const size_t length = Utf8At(bytes, at, &code);
    if (length == 0) {
      AddEscaped(static_cast<unsigned char>(bytes[at++]), &pieces);
    } else if (IsControl(code)) {
      for (size_t i = 0; i < length; ++i) {
        AddEscaped(static_cast<unsigned char>(bytes[at++]), &pieces);
      }
    } else {
      pieces.push_back({bytes.substr(at, length), Columns(code)});
      at += length;
    }
  }
  return pieces;
}

std::string Joined(const std::vector<Piece>& pieces, size_t from) {
  std::string out;
  for (size_t i = from; i < pieces.size(); ++i) out += pieces[i].text;
  return out;
}

std::string XmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string ChartFolderText(const std::string& folder) {
  const std::vector<Piece> pieces = ShownPieces(folder);
  size_t columns = 0;
  for (const Piece& p : pieces) columns += p.columns;
  if (columns <= kChartFolderColumns) return Joined(pieces, 0);
  // The longest end that fits behind the ellipsis...
  const size_t room = kChartFolderColumns - 1;
  size_t from = pieces.size(), taken = 0;
  while (from > 0 && taken + pieces[from - 1].columns <= room) taken += pieces[--from].columns;
  // ...from the first whole folder in it, if any...
  for (size_t i = from; i + 1 < pieces.size(); ++i) {
    if (pieces[i].text == "/" && pieces[i + 1].text != "/") {
      from = i;
      break;
    }
  }
  // ...and no combining mark on the ellipsis.
  while (from < pieces.size() && pieces[from].columns == 0) ++from;
  return kEllipsis + Joined(pieces, from);
}

std::string ChartName(const std::string& folder) {
  return "expreport: mean count per case, " + ChartFolderText(folder);
}

std::string RetitleSvg(const std::string& svg, const std::string& title) {
  const size_t start = svg.find("<svg");
  const size_t end = start == std::string::npos ? start : svg.find('>', start);
  if (end == std::string::npos) return svg;
  const std::string element = "<title>" + XmlText(Joined(ShownPieces(title), 0)) + "</title>";
  const size_t first = svg.find_first_not_of(" \t\r\n", end + 1);
  if (first != std::string::npos && svg.compare(first, 7, "<title>") == 0) {
    const size_t close = svg.find("</title>", first);
    if (close != std::string::npos) {
      return svg.substr(0, first) + element + svg.substr(close + 8);
    }
  }
  return svg.substr(0, end + 1) + "\n" + element + svg.substr(end + 1);
}

// Inside a gnuplot string in single quotes only the quote means something
// (doubled, it stands for itself).
std::string ChartGnuplotText(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out;
}

}  // namespace expreport

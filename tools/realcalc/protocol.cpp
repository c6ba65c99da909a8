// Commands of realcalc: a word, then operands separated by blanks. A Real
// operand is "#" and twelve hexadecimal digits of the stored form; an
// integer operand is decimal digits with an optional sign. Every fault of
// a command is an "error: ..." answer, never a stop.
#include "tools/realcalc/protocol.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "real/int16.h"
#include "real/real.h"
#include "textio/convert.h"

namespace realcalc {

const char kHelp[] =
    "usage: realcalc < commands\n"
    "Reads one command a line from standard input and answers each on one line.\n"
    "Real operands: #EEllllllllhh (the six stored bytes in hex) or a decimal number.\n"
    "Integer operands: decimal digits with an optional sign.\n"
    "  add X Y | sub X Y | mul X Y | div X Y   Real result, overflow or zerodivide\n"
    "  cmp X Y                                 <, = or >\n"
    "  abs X                                   magnitude\n"
    "  int N                                   Real of the 32-bit integer N\n"
    "  int16 N                                 low 16 bits of N as a signed value\n"
    "  times10 X                               X times ten, or overflow\n"
    "  pow10 K                                 the power of ten used for 10^K, K 0..38\n"
    "  scale X K                               X scaled by 10^K, or fail\n"
    "  parse TEXT                              Real and error position of the text\n"
    "  parseint TEXT                           32-bit value and error position\n"
    "  fixed X W D                             [the text of X in fixed form]\n"
    "  sci X W                                 [the text of X in exponent form]\n"
    "A Real answer is # and twelve hex digits, a blank and the value in decimal.\n"
    "realcalc --version prints the version.\n";

namespace {

using real::Fault;
using real::Real;
using real::Result;

// Splits at runs of blanks and tabs.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A word of the input as an error reason repeats it: printable ASCII as it
// is, every other byte (controls, DEL, 128 and up) and the backslash
// escaped (\xHH, \\), and a word longer than kShownBytes cut behind them
// with its length, so that an answer is one short line of plain text.
constexpr size_t kShownBytes = 40;

std::string Shown(std::string_view word) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < word.size() && i < kShownBytes; ++i) {
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += static_cast<char>(byte);
    }
  }
  if (word.size() > kShownBytes) out += "... (" + std::to_string(word.size()) + " bytes)";
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<Real> ParseRealOperand(std::string_view word, std::string* why) {
  if (word.empty() || word[0] != '#') {
    if (word.size() > 255) {
      *why = "a decimal operand is at most 255 bytes";
      return std::nullopt;
    }
    textio::RealParse p = textio::ParseReal(word);
    if (p.errorPos != 0) {
      *why = p.outOfRange
                 ? "out of the Reals' range (magnitudes up to about 1.7E+38): " + Shown(word)
                 : "not a number at position " + std::to_string(p.errorPos) + ": " + Shown(word);
      return std::nullopt;
    }
    return p.value;
  }
  if (word.size() != 13) {
    *why = "a Real operand is # and 12 hex digits: " + Shown(word);
    return std::nullopt;
  }
  uint8_t bytes[6];
  for (int i = 0; i < 6; ++i) {
    int hi = HexValue(word[1 + 2 * i]);
    int lo = HexValue(word[2 + 2 * i]);
    if (hi < 0 || lo < 0) {
      *why = "not a hex digit in " + Shown(word);
      return std::nullopt;
    }
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return real::DecodeReal(bytes);
}

// A decimal integer with an optional sign, within [lo, hi].
std::optional<int64_t> ParseIntOperand(std::string_view word, int64_t lo, int64_t hi,
                                       std::string* why) {
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (i == word.size()) {
    *why = "not an integer: " + Shown(word);
    return std::nullopt;
  }
  int64_t v = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') {
      *why = "not an integer: " + Shown(word);
      return std::nullopt;
    }
    v = 10 * v + (word[i] - '0');
    if (v > (int64_t{1} << 40)) break;  // far out of every range; stop growing
  }
  if (negative) v = -v;
  if (v < lo || v > hi) {
    *why = "out of range " + std::to_string(lo) + ".." + std::to_string(hi) + ": " + Shown(word);
    return std::nullopt;
  }
  return v;
}

std::string RealAnswer(Real z) {
  char decimal[40];
  std::snprintf(decimal, sizeof decimal, "%.17g", real::RealToDouble(z));
  return real::RealHex(z) + " " + decimal;
}

std::string ResultAnswer(Result r) {
  switch (r.fault) {
    case Fault::kNone: return RealAnswer(r.value);
    case Fault::kOverflow: return "overflow";
    case Fault::kZeroDivide: return "zerodivide";
    case Fault::kRange: return "fail";
  }
  return "fail";
}

std::string Error(const std::string& reason) { return "error: " + reason; }

const char* OrderText(real::Order order) {
  switch (order) {
    case real::Order::kLess: return "<";
    case real::Order::kEqual: return "=";
    case real::Order::kGreater: return ">";
  }
  return "?";
}

// "[" + the bytes the writer puts out: blanks up to the width, then the text.
std::string Bracketed(const textio::NumberText& text, int64_t width) {
  std::string out = "[";
  if (width > text.length) out.append(static_cast<size_t>(width - text.length), ' ');
  out.append(text.view());
  return out + "]";
}

// What a command is given: its Real operands parsed, its integer operands
// as words (each command parses them in its own range), and for the text
// commands the rest of the line after the one blank behind the word.
struct Operands {
  std::vector<Real> x;
  std::vector<std::string_view> integers;
  std::string_view text;
};

// Parses integer operand i within [lo, hi]; on failure *answer is the error.
std::optional<int64_t> IntegerOperand(const Operands& o, size_t i, int64_t lo, int64_t hi,
                                      std::string* answer) {
  std::string why;
  std::optional<int64_t> v = ParseIntOperand(o.integers[i], lo, hi, &why);
  if (!v) *answer = Error(why);
  return v;
}

std::string Add(const Operands& o) { return ResultAnswer(real::RealAdd(o.x[0], o.x[1])); }
std::string Sub(const Operands& o) { return ResultAnswer(real::RealSubtract(o.x[0], o.x[1])); }
std::string Mul(const Operands& o) { return ResultAnswer(real::RealMultiply(o.x[0], o.x[1])); }
std::string Div(const Operands& o) { return ResultAnswer(real::RealDivide(o.x[0], o.x[1])); }
std::string Cmp(const Operands& o) { return OrderText(real::RealCompare(o.x[0], o.x[1])); }
std::string Abs(const Operands& o) { return RealAnswer(real::RealMagnitude(o.x[0])); }
std::string Times10(const Operands& o) { return ResultAnswer(real::RealTimesTen(o.x[0])); }

std::string Int(const Operands& o) {
  std::string answer;
  auto n = IntegerOperand(o, 0, INT32_MIN, INT32_MAX, &answer);
  return n ? RealAnswer(real::RealFromInteger(static_cast<int32_t>(*n))) : answer;
}

std::string Int16(const Operands& o) {
  std::string answer;
  auto n = IntegerOperand(o, 0, INT32_MIN, INT32_MAX, &answer);
  return n ? std::to_string(real::Wrap16(static_cast<int32_t>(*n))) : answer;
}

std::string Pow10(const Operands& o) {
  std::string answer;
  auto k = IntegerOperand(o, 0, 0, 38, &answer);
  return k ? RealAnswer(real::PowerOfTen(static_cast<int>(*k))) : answer;
}

// Any 32-bit K; those outside the table's reach fail.
std::string Scale(const Operands& o) {
  std::string answer;
  auto k = IntegerOperand(o, 0, INT32_MIN, INT32_MAX, &answer);
  if (!k) return answer;
  Result r = real::ScaleByPowerOfTen(o.x[0], static_cast<int>(*k));
  return r.fault == Fault::kNone ? RealAnswer(r.value) : "fail";
}

std::string Fixed(const Operands& o) {
  std::string answer;
  auto width = IntegerOperand(o, 0, INT16_MIN, INT16_MAX, &answer);
  if (!width) return answer;
  auto decimals = IntegerOperand(o, 1, INT16_MIN, INT16_MAX, &answer);
  if (!decimals) return answer;
  return Bracketed(textio::FixedText(o.x[0], static_cast<int>(*decimals)), *width);
}

std::string Sci(const Operands& o) {
  std::string answer;
  auto width = IntegerOperand(o, 0, INT16_MIN, INT16_MAX, &answer);
  if (!width) return answer;
  return Bracketed(textio::ScientificText(o.x[0], static_cast<int>(*width)), *width);
}

std::string ParseText(const Operands& o) {
  textio::RealParse p = textio::ParseReal(o.text);
  return real::RealHex(p.value) + " " + std::to_string(p.errorPos);
}

std::string ParseIntText(const Operands& o) {
  textio::IntegerParse p = textio::ParseInteger(o.text);
  return std::to_string(p.value) + " " + std::to_string(p.errorPos);
}

// Every command: its name, its operands (Reals first, then integers; a
// text command takes the rest of its line instead) and what answers it.
struct Command {
  const char* name;
  int reals;
  int integers;
  bool text;
  std::string (*run)(const Operands& o);
};

constexpr Command kCommands[] = {
    {"add", 2, 0, false, Add},
    {"sub", 2, 0, false, Sub},
    {"mul", 2, 0, false, Mul},
    {"div", 2, 0, false, Div},
    {"cmp", 2, 0, false, Cmp},
    {"abs", 1, 0, false, Abs},
    {"times10", 1, 0, false, Times10},
    {"int", 0, 1, false, Int},
    {"int16", 0, 1, false, Int16},
    {"pow10", 0, 1, false, Pow10},
    {"scale", 1, 1, false, Scale},
    {"fixed", 1, 2, false, Fixed},
    {"sci", 1, 1, false, Sci},
    {"parse", 0, 0, true, ParseText},
    {"parseint", 0, 0, true, ParseIntText},
};

const Command* FindCommand(std::string_view name) {
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

// A text command's answer; nothing when the line's first word names none.
std::optional<std::string> TextCommand(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  size_t end = start;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
  const Command* command = FindCommand(line.substr(start, end - start));
  if (!command || !command->text) return std::nullopt;
  Operands o;
  o.text = end < line.size() ? line.substr(end + 1) : std::string_view();
  if (o.text.size() > 255) return Error("the text is at most 255 bytes");
  return command->run(o);
}

std::string Dispatch(const std::vector<std::string_view>& words) {
  std::string_view name = words[0];
  const Command* command = FindCommand(name);
  if (!command) return Error("unknown command: " + Shown(name));
  int given = static_cast<int>(words.size()) - 1;
  if (given != command->reals + command->integers) {
    const int wanted = command->reals + command->integers;
    return Error(std::string(name) + " takes " + std::to_string(wanted) +
                 (wanted == 1 ? " operand, given " : " operands, given ") + std::to_string(given));
  }
  Operands o;
  for (int i = 0; i < command->reals; ++i) {
    std::string why;
    auto x = ParseRealOperand(words[1 + i], &why);
    if (!x) return Error(why);
    o.x.push_back(*x);
  }
  o.integers.assign(words.begin() + 1 + command->reals, words.end());
  return command->run(o);
}

}  // namespace

std::string Answer(std::string_view line) {
  if (auto answer = TextCommand(line)) return *answer;
  std::vector<std::string_view> words = Words(line);
  if (words.empty()) return "";
  return Dispatch(words);
}

}  // namespace realcalc

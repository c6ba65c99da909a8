// Commands of realcalc: a word, then operands separated by blanks. A Real
// operand is "#" and twelve hexadecimal digits of the stored form; an
// integer operand is decimal digits with an optional sign. Every fault of
// a command is an "error: ..." answer, never a stop.
#include "tools/realcalc/protocol.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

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
      *why = "not a number at position " + std::to_string(p.errorPos) + ": " + std::string(word);
      return std::nullopt;
    }
    return p.value;
  }
  if (word.size() != 13) {
    *why = "a Real operand is # and 12 hex digits: " + std::string(word);
    return std::nullopt;
  }
  uint8_t bytes[6];
  for (int i = 0; i < 6; ++i) {
    int hi = HexValue(word[1 + 2 * i]);
    int lo = HexValue(word[2 + 2 * i]);
    if (hi < 0 || lo < 0) {
      *why = "not a hex digit in " + std::string(word);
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
    *why = "not an integer: " + std::string(word);
    return std::nullopt;
  }
  int64_t v = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') {
      *why = "not an integer: " + std::string(word);
      return std::nullopt;
    }
    v = 10 * v + (word[i] - '0');
    if (v > (int64_t{1} << 40)) break;  // far out of every range; stop growing
  }
  if (negative) v = -v;
  if (v < lo || v > hi) {
    *why = "out of range " + std::to_string(lo) + ".." + std::to_string(hi) + ": " +
           std::string(word);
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

// Commands whose operands are all Reals, by name and arity.
std::string RealCommand(std::string_view name, const std::vector<Real>& x) {
  if (name == "add") return ResultAnswer(real::RealAdd(x[0], x[1]));
  if (name == "sub") return ResultAnswer(real::RealSubtract(x[0], x[1]));
  if (name == "mul") return ResultAnswer(real::RealMultiply(x[0], x[1]));
  if (name == "div") return ResultAnswer(real::RealDivide(x[0], x[1]));
  if (name == "cmp") return OrderText(real::RealCompare(x[0], x[1]));
  if (name == "abs") return RealAnswer(real::RealMagnitude(x[0]));
  return ResultAnswer(real::RealTimesTen(x[0]));  // times10
}

struct Shape {
  const char* name;
  int reals;     // Real operands first
  int integers;  // then integer operands
};

constexpr Shape kShapes[] = {
    {"add", 2, 0}, {"sub", 2, 0},   {"mul", 2, 0},     {"div", 2, 0},   {"cmp", 2, 0},
    {"abs", 1, 0}, {"times10", 1, 0}, {"int", 0, 1},   {"int16", 0, 1}, {"pow10", 0, 1},
    {"scale", 1, 1}, {"fixed", 1, 2}, {"sci", 1, 1},
};

const Shape* FindShape(std::string_view name) {
  for (const Shape& shape : kShapes) {
    if (name == shape.name) return &shape;
  }
  return nullptr;
}

std::string IntegerCommand(std::string_view name, Real x, std::string_view word) {
  std::string why;
  if (name == "int") {
    auto n = ParseIntOperand(word, INT32_MIN, INT32_MAX, &why);
    if (!n) return Error(why);
    return RealAnswer(real::RealFromInteger(static_cast<int32_t>(*n)));
  }
  if (name == "int16") {
    auto n = ParseIntOperand(word, INT32_MIN, INT32_MAX, &why);
    if (!n) return Error(why);
    return std::to_string(static_cast<int16_t>(static_cast<uint16_t>(*n & 0xFFFF)));
  }
  if (name == "pow10") {
    auto k = ParseIntOperand(word, 0, 38, &why);
    if (!k) return Error(why);
    return RealAnswer(real::PowerOfTen(static_cast<int>(*k)));
  }
  // scale: any 32-bit K; those outside the table's reach fail.
  auto k = ParseIntOperand(word, INT32_MIN, INT32_MAX, &why);
  if (!k) return Error(why);
  Result r = real::ScaleByPowerOfTen(x, static_cast<int>(*k));
  return r.fault == Fault::kNone ? RealAnswer(r.value) : "fail";
}

// "[" + the bytes the writer puts out: blanks up to the width, then the text.
std::string Bracketed(const textio::NumberText& text, int64_t width) {
  std::string out = "[";
  if (width > text.length) out.append(static_cast<size_t>(width - text.length), ' ');
  out.append(text.view());
  return out + "]";
}

std::string FormatCommand(std::string_view name, Real x,
                          const std::vector<std::string_view>& words) {
  std::string why;
  auto width = ParseIntOperand(words[2], INT16_MIN, INT16_MAX, &why);
  if (!width) return Error(why);
  if (name == "sci") return Bracketed(textio::ScientificText(x, static_cast<int>(*width)), *width);
  auto decimals = ParseIntOperand(words[3], INT16_MIN, INT16_MAX, &why);
  if (!decimals) return Error(why);
  return Bracketed(textio::FixedText(x, static_cast<int>(*decimals)), *width);
}

// parse and parseint take the rest of the line after the one blank behind
// the word, blanks kept.
std::optional<std::string> TextCommand(std::string_view line) {
  size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
  size_t end = start;
  while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
  std::string_view name = line.substr(start, end - start);
  if (name != "parse" && name != "parseint") return std::nullopt;
  std::string_view text = end < line.size() ? line.substr(end + 1) : std::string_view();
  if (text.size() > 255) return Error("the text is at most 255 bytes");
  if (name == "parseint") {
    textio::IntegerParse p = textio::ParseInteger(text);
    return std::to_string(p.value) + " " + std::to_string(p.errorPos);
  }
  textio::RealParse p = textio::ParseReal(text);
  return real::RealHex(p.value) + " " + std::to_string(p.errorPos);
}

std::string Dispatch(const std::vector<std::string_view>& words) {
  std::string_view name = words[0];
  const Shape* shape = FindShape(name);
  if (!shape) return Error("unknown command: " + std::string(name));
  int given = static_cast<int>(words.size()) - 1;
  if (given != shape->reals + shape->integers) {
    return Error(std::string(name) + " takes " + std::to_string(shape->reals + shape->integers) +
                 " operand(s), given " + std::to_string(given));
  }
  std::vector<Real> reals;
  for (int i = 0; i < shape->reals; ++i) {
    std::string why;
    auto x = ParseRealOperand(words[1 + i], &why);
    if (!x) return Error(why);
    reals.push_back(*x);
  }
  if (name == "fixed" || name == "sci") return FormatCommand(name, reals[0], words);
  if (shape->integers == 0) return RealCommand(name, reals);
  return IntegerCommand(name, reals.empty() ? Real{} : reals[0], words.back());
}

}  // namespace

std::string Answer(std::string_view line) {
  if (auto answer = TextCommand(line)) return *answer;
  std::vector<std::string_view> words = Words(line);
  if (words.empty()) return "";
  return Dispatch(words);
}

}  // namespace realcalc

// gentests, the pure part: xoshiro256** seeded by SplitMix64, Lemire's
// unbiased draw, the command-line options, and the file text written block by
// block into a caller's sink. See generator.h for the exact definitions.
#include "tools/gentests/generator.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

#include "tools/common/arguments.h"

namespace gentests {

namespace {

// k must be 1..63, since a shift by 64 is undefined.
std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Decimal digits only, no sign, no blanks; nothing if empty or above `max`.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before the multiplication, so value never overflows. With max 32767 and value 3276,
    // digit 7 passes (32760 / 10 = 3276) and digit 8 is refused (32759 / 10 = 3275). max must be
    // at least 9, or max - digit could wrap.
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// An optional minus sign and decimal digits, within kLowestValue..kHighestValue.
std::optional<int> ParseValue(std::string_view text) {
  // The negative side reaches one further, to 32768. A lone "-" leaves empty text, which
  // ParseUnsigned refuses; "-0" gives 0.
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::uint64_t limit = negative ? std::uint64_t{32768} : std::uint64_t{32767};
  const std::optional<std::uint64_t> magnitude = ParseUnsigned(text, limit);
  if (!magnitude) return std::nullopt;
  return negative ? -static_cast<int>(*magnitude) : static_cast<int>(*magnitude);
}

enum OptionId { kCases, kMin, kMax, kSeed, kForce, kHelp, kVersion };

// The first flag is true for the options whose text ApplyOption parses. --help and -h share one
// id.
constexpr tools::OptionRule kOptionRules[] = {
    {"--cases", kCases, true, false},  {"--min", kMin, true, false},
    {"--max", kMax, true, false},      {"--seed", kSeed, true, false},
    {"--force", kForce, false, false}, {"--help", kHelp, false, true},
    {"-h", kHelp, false, true},        {"--version", kVersion, false, true},
};

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Stores one option's value (or sets a flag); the error text if the value
// is bad.
std::string ApplyOption(int id, std::string_view name, std::string_view text, void* context) {
  // The context is the Options object that ParseArguments hands to WalkArguments.
  Options& options = *static_cast<Options*>(context);
  switch (id) {
    case kCases:
      if (const auto cases = ParseUnsigned(text, kMaxCases)) {
        options.cases = *cases;
        return "";
      }
      return std::string(name) + " wants a whole number 0.." + std::to_string(kMaxCases) +
             ", not " + Quoted(text);
    // The two ends are not compared here, since the other may still follow; ParseArguments does
    // that after the walk.
    case kMin:
    case kMax:
      if (const auto value = ParseValue(text)) {
        (id == kMin ? options.low : options.high) = *value;
        return "";
      }
      return std::string(name) + " wants a whole number -32768..32767, not " + Quoted(text);
    case kSeed:
      if (const auto seed = ParseUnsigned(text, std::numeric_limits<std::uint64_t>::max())) {
        options.seed = *seed;
        return "";
      }
      return std::string(name) + " wants a whole number 0..18446744073709551615, not " +
             Quoted(text);
    case kForce: options.force = true; return "";
    case kHelp: options.help = true; return "";
    case kVersion: options.version = true; return "";
  }
  return "";
}

}  // namespace

// Only the sum is kept in state; the mixing works on a copy. Each step is invertible, so different
// states give different results.
std::uint64_t SplitMix64Next(std::uint64_t& state) {
  state += 0x9E3779B97F4A7C15u;
  std::uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// seed is a copy, so the caller's value stays. The words come from successive, different states
// and so differ; at most one is 0, and the all-zero state, which the generator could never leave,
// cannot arise for any seed.
Generator SeedGenerator(std::uint64_t seed) {
  Generator gen;
  for (std::uint64_t& word : gen.s) word = SplitMix64Next(seed);
  return gen;
}

std::uint64_t NextRandom(Generator& gen) {
  std::uint64_t* s = gen.s;
  // The result and t both need s[1] from before the update. The order of the XOR steps below is
  // part of the algorithm: another order gives other files for the same seed.
  const std::uint64_t result = RotateLeft(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = RotateLeft(s[3], 45);
  return result;
}

// Needs low <= high, otherwise span could be 0 and the remainder undefined. For 1..10, span is 10
// and threshold is 4294967296 mod 10 = 6. A span that is a power of two has threshold 0 and
// refuses no word.
UniformRange MakeRange(int low, int high) {
  UniformRange range;
  range.low = low;
  range.span = static_cast<std::uint32_t>(high - low + 1);
  // 2^32 mod span, computed in 32 bits: (2^32 - span) mod span.
  range.threshold = (0u - range.span) % range.span;
  return range;
}

std::optional<std::int32_t> AcceptWord(std::uint32_t word, const UniformRange& range) {
  // span <= 2^16, so the product fits in 48 bits.
  const std::uint64_t m = std::uint64_t{word} * range.span;
  // The high half of the product picks the value, the low half decides whether the word counts;
  // refusing the low values leaves equally many words for each result. With 1..10, word 2^31 gives
  // 5 * 2^32, low half 0, refused; word 2^31 + 1 has low half 10 and gives 1 + 5 = 6.
  if (static_cast<std::uint32_t>(m) < range.threshold) return std::nullopt;
  return range.low + static_cast<std::int32_t>(m >> 32);
}

// Takes the upper 32 bits of each random number. A refused word costs another generator step, so
// the number of steps can exceed the number of values; fewer than one word in 65536 is refused.
std::int32_t DrawValue(Generator& gen, const UniformRange& range) {
  for (;;) {
    const auto value = AcceptWord(static_cast<std::uint32_t>(NextRandom(gen) >> 32), range);
    if (value) return *value;
  }
}

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
  ParsedArguments parsed;
  Options& options = parsed.options;
  parsed.error = tools::WalkArguments(args, kOptionRules, std::size(kOptionRules), &options.dir,
                                      ApplyOption, &options);
  // Checked only after a walk without error, and not when help or version is asked for, so those
  // are answered even with a reversed range.
  if (parsed.error.empty() && !options.help && !options.version && options.low > options.high) {
    parsed.error = "--min " + std::to_string(options.low) + " is greater than --max " +
                   std::to_string(options.high);
  }
  return parsed;
}

// The ranges are plain text here: a change to the limits in ParseValue or ParseUnsigned's callers
// must be repeated in it.
const char kUsage[] =
    "usage: gentests [DIR] [--cases N] [--min A] [--max B] [--seed S] [--force]\n"
    "       gentests --help | -h | --version   (anywhere: the only answer)\n"
    "Writes the test sets t.6, t.8, ..., t.24 in DIR (default: the current\n"
    "directory; a missing DIR is created), each with N cases (default 100) of\n"
    "the file's size: one integer per line, CR LF line ends, drawn uniformly\n"
    "from A..B (default 1..10, any range within -32768..32767). The same seed\n"
    "S (default 1, any number 0..18446744073709551615) gives the same files\n"
    "everywhere. Existing files are not touched unless --force is given.\n"
    "Exit codes: 0 written, 1 a file exists (nothing written), 2 bad usage,\n"
    "3 a file or the folder could not be checked, created, written or renamed,\n"
    "or too little space.\n"
    "A warning tells when so many cases can make a 16-bit total wrap.\n"
    "At a terminal, a run longer than a second shows its progress on standard\n"
    "error: files complete, bytes written, time left; at the end, the totals.\n";

namespace {

// Appends one value and its CR LF; at most kMaxLineBytes bytes.
char* AppendLine(char* out, std::int32_t value) {
  // Two bytes are held back for CR LF. The longest value, -32768, takes 6 characters, so
  // kMaxLineBytes must be at least 8; to_chars adds no terminating zero.
  out = std::to_chars(out, out + kMaxLineBytes - 2, value).ptr;
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace

// The block size changes how the text is cut, not its bytes. A sink that returns false ends the
// writing at once. gen is left after the last value drawn, so a next file written with it
// continues the sequence.
bool WriteFileText(int size, std::uint64_t cases, const UniformRange& range, Generator& gen,
                   const BlockSink& sink, std::size_t blockSize) {
  // A smaller block would put refill before the start of the buffer.
  if (blockSize < kMaxLineBytes) blockSize = kMaxLineBytes;
  std::vector<char> block(blockSize);
  char* const begin = block.data();
  char* const refill = begin + (blockSize - kMaxLineBytes);  // past this a line may not fit
  char* out = begin;
  const std::uint64_t values = cases * static_cast<std::uint64_t>(size);
  // The draws step a local copy of the state, which stays in registers;
  // stepping `gen` itself would store it after every value, since the
  // block's bytes might alias it. `gen` takes the copy back before each
  // block goes to the sink.
  Generator draws = gen;
  for (std::uint64_t i = 0; i < values; ++i) {
    // At refill itself exactly kMaxLineBytes are left, so one more line still fits.
    if (out > refill) {
      gen = draws;
      if (!sink(begin, static_cast<std::size_t>(out - begin))) return false;
      out = begin;
    }
    out = AppendLine(out, DrawValue(draws, range));
  }
  gen = draws;
  // With no cases nothing is drawn, the sink is never called and the result is true.
  if (out != begin) return sink(begin, static_cast<std::size_t>(out - begin));
  return true;
}

namespace {

// The length of a value's line: its decimal digits, a minus sign, CR LF.
std::uint64_t LineBytes(int value) {
  std::uint64_t length = value < 0 ? 3 : 2;
  // Negated as unsigned, which is defined for every int.
  unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  // The body runs at least once, so 0 counts as one digit: 3 bytes. -32768 takes 3 + 5 = 8.
  do {
    ++length;
    magnitude /= 10;
  } while (magnitude != 0);
  return length;
}

// The values of one case of each size together: 6 + 8 + ... + 24.
std::uint64_t ValuesPerCase() {
  std::uint64_t values = 0;
  for (int n = experiment::kFirstSize; n <= experiment::kLastSize; n += experiment::kSizeStep)
    values += static_cast<std::uint64_t>(n);
  return values;
}

constexpr std::int64_t kLargestTotal = 32767;
constexpr std::int64_t kLowestTotal = -32768;

// Limits of what one case can add to a program's total.
struct CountBounds {
  std::int64_t lowest, highest;
};

// The fewest equal pairs among n values of at most s kinds: spread evenly.
std::int64_t FewestPairs(std::int64_t n, std::int64_t s) {
  // n and s must be at least 1. For 24 values of 10 kinds, each is 2 and more is 4: four kinds of
  // 3 give 12 pairs, six kinds of 2 give 6, together 18.
  const std::int64_t kinds = std::min(n, s);
  const std::int64_t each = n / kinds, more = n % kinds;  // `more` kinds hold each + 1
  return more * (each + 1) * each / 2 + (kinds - more) * each * (each - 1) / 2;
}

enum class Program { kSubrounds, kPairDiv, kPairScan };

CountBounds BoundsOf(Program program, std::int64_t n, int low, std::int64_t span) {
  switch (program) {
    case Program::kSubrounds: return {0, low >= 1 ? std::min(n, span) : n};
    case Program::kPairDiv: return {n / 2, span >= n ? n : n - 1};
    // All values equal make n * (n - 1) / 2 pairs, the lowest count: 24 - 276 = -252 for n = 24.
    // With 10 kinds the highest is 24 - 18 = 6.
    case Program::kPairScan: return {n - n * (n - 1) / 2, n - FewestPairs(n, span)};
  }
  return {0, 0};
}

// Multiplies the bounds of one case by the number of cases. safeCases is the smallest limit over
// all sizes, while firstSize is the first size that can wrap with the given count, 0 if none can.
WrapRisk Assess(Program program, std::uint64_t cases, int low, int high) {
  const std::int64_t span = std::int64_t{high} - low + 1;
  const std::int64_t count = static_cast<std::int64_t>(cases);  // at most kMaxCases
  WrapRisk risk;
  risk.safeCases = kMaxCases;
  for (int n = experiment::kFirstSize; n <= experiment::kLastSize; n += experiment::kSizeStep) {
    const CountBounds bounds = BoundsOf(program, n, low, span);
    // A highest count of 0 or less cannot pass the upper end, and 0 must not divide.
    if (bounds.highest > 0) {
      risk.safeCases = std::min<std::uint64_t>(risk.safeCases, kLargestTotal / bounds.highest);
    }
    if (bounds.lowest < 0) {
      // Both are negative, so the quotient is positive: -32768 / -252 = 130 cases.
      risk.safeCases = std::min<std::uint64_t>(risk.safeCases, kLowestTotal / bounds.lowest);
    }
    const bool wraps =
        count * bounds.highest > kLargestTotal || count * bounds.lowest < kLowestTotal;
    if (wraps && risk.firstSize == 0) risk.firstSize = n;
  }
  return risk;
}

}  // namespace

// An upper bound: lines grow longer away from 0, so the longest belongs to one end of the range.
// 100 cases of 1..10 give 100 * 150 * 4 = 60000.
std::uint64_t BytesNeeded(std::uint64_t cases, int low, int high) {
  return cases * ValuesPerCase() * std::max(LineBytes(low), LineBytes(high));
}

// The mean suits a uniform draw: lines of 1..10 take 9 * 3 + 4 = 31 bytes, 3.1 each, so 100 cases
// expect 46500. low must not exceed high.
double ExpectedBytes(std::uint64_t cases, int low, int high) {
  std::uint64_t lineBytes = 0;  // of every value of low..high once: at most 65536 * 8
  for (int value = low; value <= high; ++value) lineBytes += LineBytes(value);
  const double meanLine =
      static_cast<double>(lineBytes) / static_cast<double>(std::int64_t{high} - low + 1);
  return static_cast<double>(cases) * static_cast<double>(ValuesPerCase()) * meanLine;
}

std::string DecimalSizeText(std::uint64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + " bytes";
  static const char* const kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
  std::size_t unit = 0;
  double value = static_cast<double>(bytes) / 1000;
  // Rounded to the digits shown, a value may reach 1000 of its unit.
  while (value >= 999.5 && unit + 1 < std::size(kUnits)) {
    // 999500 bytes are 999.5 kB, which would print as 1000 kB; they become 1.0 MB.
    value /= 1000;
    ++unit;
  }
  char figure[32];
  // From 99.95 on, one decimal would show 100.0, so the decimal is dropped: 99960 bytes read 100
  // kB.
  std::snprintf(figure, sizeof figure, value < 99.95 ? "%.1f" : "%.0f", value);
  return std::string(figure) + " " + kUnits[unit];
}

std::string SizeText(std::uint64_t bytes) {
  const std::string exact = std::to_string(bytes) + " bytes";
  if (bytes < 1000) return exact;
  return exact + " (" + DecimalSizeText(bytes) + ")";
}

WrapRisks AssessWrap(std::uint64_t cases, int low, int high) {
  // Filled by position, so the order must follow the members of WrapRisks.
  return {Assess(Program::kSubrounds, cases, low, high),
          Assess(Program::kPairDiv, cases, low, high),
          Assess(Program::kPairScan, cases, low, high)};
}

std::string WrapWarning(std::uint64_t cases, int low, int high) {
  const WrapRisks risks = AssessWrap(cases, low, high);
  const std::pair<const char*, WrapRisk> programs[] = {
      {"subrounds", risks.subrounds}, {"pairdiv", risks.pairdiv}, {"pairscan", risks.pairscan}};
  std::string list;
  for (const auto& [name, risk] : programs) {
    if (risk.firstSize == 0) continue;
    if (!list.empty()) list += ", ";
    // For 4000 cases of 1..10, subrounds can reach 8 * 4000 = 32000 at size 8 but 40000 at size
    // 10. It is listed from size 10, with 32767 / 10 = 3276 safe cases.
    list += std::string(name) + " from " + experiment::TestFileNameOf(risk.firstSize).text + " (" +
            std::to_string(risk.safeCases) + " cases are safe)";
  }
  if (list.empty()) return "";
  return "warning: with " + std::to_string(cases) +
         " cases a 16-bit total can wrap, and the average shown is then wrong: " + list;
}

}  // namespace gentests

// expreport's pure part (see report.h). The figures come from the programs'
// own code: the measures of experiment/, the programs' quotient AverageOf
// (experiment/totals.h) and the fixed form FixedText that WriteFixed pads. The means and the notes
// work on exact integer totals, which never wrap.
#include "tools/expreport/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "textio/convert.h"
#include "textio/report.h"
#include "tools/common/arguments.h"

namespace expreport {

// Indexed by Measure, so the order must be that of the enum. The names also serve as table headers
// and as chart titles.
const char* const kMeasureNames[kMeasureCount] = {"subrounds", "pairhalf", "pairdiv", "pairscan"};

const char kUsage[] =
    "usage: expreport [DIR] [--csv FILE] [--svg FILE] [--uniform A..B] [--strict]\n"
    "                 [--jobs N]\n"
    "Reads the test sets t.6, t.8, ..., t.24 of DIR (default: the current\n"
    "directory) once each, as subrounds, pairhalf, pairdiv and pairscan read\n"
    "them, and prints one table: per size the number of cases, the four figures\n"
    "exactly as the programs print them (total / 100), and the true mean per case\n"
    "of each measure with its 95 % interval. A figure whose 16-bit total wrapped\n"
    "around is marked; notes say what the programs will misread in the files.\n"
    "  --csv FILE      the same rows as comma-separated values (-: on standard\n"
    "                  output, instead of the table)\n"
    "  --svg FILE      a chart of the means against n, drawn by gnuplot\n"
    "  --uniform A..B  the sets are uniform draws from A..B (gentests --min A\n"
    "                  --max B): adds the expected means of subrounds (A >= 1)\n"
    "                  and pairscan\n"
    "  --strict        exit code 5 when there is a note on the data\n"
    "  --jobs N        measure N files at once (default: one per processor)\n"
    "  --version       the version\n"
    "Nothing is written into DIR.\n"
    "Exit codes: 0 done, 1 a test file is missing or unreadable, 2 bad usage,\n"
    "3 an output could not be written, 4 gnuplot is missing (table and CSV\n"
    "written, no chart), 5 --strict and a note on the data, 6 --svg and no\n"
    "case in any file (no chart).\n";

namespace {

// --- The command line ---

enum OptionId { kCsv, kSvg, kUniform, kStrict, kJobs, kHelp, kVersion, kOptionIds };

// Ties each spelling to its OptionId, on which ApplyOption switches; --help and -h share one id. A
// new option needs a row here and a case there, since ids without a case are taken as file names.
constexpr tools::OptionRule kOptionRules[] = {
    {"--csv", kCsv, true, false},         {"--svg", kSvg, true, false},
    {"--uniform", kUniform, true, false}, {"--strict", kStrict, false, false},
    {"--jobs", kJobs, true, false},       {"--help", kHelp, false, true},
    {"-h", kHelp, false, true},           {"--version", kVersion, false, true},
};

// The options while they are walked, with the ones already given.
struct Walk {
  Options* options;
  // One flag per OptionId, sized by the closing enumerator kOptionIds. ApplyOption uses it to
  // refuse a second use of an option.
  bool given[kOptionIds] = {};
};

// --jobs N: 1 to 1024.
std::string ParseJobs(std::string_view value, int* jobs) {
  int v = 0;
  // Four characters are enough for 1024 and keep v at 9999 or less, so the sum below cannot
  // overflow.
  bool ok = !value.empty() && value.size() <= 4;
  for (char c : value) {
    // Once ok is false it stays false, and v is no longer changed by the remaining characters.
    ok = ok && c >= '0' && c <= '9';
    if (ok) v = 10 * v + (c - '0');
  }
  // An error is returned as its text and leaves *jobs as it was; the empty string means success.
  // This form is shared by ParseUniform and ApplyOption.
  if (!ok || v < 1 || v > 1024) {
    return "--jobs needs a number of files to measure at once, 1 to 1024, not '" +
           std::string(value) + "'";
  }
  *jobs = v;
  return "";
}

// A decimal integer with an optional sign, within the 16-bit range.
bool ParseBound(std::string_view text, int* value) {
  // The comparison gives 0 or 1, the number of sign characters to skip.
  size_t i = !text.empty() && (text[0] == '-' || text[0] == '+');
  // Refuses an empty text and a sign alone, so text[0] below exists. At most 6 digits keep v
  // within 999999, far inside a long, before the range is checked.
  if (i == text.size() || text.size() - i > 6) return false;
  long v = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    v = 10 * v + (text[k] - '0');
  }
  if (text[0] == '-') v = -v;
  if (v < kTotalLow || v > kTotalHigh) return false;
  *value = static_cast<int>(v);
  return true;
}

// Splits at the first "..": "-5..10" gives -5 and 10, while "1...5" fails because the second part
// begins with a dot. The caller's uniform is written after all checks have passed, so an error
// leaves it alone.
std::string ParseUniform(std::string_view value, Uniform& uniform) {
  const size_t dots = value.find("..");
  int low = 0;
  int high = 0;
  // The order of the conditions matters: dots + 2 is a usable position just when ".." was found.
  if (dots == std::string_view::npos || !ParseBound(value.substr(0, dots), &low) ||
      !ParseBound(value.substr(dots + 2), &high)) {
    return "--uniform needs A..B, two integers within -32768..32767, not '" + std::string(value) +
           "'";
  }
  // A equal to B is accepted and means a range of one value.
  if (low > high) return "--uniform " + std::string(value) + ": A is greater than B";
  uniform = Uniform{true, low, high};
  return "";
}

// Called through WalkArguments with the Walk as its context. It writes straight into the caller's
// Options, and a returned text that is not empty is the error message.
std::string ApplyOption(int id, std::string_view name, std::string_view value, void* context) {
  Walk& walk = *static_cast<Walk*>(context);
  Options& options = *walk.options;
  // --help and --version may be repeated, since a second one changes nothing; for the others a
  // second value would silently replace the first.
  if (walk.given[id] && id != kHelp && id != kVersion) {
    return "option " + std::string(name) + " given twice";
  }
  walk.given[id] = true;
  switch (id) {
    case kHelp: options.help = true; return "";
    case kVersion: options.version = true; return "";
    case kUniform: return ParseUniform(value, options.uniform);
    case kStrict: options.strict = true; return "";
    case kJobs: return ParseJobs(value, &options.jobs);
    default: break;
  }
  // Just --csv and --svg come this far, the other ids having returned from the switch.
  if (value.empty()) return "option " + std::string(name) + " needs a file name";
  (id == kCsv ? options.csvPath : options.svgPath) = std::string(value);
  return "";
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
  ParsedArguments parsed;
  // The walk points into parsed.options, so options taken before an error remain set there. A
  // caller has to look at parsed.error first.
  Walk walk{&parsed.options};
  parsed.error = tools::WalkArguments(args, kOptionRules, std::size(kOptionRules),
                                      &parsed.options.dir, ApplyOption, &walk);
  return parsed;
}

// --- Expected means ---

double ExpectedDistinct(int k, int n) { return k * (1.0 - std::pow(1.0 - 1.0 / k, n)); }

// n less the expected number of equal pairs: there are n(n - 1)/2 pairs, each equal with
// probability 1/k. For k = 10 and n = 6 that is 6 - 15/10 = 4.5.
double ExpectedPairScan(int k, int n) { return n - n * (n - 1.0) / (2.0 * k); }

// Returns false and leaves *mean untouched where no expected mean is offered: without a range, for
// pairhalf and pairdiv, and for subrounds when the range reaches 0 or below.
bool ExpectedMean(Measure measure, const Uniform& uniform, int n, double* mean) {
  if (!uniform.given) return false;
  // Both ends count, so 1..10 has k = 10. Bounds within 16 bits make k at most 65536.
  const int k = uniform.high - uniform.low + 1;
  if (measure == kSubrounds && uniform.low >= 1) {
    *mean = ExpectedDistinct(k, n);
    return true;
  }
  if (measure == kPairscan) {
    *mean = ExpectedPairScan(k, n);
    return true;
  }
  return false;
}

// --- Totals ---

namespace {

// Keeps two totals side by side: programTotal wraps at each addition as the programs' total does,
// while exactHalves does not. The exact sums are in halves so that they share one unit with
// pairhalf: a count of 3 adds 6 to the sum and 36 to the squares.
void AddInteger(MeasureTotal& total, const int16_t* counts, int count, uint64_t firstCase) {
  for (int k = 0; k < count; ++k) {
    const int32_t c = counts[k];
    total.programTotal = experiment::Wrap16(total.programTotal + c);
    total.exactHalves += 2 * int64_t{c};
    // The product is formed in int before the cast, which holds for counts up to 23170 in
    // magnitude.
    total.squareHalves += static_cast<uint64_t>(4 * c * c);
    // This function adds even amounts, so halving gives the whole total without a remainder.
    const int64_t exact = total.exactHalves / 2;
    // Cases are numbered from 1, which leaves 0 free to mean that the total has not yet been
    // outside. The first such case is kept even if the total comes back into the range later.
    if (total.firstOutside == 0 && (exact < kTotalLow || exact > kTotalHigh)) {
      total.firstOutside = firstCase + static_cast<uint64_t>(k);
    }
  }
}

}  // namespace

// Adds the cases to what earlier calls left in totals, so a file can be handed over in batches of
// any size. The caller's order of cases matters for firstOutside.
void AddCases(SizeTotals& totals, const experiment::CaseArray* cases, int count, int n) {
  // Taken before totals.cases grows, because it is the number of the first case of this call.
  const uint64_t firstCase = totals.cases + 1;
  totals.cases += static_cast<uint64_t>(count);
  int16_t counts[64];
  // Works in groups of at most 64, the length of the count arrays: 150 cases go as 64, 64 and 22.
  // A full batch of CaseReader is just one group.
  for (int done = 0; done < count; done += 64) {
    const experiment::CaseArray* batch = cases + done;
    const int size = count - done < 64 ? count - done : 64;
    const uint64_t first = firstCase + static_cast<uint64_t>(done);
    experiment::CountRoundsBatch(batch, size, n, counts);
    AddInteger(totals.measure[kSubrounds], counts, size, first);

    // One bounded scan for both: pairhalf's halves are n + c, and pairdiv
    // counts c + (n - c) div 2 of the same c.
    MeasureTotal& half = totals.measure[kPairhalf];
    // From here on counts holds pairhalf's halves; the subrounds counts before them are already
    // added and may be overwritten.
    experiment::PairHalfHalvesBatch(batch, size, n, counts);
    // The programs' own total for pairhalf is a Real, so it is kept apart from the exact integer
    // sums below, and no 16-bit total is kept for this measure.
    half.realTotal.AddEach(counts, size);
    int16_t divCounts[64];
    for (int k = 0; k < size; ++k) {
      half.exactHalves += counts[k];
      half.squareHalves += static_cast<uint64_t>(counts[k] * counts[k]);
      // Takes c back out of n + c. With n = 7 and 9 halves, c is 2: pairhalf counts 4.5, while
      // pairdiv gets 2 + 5 / 2 = 4, because the integer division drops the half.
      const int c = counts[k] - n;
      divCounts[k] = static_cast<int16_t>(c + (n - c) / 2);
    }
    AddInteger(totals.measure[kPairdiv], divCounts, size, first);
    experiment::PairScanCountBatch(batch, size, n, counts);
    AddInteger(totals.measure[kPairscan], counts, size, first);
  }
}

// A batch of one, so that a single case goes through the same sums as a block of them.
void AddCase(SizeTotals& totals, const experiment::CaseArray& a, int n) {
  AddCases(totals, &a, 1, n);
}

// Tells whether the data holds something the programs read otherwise than it was meant. ctrlZ is
// not asked, since a Ctrl-Z with nothing behind it hides no data; afterCtrlZ covers the other
// case.
bool DataNotes::Any() const {
  return loneLf > 0 || fillZeros > 0 || notInteger > 0 || outside16 > 0 || longFields > 0 ||
         afterCtrlZ > 0 || outsideUniform > 0;
}

int WorseExit(int a, int b) {
  // The order of this list is the ranking, not the numeric value of the codes: kExitOutput comes
  // before all others. A code that is not listed counts as kExitOk, so a new exit code has to be
  // given its place here.
  for (int code : {kExitOutput, kExitDataFile, kExitStrict, kExitNoCases, kExitNoGnuplot}) {
    if (a == code || b == code) return code;
  }
  return kExitOk;
}

// --- The spread ---

namespace {

// The products of case counts and sums of squares can pass 64 bits. __extension__ lets the
// compiler accept the 128-bit types without a pedantic warning.
__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

u128 SquareRootFloor(u128 x) {
  // Newton's iteration from above: falls monotonically to the floor.
  if (x < 2) return x;
  // The floating root is a close first guess, and the 2 lifts it above the true root, from where
  // the iteration falls. For x = 10 the start is 5, the next value 3, and 3 stays.
  u128 r = static_cast<u128>(std::sqrt(static_cast<long double>(x))) + 2;
  for (;;) {
    const u128 next = (r + x / r) / 2;
    // A value that no longer falls ends the iteration; the two loops behind it settle the last
    // unit exactly.
    if (next >= r) break;
    r = next;
  }
  while (r * r > x) --r;
  while ((r + 1) * (r + 1) <= x) ++r;
  return r;
}

// round(sqrt(num / den)) for num >= 0, den > 0, halves up: the r with
// (2r - 1)^2 <= 4 num / den < (2r + 1)^2, that is (isqrt(4 num / den) + 1) / 2.
u128 RoundedSquareRoot(u128 num, u128 den) { return (SquareRootFloor(4 * num / den) + 1) / 2; }

// Writes v / 10^decimals. The loop goes on until there is one digit more than the decimals, so
// small values get their leading zeros: v = 5 with 4 decimals gives 0.0005.
std::string ScaledText(u128 v, int decimals) {
  std::string digits;
  for (; v > 0 || digits.size() <= static_cast<size_t>(decimals); v /= 10) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  }
  if (decimals > 0) digits.insert(digits.end() - decimals, '.');
  return digits;
}

// Holds up to e = 38, the largest power of ten that fits 128 bits; an e of 0 gives 1.
u128 PowerOfTen(int e) {
  u128 p = 1;
  while (e-- > 0) p *= 10;
  return p;
}

// S = N sumSq - sum^2, never negative (Cauchy-Schwarz).
u128 SpreadSum(uint64_t cases, int64_t sum, uint64_t sumSq) {
  // Both products are widened before they are multiplied. For the values 2 and 4 it gives 2 * 20 -
  // 6 * 6 = 4.
  return static_cast<u128>(cases) * sumSq - static_cast<u128>(i128{sum} * sum);
}

}  // namespace

// The sample standard deviation, sqrt(S / (N (N - 1))) / scale, kept in integers up to the final
// rounding. The counts 1 and 2 arrive as the halves 2 and 4 with scale 2: S = 4, den = 8, and with
// 4 decimals the root of 4 * 10^8 / 8 rounds to 7071, printed as 0.7071.
std::string SdText(uint64_t cases, int64_t sum, uint64_t sumSq, int scale, int decimals) {
  // One case has no spread to estimate, and N - 1 would make the divisor 0. The empty text becomes
  // an empty CSV cell.
  if (cases < 2) return "";
  const u128 p = PowerOfTen(decimals);
  const u128 den = static_cast<u128>(cases) * (cases - 1) * scale * scale;
  return ScaledText(RoundedSquareRoot(SpreadSum(cases, sum, sumSq) * p * p, den), decimals);
}

// Half the width of the 95 % interval of the mean, computed as one rounded root so that no
// rounding of the standard deviation enters it. The halves 2 and 4 with scale 2 give 0.9800.
std::string HalfWidthText(uint64_t cases, int64_t sum, uint64_t sumSq, int scale, int decimals) {
  if (cases < 2) return "";
  // (1.96 sqrt(S / (N^2 (N - 1))))^2 = 196^2 S / (10^4 N^2 (N - 1)).
  const u128 p = PowerOfTen(decimals);
  // The 10000 belongs to the 196 * 196 above the line: together they are 1.96 squared without a
  // fraction.
  const u128 den = static_cast<u128>(cases) * cases * (cases - 1) * scale * scale * 10000;
  return ScaledText(RoundedSquareRoot(SpreadSum(cases, sum, sumSq) * 196 * 196 * p * p, den),
                    decimals);
}

// --- Rows ---

std::string DecimalText(int64_t num, int64_t den, int decimals) {
  // Wide enough that num times the power of ten does not overflow for the 4 decimals used here.
  i128 scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const bool negative = num < 0;
  // Negated after widening, so that even the smallest 64-bit number has a magnitude.
  const i128 magnitude = negative ? -i128{num} : i128{num};
  // For 2 / 3 with 4 decimals this is (40000 + 3) / 6 = 6667, shown as 0.6667. den must be
  // positive. Since the sign is put on afterwards, negative halves round away from zero.
  const i128 q = (2 * magnitude * scale + den) / (2 * i128{den});  // halves round up
  std::string digits;
  for (i128 v = q; v > 0 || digits.size() <= static_cast<size_t>(decimals); v /= 10) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  }
  if (decimals > 0) digits.insert(digits.end() - decimals, '.');
  // The sign is dropped when everything rounded away, so that -0.0000 does not appear.
  return (negative && q != 0 ? "-" : "") + digits;
}

namespace {

// The expected means are doubles, not quotients of integer totals, so they cannot go through
// DecimalText; they get the same 4 decimals.
std::string FixedFour(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

}  // namespace

// Turns the totals of one file into the texts that the table, the CSV and the chart share, so that
// all three show the same digits. Texts that cannot be computed stay empty, and the writers test
// for that.
Row MakeRow(int size, const SizeTotals& totals, const Uniform& uniform) {
  Row row;
  row.size = size;
  row.read = true;
  row.cases = totals.cases;
  row.notes = totals.notes;
  // A range that does not hold the data is a wrong model: no expected means.
  const bool model = uniform.given && totals.notes.outsideUniform == 0;
  for (int m = 0; m < kMeasureCount; ++m) {
    const MeasureTotal& t = totals.measure[m];
    // pairhalf has no 16-bit total to wrap, so exactTotal, wrapped and firstOutside are filled for
    // the other measures alone.
    const bool isReal = m == kPairhalf;
    const real::Real programTotal =
        isReal ? t.realTotal.Total() : real::RealFromInteger(t.programTotal);
    // The figure comes from the total as the programs hold it, wrapped or not, through their own
    // quotient and fixed form.
    row.figure[m] = std::string(textio::FixedText(experiment::AverageOf(programTotal), 2).view());
    if (!isReal) {
      row.exactTotal[m] = t.exactHalves / 2;
      // Compares the totals at the end of the file: an exact 40000 stands against a program total
      // of -25536 and is marked.
      row.wrapped[m] = row.exactTotal[m] != t.programTotal;
      row.firstOutside[m] = t.firstOutside;
    }
    const uint64_t n = totals.cases;
    // The sum is in halves, hence the divisor 2n. A file without cases keeps an empty mean.
    if (n > 0) row.mean[m] = DecimalText(t.exactHalves, 2 * static_cast<int64_t>(n), 4);
    row.sd[m] = SdText(n, t.exactHalves, t.squareHalves, 2, 4);
    row.half[m] = HalfWidthText(n, t.exactHalves, t.squareHalves, 2, 4);
    double expected = 0;
    if (model && ExpectedMean(static_cast<Measure>(m), uniform, size, &expected)) {
      row.expected[m] = FixedFour(expected);
      // With fewer than two cases there is no interval to lie outside of.
      if (n >= 2) {
        // Outside mean +- h: (E - mean)^2 > h^2 = 1.96^2 S / (N^2 (N - 1)), in halves.
        const long double cases = static_cast<long double>(n);
        // The distance between the expected mean and the measured one, in halves like the sums,
        // which is why the expected mean is doubled.
        const long double d = 2.0L * expected - static_cast<long double>(t.exactHalves) / cases;
        const long double spread =
            cases * static_cast<long double>(t.squareHalves) -
            static_cast<long double>(t.exactHalves) * static_cast<long double>(t.exactHalves);
        // Both sides are multiplied by N^2 (N - 1), so neither a root nor a division by N - 1 is
        // needed. When all counts are equal the right side is 0 and any difference counts as
        // outside.
        row.expectedOutside[m] = d * d * cases * cases * (cases - 1) > 1.96L * 1.96L * spread;
      }
    }
  }
  return row;
}

// The row of a file that could not be opened or read to its end. It carries the report text and
// code the programs stop with; casesRead is shown when the failure came after opening.
Row FailedRow(int size, int code, textio::Location where, bool atOpen, uint64_t casesRead) {
  Row row;
  row.size = size;
  row.code = code;
  const textio::ReportText report = textio::FormatReport(code, where);
  row.report.assign(report.bytes, report.length - 2);  // without CR LF
  row.atOpen = atOpen;
  row.cases = casesRead;
  return row;
}

// Makes bytes from a file or a path printable and unambiguous: quotes and backslashes are escaped
// too. The limit counts bytes of the input, so the result can be longer than it.
std::string QuotedText(const std::string& bytes, size_t limit) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (size_t i = 0; i < bytes.size() && i < limit; ++i) {
    // Unsigned, so that bytes above 127 give valid indexes into kHex.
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
          // Two hex digits, high half first: a Ctrl-Z becomes \x1A. UTF-8 letters are written byte
          // by byte in the same way.
          out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        }
    }
  }
  // The dots tell that bytes were left out; a text of exactly limit bytes is shown without them.
  return out + (bytes.size() > limit ? "...\"" : "\"");
}

// --- The table ---

namespace {

const char kMark[] = "\xE2\x80\xA0";      // † after a wrapped figure
const char kEllipsis[] = "\xE2\x80\xA6";  // …
const char kPlusMinus[] = "\xC2\xB1";     // ±
constexpr size_t kWidth = 80;             // the table's and the notes' columns

// Characters, not bytes: UTF-8 continuation bytes take no column.
size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  // Continuation bytes have the form 10xxxxxx. The mark † has three bytes, of which the first
  // alone is counted.
  for (unsigned char c : text) width += (c & 0xC0) != 0x80;
  return width;
}

// A text wider than the column is returned whole; the comparison also keeps the unsigned
// difference from going below zero.
std::string PadLeft(const std::string& text, size_t width) {
  const size_t w = DisplayWidth(text);
  return std::string(w < width ? width - w : 0, ' ') + text;
}

// The word forms may include a verb, as in "line is" and "lines are". Zero takes the plural.
std::string Plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Words of `text` in lines of at most kWidth columns, the first line
// indented by `first` blanks, the others by `rest`.
std::string Wrapped(const std::string& text, size_t first, size_t rest) {
  std::string out;
  std::string line(first, ' ');
  // The width of the current line while it holds no word yet; a line wider than this has one, and
  // needs a blank before the next.
  size_t indent = first;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find(' ', start);
    if (stop == std::string::npos) stop = text.size();
    const std::string word = text.substr(start, stop - start);
    start = stop + 1;
    // The first word of a line is placed whatever its length, so a word longer than kWidth stands
    // on a line of its own and no line is left empty.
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

// The one form of the label of a size that could not be read.
std::string FailureText(const Row& row) {
  // Tells a failure in the middle of the file from one at opening, where the code decides the
  // wording. The programs' own report follows the reason.
  std::string reason;
  if (!row.atOpen) {
    reason = "a read fails after " + Plural(row.cases, "case", "cases");
  } else {
    switch (row.code) {
      case textio::kCodeFileNotFound: reason = "not found"; break;
      case textio::kCodePathNotFound: reason = "path not found"; break;
      case textio::kCodeTooManyFiles: reason = "too many open files"; break;
      case textio::kCodeAccessDenied: reason = "access denied"; break;
      default: reason = "cannot be opened"; break;
    }
  }
  return experiment::TestFileNameOf(row.size).text + (": " + reason) + "; " + row.report;
}

// A block of the table: a title, a header over groups of columns, rows of
// cells aligned right. A row of one cell is a free text behind the size.
struct Block {
  std::string title;
  // Runs parallel to columns: headers[g] stands over the next columns[g] cells of a row.
  std::vector<std::string> headers;  // one per group
  std::vector<int> columns;          // the columns of each group
  // Render takes a row as cells when its length equals the sum of columns. Another length means
  // two cells, the size and a free text, so a table of exactly two columns could not hold such
  // rows.
  std::vector<std::vector<std::string>> rows;
};

// A line of cells without the blanks at its end.
std::string LineOf(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text + "\n";
}

// Measures first and writes second: the widths come from all full rows, then from the headers, and
// then each line is padded to them.
std::string Render(const Block& block) {
  size_t count = 0;
  for (int c : block.columns) count += static_cast<size_t>(c);
  std::vector<size_t> widths(count, 0);
  for (const auto& cells : block.rows) {
    // A free text runs across the columns, so its length must not widen them.
    if (cells.size() != count) continue;
    for (size_t c = 0; c < count; ++c) widths[c] = std::max(widths[c], DisplayWidth(cells[c]));
  }
  // A group's header may widen its first column.
  std::vector<size_t> groupWidth;
  size_t column = 0;
  for (size_t g = 0; g < block.columns.size(); ++g) {
    size_t w = 0;
    // Adds one blank between the columns of a group, the same blank that is written between the
    // cells below.
    for (int c = 0; c < block.columns[g]; ++c) w += widths[column + c] + (c > 0);
    const size_t header = DisplayWidth(block.headers[g]);
    if (header > w) {
      // The missing width goes to the first column: under the header "size" a column of width 2
      // grows to 4, and the numbers stay aligned at the right.
      widths[column] += header - w;
      w = header;
    }
    groupWidth.push_back(w);
    column += static_cast<size_t>(block.columns[g]);
  }
  std::string out = block.title + "\n";
  std::string line;
  for (size_t g = 0; g < block.headers.size(); ++g) {
    line += (g > 0 ? "  " : "") + PadLeft(block.headers[g], groupWidth[g]);
  }
  out += LineOf(line);
  for (const auto& cells : block.rows) {
    if (cells.size() != count) {
      // Uses cells[0] and cells[1] without asking, so a row of free text must have both.
      out += LineOf(PadLeft(cells[0], widths[0]) + "  " + cells[1]);
      continue;
    }
    line.clear();
    column = 0;
    for (size_t g = 0; g < block.columns.size(); ++g) {
      for (int c = 0; c < block.columns[g]; ++c, ++column) {
        // No blank before the first column, two where a group begins and one within a group, which
        // matches the header line.
        line += (column == 0 ? "" : c == 0 ? "  " : " ") + PadLeft(cells[column], widths[column]);
      }
    }
    out += LineOf(line);
  }
  return out;
}

Block PrintedBlock(const std::vector<Row>& rows) {
  Block block{"printed by the programs (total / 100; " + std::string(kMark) +
                  ": the 16-bit total wrapped around)",
              {"size", "cases"},
              {1, 1},
              {}};
  for (const char* name : kMeasureNames) {
    // Each figure is followed by the mark or a blank, so the header gets a blank too and ends
    // above the last digit.
    block.headers.push_back(std::string(name) + " ");
    block.columns.push_back(1);
  }
  for (const Row& row : rows) {
    if (!row.read) {
      block.rows.push_back({std::to_string(row.size), FailureText(row)});
      continue;
    }
    std::vector<std::string> cells = {std::to_string(row.size), std::to_string(row.cases)};
    for (int m = 0; m < kMeasureCount; ++m) {
      cells.push_back(row.figure[m] + (row.wrapped[m] ? kMark : " "));
    }
    block.rows.push_back(cells);
  }
  return block;
}

Block MeanBlock(const std::vector<Row>& rows) {
  Block block{"mean per case " + std::string(kPlusMinus) +
                  "half-width of its 95 % interval (1.96 sd / sqrt(cases))",
              {"size"},
              {1},
              {}};
  for (const char* name : kMeasureNames) {
    block.headers.push_back(name);
    block.columns.push_back(2);
  }
  for (const Row& row : rows) {
    if (!row.read || row.cases == 0) {
      block.rows.push_back({std::to_string(row.size), row.read ? "no case" : "not read"});
      continue;
    }
    std::vector<std::string> cells = {std::to_string(row.size)};
    for (int m = 0; m < kMeasureCount; ++m) {
      cells.push_back(row.mean[m]);
      // A single case has a mean but no interval; the cell stays empty rather than showing a ±
      // with nothing behind it.
      cells.push_back(row.half[m].empty() ? "" : kPlusMinus + row.half[m]);
    }
    block.rows.push_back(cells);
  }
  return block;
}

Block ExpectedBlock(const std::vector<Row>& rows, const Uniform& uniform) {
  Block block{"expected mean of uniform draws from " + std::to_string(uniform.low) + ".." +
                  std::to_string(uniform.high) + " (*: outside the 95 % interval)",
              {"size", "subrounds ", "pairscan "},
              {1, 1, 1},
              {}};
  for (const Row& row : rows) {
    std::vector<std::string> cells = {std::to_string(row.size)};
    // These two are the measures for which ExpectedMean can give a value. A missing one leaves a
    // blank cell.
    for (int m : {kSubrounds, kPairscan}) {
      cells.push_back(row.expected[m] + (row.expectedOutside[m] ? "*" : " "));
    }
    // Replaces the three cells by two, which Render then writes as a free text.
    if (!row.read) cells = {std::to_string(row.size), "not read"};
    block.rows.push_back(cells);
  }
  return block;
}

// Builds the lines about wrapped totals first and the legend last, because the legend is wanted
// just when there is such a line.
std::string WrapNotes(const std::vector<Row>& rows) {
  std::string notes;
  for (const Row& row : rows) {
    // Marks measures already named on the line of an earlier one, so that they get no line of
    // their own.
    bool told[kMeasureCount] = {};
    for (int m = 0; m < kMeasureCount; ++m) {
      if (!row.read || !row.wrapped[m] || told[m]) continue;
      // One line for the measures whose totals ran alike.
      std::string names = kMeasureNames[m];
      for (int other = m + 1; other < kMeasureCount; ++other) {
        // The same exact total alone is not enough: the line also tells the case at which the
        // range was left.
        if (row.wrapped[other] && row.exactTotal[other] == row.exactTotal[m] &&
            row.firstOutside[other] == row.firstOutside[m]) {
          names += std::string(", ") + kMeasureNames[other];
          told[other] = true;
        }
      }
      // Both conversions keep the low 16 bits, so wrapping the final total once gives what
      // wrapping at each addition gave: 40000 becomes -25536.
      const int64_t printed = experiment::Wrap16(static_cast<int32_t>(row.exactTotal[m]));
      notes +=
          Wrapped("size " + std::to_string(row.size) + ", " + names +
                      ": the total leaves the range at case " +
                      std::to_string(row.firstOutside[m]) + " of " + std::to_string(row.cases) +
                      "; true total " + std::to_string(row.exactTotal[m]) + ", printed as " +
                      std::to_string(printed) + " / 100",
                  2, 4);
    }
  }
  if (notes.empty()) return "";
  return Wrapped(std::string(kMark) +
                     " wrapped: the program adds the counts into a 16-bit total, which wraps "
                     "around (modulo 65536) without a message once it leaves -32768..32767, so "
                     "the figure shows the wrapped total / 100:",
                 0, 2) +
         notes;
}

std::string FailureNotes(const std::vector<Row>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].read) continue;
    std::string note = "The programs stop at size " + std::to_string(rows[i].size) +
                       " with that report and exit code " + std::to_string(rows[i].code) +
                       ", after the lines of the sizes before it";
    // This tool goes on with later sizes where the programs would have stopped, so the note says
    // where those rows come from.
    if (i + 1 < rows.size()) note += "; the rows after it show what those files hold";
    // Returns at the first failing size, since the programs do not get beyond it.
    return Wrapped(note + ".", 0, 2);
  }
  return "";
}

// Gives the formulas behind the expected block. The condition on low is the one in ExpectedMean
// and has to change with it.
std::string UniformNote(const Uniform& uniform) {
  const std::string k = std::to_string(uniform.high - uniform.low + 1);
  std::string note = "expected: uniform draws from " + std::to_string(uniform.low) + ".." +
                     std::to_string(uniform.high) + ", k = " + k + "; ";
  if (uniform.low >= 1) {
    note += "subrounds k(1 - (1 - 1/k)^n), the expected number of distinct values; ";
  } else {
    note += "subrounds none (the values include 0 or negatives); ";
  }
  note += "pairscan n - n(n - 1)/(2k); pairhalf and pairdiv have no closed form.";
  return Wrapped(note, 0, 2);
}

// The notes of one file, each a sentence.
std::vector<std::string> DataNoteTexts(const Row& row, const Uniform& uniform) {
  const DataNotes& d = row.notes;
  const std::string file = experiment::TestFileNameOf(row.size).text + std::string(": ");
  std::vector<std::string> out;
  // The counts of lines and cases are added because LF line ends change them: three lines ended by
  // LF alone are read as one line.
  if (d.loneLf > 0) {
    out.push_back(file + Plural(d.loneLf, "line feed", "line feeds") +
                  (d.loneLf == 1 ? " without a CR before it" : " without a CR before them") +
                  " (LF line ends); the programs end a line only at CR, so they read " +
                  Plural(d.lines, "line", "lines") + ", " + Plural(row.cases, "case", "cases") +
                  ".");
  }
  if (d.fillZeros > 0) {
    out.push_back(file + "the last case has " + Plural(d.lastCaseLines, "line", "lines") + " of " +
                  std::to_string(row.size) + "; the programs fill it with " +
                  Plural(d.fillZeros, "zero", "zeros") + ".");
  }
  if (d.notInteger > 0) {
    // The quoted text is cut at 20 bytes to keep the note short, although the reader keeps up to
    // 24.
    out.push_back(file + Plural(d.notInteger, "line is", "lines are") +
                  " not an integer and read as 0, the first line " +
                  std::to_string(d.notIntegerLine) + ": " + QuotedText(d.notIntegerText, 20) + ".");
  }
  if (d.outside16 > 0) {
    out.push_back(file + Plural(d.outside16, "value lies", "values lie") +
                  " outside -32768..32767 and the programs keep the low 16 bits, the first "
                  "line " +
                  std::to_string(d.outside16Line) + ": " + std::to_string(d.outside16Value) +
                  " read as " + std::to_string(textio::Wrap16(d.outside16Value)) + ".");
  }
  if (d.longFields > 0) {
    out.push_back(file + Plural(d.longFields, "line is", "lines are") +
                  " longer than 10 characters and cut at 10, the first line " +
                  std::to_string(d.longFieldLine) + ": " + QuotedText(d.longFieldText, 20) + ".");
  }
  if (d.afterCtrlZ > 0) {
    out.push_back(file + "a Ctrl-Z at byte " + std::to_string(d.ctrlZOffset) +
                  " ends the data; the " + Plural(d.afterCtrlZ, "byte", "bytes") +
                  " after it are not read.");
  }
  // Explains at the same time why the expected means of this size are missing: MakeRow drops them
  // as soon as one value is outside.
  if (d.outsideUniform > 0) {
    out.push_back(file + Plural(d.outsideUniform, "value lies", "values lie") + " outside " +
                  std::to_string(uniform.low) + ".." + std::to_string(uniform.high) +
                  " of --uniform, the first in case " + std::to_string(d.outsideUniformCase) +
                  ": " + std::to_string(d.outsideUniformValue) + "; so no expected mean for size " +
                  std::to_string(row.size) + ".");
  }
  return out;
}

}  // namespace

// Rows that failed are skipped, as their notes were not filled. The empty result lets FormatTable
// leave out the heading and the blank line before it.
std::string FormatDataNotes(const std::vector<Row>& rows, const Uniform& uniform) {
  std::string notes;
  for (const Row& row : rows) {
    if (!row.read) continue;
    for (const std::string& note : DataNoteTexts(row, uniform)) notes += Wrapped(note, 2, 4);
  }
  if (notes.empty()) return "";
  return "What the programs will misread in these files:\n" + notes;
}

std::string FormatTable(const std::vector<Row>& rows, const Uniform& uniform,
                        const std::string& folder) {
  // A folder name with control characters is shown quoted, so it cannot break the heading. Bytes
  // above 127 pass as they are and UTF-8 names stay readable.
  const bool plain = std::all_of(folder.begin(), folder.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 32 && c != 127;
  });
  std::string out = "expreport: " + std::string(experiment::TestFileNameOf(kFirstSize).text) + " " +
                    kEllipsis + " " + experiment::TestFileNameOf(kLastSize).text + " in " +
                    (plain ? folder : QuotedText(folder, folder.size())) + "\n\n";
  out += Render(PrintedBlock(rows)) + "\n" + Render(MeanBlock(rows)) + "\n";
  if (uniform.given) out += Render(ExpectedBlock(rows, uniform)) + "\n";
  out += Wrapped(
      "printed: what subrounds, pairhalf, pairdiv and pairscan print, the total / 100 whatever "
      "the number of cases; mean: the exact total / the number of cases.",
      0, 2);
  if (uniform.given) out += UniformNote(uniform);
  out += WrapNotes(rows) + FailureNotes(rows);
  const std::string data = FormatDataNotes(rows, uniform);
  if (!data.empty()) out += "\n" + data;
  return out;
}

// --- CSV ---

const char kCsvHeader[] =
    "size,cases,subrounds,pairhalf,pairdiv,pairscan,"
    "subrounds_mean,pairhalf_mean,pairdiv_mean,pairscan_mean,"
    "subrounds_expected,pairscan_expected,"
    "subrounds_sd,pairhalf_sd,pairdiv_sd,pairscan_sd,"
    "subrounds_ci95,pairhalf_ci95,pairdiv_ci95,pairscan_ci95,"
    "subrounds_wrapped,pairhalf_wrapped,pairdiv_wrapped,pairscan_wrapped,"
    "subrounds_expected_outside,pairscan_expected_outside,"
    "lone_lf,short_case_zeros,not_integer,outside_16_bits,long_fields,after_ctrl_z,"
    "outside_uniform";

// Writes the columns in the order of kCsvHeader, which has 33 of them. A column added to one must
// be added to the other at the same place. No cell is quoted, since all are numbers or empty.
std::string FormatCsv(const std::vector<Row>& rows) {
  std::string out = std::string(kCsvHeader) + "\n";
  for (const Row& row : rows) {
    out += std::to_string(row.size) + ",";
    if (!row.read) {
      // With the comma behind the size this makes 32 commas, and so 33 fields, all but the first
      // empty.
      out += std::string(31, ',') + "\n";
      continue;
    }
    out += std::to_string(row.cases);
    for (int m = 0; m < kMeasureCount; ++m) out += "," + row.figure[m];
    for (int m = 0; m < kMeasureCount; ++m) out += "," + row.mean[m];
    out += "," + row.expected[kSubrounds] + "," + row.expected[kPairscan];
    for (int m = 0; m < kMeasureCount; ++m) out += "," + row.sd[m];
    for (int m = 0; m < kMeasureCount; ++m) out += "," + row.half[m];
    for (int m = 0; m < kMeasureCount; ++m) out += row.wrapped[m] ? ",1" : ",0";
    for (int m : {kSubrounds, kPairscan}) {
      // Three states: empty without an expected mean, otherwise 1 or 0.
      out += row.expected[m].empty() ? "," : row.expectedOutside[m] ? ",1" : ",0";
    }
    const DataNotes& d = row.notes;
    // In the order of the last seven header names. The cast gives the list one common type.
    for (uint64_t count : {d.loneLf, static_cast<uint64_t>(d.fillZeros), d.notInteger, d.outside16,
                           d.longFields, d.afterCtrlZ, d.outsideUniform}) {
      out += "," + std::to_string(count);
    }
    out += "\n";
  }
  return out;
}

// --- The gnuplot script ---

namespace {

const char* const kColours[kMeasureCount] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd"};

// The data lines are split at blanks, so an empty text would shift all columns behind it; gnuplot
// draws no point for NaN.
std::string DataField(const std::string& value) { return value.empty() ? "NaN" : value; }

// A text inside a gnuplot string in single quotes: printable ASCII, the
// quote doubled.
std::string GnuplotText(const std::string& text) {
  std::string quoted = QuotedText(text, 60);
  // Takes off the double quotes that QuotedText puts around the text and keeps its escapes, so no
  // line break gets into the script.
  quoted = quoted.substr(1, quoted.size() - 2);
  std::string out;
  for (char c : quoted) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out;
}

// Needs at least one row with cases, or least and most keep their starting values. GnuplotScript
// sees to that by returning before the call when there is no data.
std::string CasesText(const std::vector<Row>& rows) {
  uint64_t least = UINT64_MAX, most = 0;
  for (const Row& row : rows) {
    if (!row.read || row.cases == 0) continue;
    least = std::min(least, row.cases);
    most = std::max(most, row.cases);
  }
  if (least == most) return Plural(most, "case", "cases") + " per size";
  return std::to_string(least) + " to " + std::to_string(most) + " cases per size";
}

}  // namespace

// The data columns: n, the four means, their four half-widths, the
// expected means of subrounds and pairscan.
const int kMeanColumn = 2;
// The half-width of measure m is in column kHalfColumn + m, as its mean is in kMeanColumn + m.
// These numbers must follow the order in which GnuplotScript writes a data line.
const int kHalfColumn = 6;
// The zeros stand for measures without an expected mean; the loop that reads this array asks for
// subrounds and pairscan alone.
const int kExpectedColumn[kMeasureCount] = {10, 0, 0, 11};

// Writes data and drawing commands into one script, so gnuplot needs no second file. Returns false
// and leaves *script untouched when no size has a case.
bool GnuplotScript(const std::vector<Row>& rows, const std::string& folder, std::string* script) {
  std::string data;
  bool anyExpected[kMeasureCount] = {};
  bool gap = false;
  for (const Row& row : rows) {
    if (!row.read || row.cases == 0) {
      // A gap before the first data line is forgotten, and one after the last is not written.
      // Several missing sizes in a row give one blank line, since two would start a new data set
      // in gnuplot.
      gap = !data.empty();
      continue;
    }
    if (gap) data += "\n";  // a blank line: no line drawn across the size
    gap = false;
    data += std::to_string(row.size);
    for (const std::string& mean : row.mean) data += " " + DataField(mean);
    for (const std::string& half : row.half) data += " " + DataField(half);
    data +=
        " " + DataField(row.expected[kSubrounds]) + " " + DataField(row.expected[kPairscan]) + "\n";
    // Remembers whether a measure has an expected mean for any size, which decides below about its
    // dashed curve.
    for (int m = 0; m < kMeasureCount; ++m) anyExpected[m] |= !row.expected[m].empty();
  }
  if (data.empty()) return false;

  // The data goes in as the block $means, between the EOD marks. The range 5 to 25 leaves a margin
  // around the sizes 6 to 24.
  std::string s =
      "set terminal svg size 900,520 font 'sans,12' background rgb 'white'\n"
      "set encoding utf8\n"
      "set title 'Mean count per case, " +
      GnuplotText(folder) + ", " + CasesText(rows) +
      " (bars: 95 % intervals)' noenhanced\n"
      "set xlabel 'n (case size)'\n"
      "set ylabel 'mean per case'\n"
      "set xrange [5:25]\n"
      "set xtics 6,2,24\n"
      "set grid\n"
      "set key outside right top\n"
      "$means << EOD\n"
      "# n subrounds pairhalf pairdiv pairscan, their 95 % half-widths, subrounds_expected "
      "pairscan_expected\n" +
      data + "EOD\n";
  std::string plot;
  for (int m = 0; m < kMeasureCount; ++m) {
    const std::string colour = std::string("lc rgb '") + kColours[m] + "'";
    const std::string mean = std::to_string(kMeanColumn + m);
    // Each measure is drawn twice in one colour: its curve with a title, and its error bars
    // without one so that the key lists it once. For pairhalf the columns are 1:3 and 1:3:7. All
    // parts are joined into a single plot command, as a second one would begin a new picture.
    plot += std::string(plot.empty() ? "plot " : ", \\\n     ") + "$means using 1:" + mean +
            " with linespoints pt 7 ps 0.6 lw 2 " + colour + " title '" + kMeasureNames[m] +
            "', \\\n     $means using 1:" + mean + ":" + std::to_string(kHalfColumn + m) +
            " with yerrorbars pt 7 ps 0.6 " + colour + " notitle";
  }
  for (int m : {kSubrounds, kPairscan}) {
    // A column of nothing but NaN would still get a line in the key.
    if (!anyExpected[m]) continue;
    plot += ", \\\n     $means using 1:" + std::to_string(kExpectedColumn[m]) +
            " with lines dt 2 lw 1.5 lc rgb '" + kColours[m] + "' title '" + kMeasureNames[m] +
            ", expected'";
  }
  *script = s + plot + "\n";
  return true;
}

}  // namespace expreport

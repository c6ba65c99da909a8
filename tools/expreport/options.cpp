// expreport's command line (see options.h).
#include "tools/expreport/options.h"

#include <iterator>
#include <string_view>

#include "tools/common/arguments.h"
#include "tools/expreport/totals.h"

namespace expreport {

// Turns the argument list into an Options value or a one-line error, and ranks exit codes when two
// outcomes meet. ParseArguments hands the option table and ApplyOption to tools::WalkArguments,
// with a Walk as context that carries the Options being filled and the ids already given.
// ApplyOption passes numeric values on to ParseJobs and ParseUniform. These helpers report by
// string: empty means accepted, anything else is the message for the user.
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
    "  --svg FILE      a chart of the means against n, drawn by gnuplot (-: on\n"
    "                  standard output, instead of the table)\n"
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

constexpr tools::OptionRule kOptionRules[] = {
    {"--csv", kCsv, true, false},         {"--svg", kSvg, true, false},
    {"--uniform", kUniform, true, false}, {"--strict", kStrict, false, false},
    {"--jobs", kJobs, true, false},       {"--help", kHelp, false, true},
    {"-h", kHelp, false, true},           {"--version", kVersion, false, true},
};

// The options while they are walked, with the ones already given.
struct Walk {
  Options* options;
  // Indexed by OptionId, so kOptionIds must stay the last enumerator.
  bool given[kOptionIds] = {};
};

// --jobs N: 1 to 1024.
std::string ParseJobs(std::string_view value, int* jobs) {
  int v = 0;
  // Four characters keep v at 9999 or less, so the sum cannot overflow; "0008" passes as 8, while
  // "00008" is refused for its length.
  bool ok = !value.empty() && value.size() <= 4;
  for (char c : value) {
    ok = ok && c >= '0' && c <= '9';
    if (ok) v = 10 * v + (c - '0');
  }
  if (!ok || v < 1 || v > 1024) {
    return "--jobs needs a number of files to measure at once, 1 to 1024, not '" +
           std::string(value) + "'";
  }
  *jobs = v;
  return "";
}

// A decimal integer with an optional sign, within the 16-bit range.
bool ParseBound(std::string_view text, int* value) {
  size_t i = !text.empty() && (text[0] == '-' || text[0] == '+');
  // Refuses an empty text and a lone sign, and caps the digits at six, so v stays within 999999
  // and fits a long before the range check.
  if (i == text.size() || text.size() - i > 6) return false;
  long v = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    v = 10 * v + (text[k] - '0');
  }
  if (text[0] == '-') v = -v;
  // Checked after the sign is applied, because the range is lopsided: "-32768" passes and "32768"
  // does not.
  if (v < kTotalLow || v > kTotalHigh) return false;
  *value = static_cast<int>(v);
  return true;
}

std::string ParseUniform(std::string_view value, Uniform& uniform) {
  const size_t dots = value.find("..");
  int low = 0;
  int high = 0;
  // The npos test must come first, since dots + 2 means nothing without a match. The first ".."
  // splits the value: "-5..10" gives -5 and 10, but "1...5" leaves ".5", which ParseBound refuses.
  if (dots == std::string_view::npos || !ParseBound(value.substr(0, dots), &low) ||
      !ParseBound(value.substr(dots + 2), &high)) {
    return "--uniform needs A..B, two integers within -32768..32767, not '" + std::string(value) +
           "'";
  }
  if (low > high) return "--uniform " + std::string(value) + ": A is greater than B";
  // Assigned only once both bounds and their order hold, so a refused value leaves the options as
  // they were.
  uniform = Uniform{true, low, high};
  return "";
}

std::string ApplyOption(int id, std::string_view name, std::string_view value, void* context) {
  Walk& walk = *static_cast<Walk*>(context);
  Options& options = *walk.options;
  // Help and version may be repeated; "-h --help" shares one id and is no error.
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
  // Only --csv and --svg get this far. An empty path in Options means no such output, so an empty
  // value is refused rather than silently dropping the file.
  if (value.empty()) return "option " + std::string(name) + " needs a file name";
  (id == kCsv ? options.csvPath : options.svgPath) = std::string(value);
  return "";
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
  ParsedArguments parsed;
  Walk walk{&parsed.options};
  parsed.error = tools::WalkArguments(args, kOptionRules, std::size(kOptionRules),
                                      &parsed.options.dir, ApplyOption, &walk);
  const Options& o = parsed.options;
  // Skipped when help or version is asked for, as neither output is then written.
  if (parsed.error.empty() && !o.help && !o.version && o.csvPath == "-" && o.svgPath == "-") {
    parsed.error = "--csv - and --svg - cannot both take standard output";
  }
  return parsed;
}

int WorseExit(int a, int b) {
  // Listed by precedence, not by number: 5 with 3 gives 3, and 6 with 1 gives 1. A code not listed
  // here, such as kExitUsage, does not take part.
  for (int code : {kExitOutput, kExitDataFile, kExitNoCases, kExitNoGnuplot, kExitStrict}) {
    if (a == code || b == code) return code;
  }
  return kExitOk;
}

}  // namespace expreport

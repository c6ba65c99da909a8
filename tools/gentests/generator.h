// gentests, the pure part: the random generator, the unbiased draw, the
// command line, and the text of one test file. Nothing here touches the
// operating system; main.cpp owns the files.
//
// The bytes written depend only on the options: the same seed gives the
// same files on every machine and compiler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "experiment/test_files.h"

namespace gentests {

// The test files, one per case size, and their names: experiment/test_files.h.

constexpr int kLowestValue = -32768;
constexpr int kHighestValue = 32767;
constexpr std::uint64_t kDefaultSeed = 1;
constexpr std::uint64_t kDefaultCases = 100;
// Keeps cases * size far from overflow; the files would be terabytes long.
constexpr std::uint64_t kMaxCases = 1000000000000;  // 10^12

// Exit codes of the program.
constexpr int kExitOk = 0;
constexpr int kExitFilesExist = 1;  // a test file exists and --force was not given
constexpr int kExitUsage = 2;       // bad command line
constexpr int kExitIoError = 3;     // a file could not be checked, written or renamed; no room

// ---------------------------------------------------------------------------
// The generator: xoshiro256** (Blackman and Vigna), its state of four 64-bit
// words filled by four successive outputs of SplitMix64 started at the seed.
//
// SplitMix64, state x:
//   x = x + 0x9E3779B97F4A7C15
//   z = x
//   z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9
//   z = (z ^ (z >> 27)) * 0x94D049BB133111EB
//   output z ^ (z >> 31)
// xoshiro256**, state s[0..3], rotl = rotate left within 64 bits:
//   output rotl(s[1] * 5, 7) * 9
//   t = s[1] << 17
//   s[2] ^= s[0]; s[3] ^= s[1]; s[1] ^= s[2]; s[0] ^= s[3]
//   s[2] ^= t; s[3] = rotl(s[3], 45)
// All arithmetic is modulo 2^64.
struct Generator {
  std::uint64_t s[4];
};

std::uint64_t SplitMix64Next(std::uint64_t& state);
Generator SeedGenerator(std::uint64_t seed);
std::uint64_t NextRandom(Generator& gen);

// ---------------------------------------------------------------------------
// The unbiased draw of a value in low..high (Lemire's multiply-and-reject):
// take the top 32 bits w of one generator output, m = w * span (span =
// high - low + 1, at most 65536); if the low 32 bits of m are below
// 2^32 mod span, reject w and take the next output; otherwise the value is
// low + (m >> 32). The accepted words map onto each value equally often.
struct UniformRange {
  std::int32_t low;
  std::uint32_t span;       // high - low + 1, 1..65536
  std::uint32_t threshold;  // 2^32 mod span: words whose low product is below it are rejected
};

// low <= high, both within kLowestValue..kHighestValue.
UniformRange MakeRange(int low, int high);

// One step of the draw: the value if `word` is accepted, nothing if it is
// rejected.
std::optional<std::int32_t> AcceptWord(std::uint32_t word, const UniformRange& range);

// Draws one value, taking as many generator outputs as the rejection needs.
std::int32_t DrawValue(Generator& gen, const UniformRange& range);

// ---------------------------------------------------------------------------
// The command line: gentests [DIR] [--cases N] [--min A] [--max B]
//                   [--seed S] [--force] [--help] [--version]
// An option's value is the next argument or follows "=" (--cases=5); after
// "--" every argument is a DIR. Later options override earlier ones.
// --help (-h) or --version anywhere before "--" is the whole answer.
struct Options {
  std::string dir = ".";
  std::uint64_t cases = kDefaultCases;
  int low = 1;
  int high = 10;
  std::uint64_t seed = kDefaultSeed;
  bool force = false;
  bool help = false;     // --help or -h: print kUsage and do nothing else
  bool version = false;  // --version: print the version and do nothing else
};

struct ParsedArguments {
  Options options;
  std::string error;  // empty when the arguments are good; else one line, no prefix
};

// args without the program name.
ParsedArguments ParseArguments(const std::vector<std::string>& args);

extern const char kUsage[];

// ---------------------------------------------------------------------------
// The text of one test file: `cases` cases of `size` values each, one value
// per line in plain decimal (minus sign for negatives) ending in CR LF, the
// values drawn in order from `gen`. The text goes to `sink` in blocks of at
// most `blockSize` bytes (at least kMaxLineBytes); a sink that returns false
// stops the writing, and WriteFileText then returns false.
//
// Order of draws for a whole run: one generator seeded once; the files in
// size order 6, 8, ..., 24; within a file the cases in order, within a case
// the values in order. So t.8 begins where t.6 left the generator.
using BlockSink = std::function<bool(const char* data, std::size_t length)>;

constexpr std::size_t kMaxLineBytes = 8;  // "-32768\r\n"
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

bool WriteFileText(int size, std::uint64_t cases, const UniformRange& range, Generator& gen,
                   const BlockSink& sink, std::size_t blockSize = kBlockBytes);

// ---------------------------------------------------------------------------
// Guards run before anything is written.

// An upper bound of the bytes the ten files of `cases` cases take: every
// value's line is at most as long as the longer of the lines of `low` and
// `high` (a line's length grows with the value's magnitude, and the
// largest magnitudes of low..high are at its ends).
std::uint64_t BytesNeeded(std::uint64_t cases, int low, int high);

// The bytes the ten files take on average: every value's line as long as
// the mean of the lines of low..high, whose values are drawn equally often.
double ExpectedBytes(std::uint64_t cases, int low, int high);

// A number of bytes in decimal units: "512 bytes" below 1000, else one
// decimal below 100 of the unit, "4.5 GB", "60.0 TB", "999 kB" (kB, MB, GB,
// TB, PB, EB).
std::string DecimalSizeText(std::uint64_t bytes);

// A number of bytes as people read it: "512 bytes", or the exact figure
// and beside it DecimalSizeText, "4500000000 bytes (4.5 GB)".
std::string SizeText(std::uint64_t bytes);

// Where the 16-bit integer totals of subrounds, pairdiv and pairscan can
// leave -32768..32767 (and so wrap, making the average wrong) with `cases`
// cases per file of values in low..high, whatever values are drawn. A case
// of size n, among s = high - low + 1 possible values, adds to
//   subrounds  0..n rounds; for low >= 1 the number of distinct values,
//              1..min(n, s)
//   pairdiv    n/2..n, n only when no two values are equal; with s < n two
//              are, the first of them meets the other while the scan still
//              covers 1..n, and the count is at most n - 1
//   pairscan   n minus its equal pairs: n - n(n-1)/2 (n equal values) up to
//              n minus the pairs of the values spread evenly over min(n, s)
struct WrapRisk {
  int firstSize = 0;            // the first size whose total can wrap; 0: none
  std::uint64_t safeCases = 0;  // the most cases that no size can wrap with
};
struct WrapRisks {
  WrapRisk subrounds, pairdiv, pairscan;
};
WrapRisks AssessWrap(std::uint64_t cases, int low, int high);

// The warning for AssessWrap, one line without a prefix; empty when no
// total can wrap.
std::string WrapWarning(std::uint64_t cases, int low, int high);

}  // namespace gentests

// The reference reader of bench/scale.sh: an experiment program without the
// TextFile machinery, to show what reading the test sets costs at least.
// Each file is memory-mapped and its lines parsed by hand (line_reader.h),
// each case goes to the project's own measure, and the same average lines
// go to standard output in one write; then one line of standard input is
// read and discarded. usage: reference subrounds|pairhalf|pairdiv|pairscan
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/line_reader.h"
#include "experiment/measures.h"
#include "experiment/test_files.h"
#include "real/int16.h"
#include "real/real.h"
#include "textio/convert.h"

namespace {

using experiment::CaseArray;

enum class Program { kSubrounds, kPairHalf, kPairDiv, kPairScan };

bool ProgramOf(const char* name, Program* program) {
  const struct {
    const char* name;
    Program program;
  } kNames[] = {{"subrounds", Program::kSubrounds},
                {"pairhalf", Program::kPairHalf},
                {"pairdiv", Program::kPairDiv},
                {"pairscan", Program::kPairScan}};
  for (const auto& entry : kNames) {
    if (std::strcmp(name, entry.name) == 0) {
      *program = entry.program;
      return true;
    }
  }
  return false;
}

// "Ср. число итераций для " and " элементов=" in code page 866.
constexpr char kLineStart[] =
    "\x91\xE0. \xE7\xA8\xE1\xAB\xAE \xA8\xE2\xA5\xE0\xA0\xE6\xA8\xA9 \xA4\xAB\xEF ";
constexpr char kLineMiddle[] = " \xED\xAB\xA5\xAC\xA5\xAD\xE2\xAE\xA2=";

void AppendPadded(std::string& out, std::string_view text, size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out.append(text);
}

// The average line of one size, as the programs write it.
void AppendLine(std::string& out, int n, real::Real total) {
  out += kLineStart;
  AppendPadded(out, textio::IntegerText(n).view(), 2);
  out += kLineMiddle;
  real::Real average = real::RealDivide(total, real::RealFromInteger(100)).value;
  AppendPadded(out, textio::FixedText(average, 2).view(), 6);
  out += "\r\n";
}

// The total over every case of one mapped file.
real::Real TotalOf(Program program, const uint8_t* p, const uint8_t* end, int n) {
  CaseArray a;
  int16_t integerTotal = 0;
  real::Real realTotal;
  while (p < end) {
    for (int i = 1; i <= n; ++i) a.element[i] = real::Wrap16(bench::ReadLineValue(p, end));
    switch (program) {
      case Program::kSubrounds:
        integerTotal = real::Wrap16(integerTotal + experiment::CountRounds(a, n));
        break;
      case Program::kPairHalf: {
        real::Result sum = real::RealAdd(realTotal, experiment::PairHalfCount(a, n));
        if (sum.fault != real::Fault::kNone) _exit(205);
        realTotal = sum.value;
        break;
      }
      case Program::kPairDiv:
        integerTotal = real::Wrap16(integerTotal + experiment::PairDivCount(a, n));
        break;
      case Program::kPairScan:
        integerTotal = real::Wrap16(integerTotal + experiment::PairScanCount(a, n));
        break;
    }
  }
  return program == Program::kPairHalf ? realTotal : real::RealFromInteger(integerTotal);
}

// Maps "t.<n>" and gives its total; the data end at the first Ctrl-Z.
bool TotalOfFile(Program program, int n, real::Real* total) {
  const std::string name = experiment::TestFileNameOf(n).text;
  int fd = open(name.c_str(), O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    std::perror(name.c_str());
    return false;
  }
  size_t size = static_cast<size_t>(st.st_size);
  const uint8_t* data = nullptr;
  if (size > 0) {
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map == MAP_FAILED) {
      std::perror(name.c_str());
      return false;
    }
    data = static_cast<const uint8_t*>(map);
  }
  const void* ctrlZ = size > 0 ? std::memchr(data, 26, size) : nullptr;
  const uint8_t* end = ctrlZ ? static_cast<const uint8_t*>(ctrlZ) : data + size;
  *total = TotalOf(program, data, end, n);
  if (size > 0) munmap(const_cast<uint8_t*>(data), size);
  close(fd);
  return true;
}

void WaitLine() {
  char buffer[128];
  ssize_t n;
  while ((n = read(0, buffer, sizeof buffer)) > 0) {
    if (std::memchr(buffer, '\r', static_cast<size_t>(n)) != nullptr) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  Program program;
  if (argc != 2 || !ProgramOf(argv[1], &program)) {
    std::fputs("usage: reference subrounds|pairhalf|pairdiv|pairscan\n", stderr);
    return 64;
  }
  std::string out;
  int status = 0;
  for (int n = experiment::kFirstSize; n <= experiment::kLastSize; n += experiment::kSizeStep) {
    real::Real total;
    if (!TotalOfFile(program, n, &total)) {
      status = 2;
      break;
    }
    AppendLine(out, n, total);
  }
  if (write(1, out.data(), out.size()) != static_cast<ssize_t>(out.size())) return 1;
  if (status != 0) return status;
  WaitLine();
  return 0;
}

// minstep: the minimal step h, the smallest nonzero distance between two of
// the 106 readings of "inp1.txt" (0 when the first two are equal), written
// at the top of the cleared screen; then two lines are awaited.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "real/checked.h"
#include "screen/console.h"
#include "textio/textio.h"
#include "textio/usage.h"

namespace {

constexpr uint8_t kReadings = 106;
constexpr int kFieldWidth = 15;  // a line's prefix and its reading
constexpr size_t kPrefix = 5;    // columns 1 to 5, not read

// "Минимальный шаг равен h=" in code page 866.
constexpr char kResultText[] =
    "\x8c\xa8\xad\xa8\xac\xa0\xab\xec\xad\xeb\xa9 \xe8\xa0\xa3 \xe0\xa0\xa2\xa5\xad h=";

// The program's globals: the readings file, the readings x[1] .. x[106]
// and the minimal step.
textio::TextFile readingsFile;
real::Real x[kReadings + 1];
real::Real h;

void ReadReadings(real::Real (&table)[kReadings + 1]) {
  textio::OpenText(readingsFile, "inp1.txt");
  for (uint8_t k = 1; k <= kReadings; ++k) {
    const textio::Field field = textio::ReadField(readingsFile, kFieldWidth);
    textio::SkipLine(readingsFile);
    const std::string_view line = field.view();
    // The error position is not looked at: a bad or missing reading is 0.
    table[k] = textio::ParseReal(line.substr(std::min(line.size(), kPrefix))).value;
  }
  textio::CloseText(readingsFile);
}

real::Real Distance(uint8_t a, uint8_t b) {
  return real::RealMagnitude(real::checked::RealSubtract(x[a], x[b]));
}

void FindMinStep() {
  h = Distance(1, 2);
  // i from 2 to 106, j from 1 to 105: the last reading is never the inner one.
  for (uint8_t i = 2; i <= kReadings; ++i) {
    for (uint8_t j = 1; j <= kReadings - 1; ++j) {
      const real::Real d = Distance(i, j);
      if (!real::IsZero(d) && real::RealCompare(d, h) == real::Order::kLess) h = d;
    }
  }
  textio::WriteText(kResultText);
  textio::WriteFixed(h, 6, 3);
}

// What it reads instead of arguments, for the note on standard error,
// written when the run ends: the screen is cleared at its start.
constexpr char kReads[] = "reads inp1.txt from the current folder";

// The answer to --help.
constexpr char kUsage[] =
    "Usage: minstep\n"
    "Reads the 106 readings of inp1.txt in the current directory (a number in\n"
    "columns 6 to 15 of each line), clears the terminal's screen and writes the\n"
    "minimal step h, the smallest nonzero distance between two readings, at\n"
    "its top; then waits for two lines typed at the keyboard and ends.\n"
    "Without a terminal (setsid minstep) it uses standard input and output.\n"
    "h has three decimals: a step below 0.0005 shows as 0.000, one of about\n"
    "0.0005 as 0.000 or 0.001. Ctrl-C ends it with exit status 255; a run-time\n"
    "error with its code.\n"
    "See man minstep for the rest (in the source folder: man -l man/minstep.1).\n";

}  // namespace

int main(int argc, char** argv) {
  textio::AnswerHelpOrVersion(argc, argv, "minstep", {kUsage}, kReads);
  textio::StartUp();
  screen::StartScreen();
  screen::ClearScreen();
  ReadReadings(x);
  FindMinStep();
  textio::WaitLine();
  textio::WaitLine();
  textio::EndProgram(0);
}

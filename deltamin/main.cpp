// deltamin: asks for a count n and n real values at the keyboard and writes
// dmin, the smallest nonzero difference between two of them (0 when the
// first two are equal), in exponent form; then waits for one more number.
#include <cstdint>

#include "real/checked.h"
#include "real/int16.h"
#include "screen/console.h"
#include "textio/textio.h"
#include "textio/usage.h"

namespace {

constexpr int kMaxCount = 32767;

// "Осуществляется ввод X" in code page 866.
constexpr char kInputHeading[] =
    "\x8E\xE1\xE3\xE9\xA5\xE1\xE2\xA2\xAB\xEF\xA5\xE2\xE1\xEF \xA2\xA2\xAE\xA4 X";

// The program's globals. The table is as large as the largest count, in
// static storage; entries never typed hold 0, and x[2] exists even for a
// count of 1, so dmin starts from |x[1] - x[2]| for every count.
int16_t n;
real::Real x[kMaxCount + 1];
real::Real dmin;

real::Real Difference(int i, int j) {
  return real::RealMagnitude(real::checked::RealSubtract(x[i], x[j]));
}

void InputValues() {
  textio::WriteText(kInputHeading);
  textio::WriteLineEnd();
  for (int i = 1; i <= n; ++i) {
    textio::WriteText("x[");
    textio::WriteInteger(i, 0);
    textio::WriteText("]=");
    x[i] = textio::ReadReal(textio::ConsoleInput);
  }
}

// The break is looked at once per row of pairs, so that Ctrl-C ends even
// the search of the largest table at once.
void DeltaMin() {
  dmin = Difference(1, 2);
  for (int i = 1; i <= n - 1; ++i) {
    textio::CheckBreak();
    for (int j = 2; j <= n; ++j) {
      real::Real d = Difference(i, j);
      if (!real::IsZero(d) && real::RealCompare(d, dmin) == real::Order::kLess) dmin = d;
    }
  }
}

// What it reads instead of arguments, for the note on standard error,
// written when the run ends: the screen is cleared at its start.
constexpr char kReads[] = "reads its values from the keyboard";

// The answer to --help.
constexpr char kUsage[] =
    "Usage: deltamin\n"
    "Clears the terminal's screen, asks for a count n and then for n real\n"
    "values typed at the keyboard, and writes dmin, the smallest nonzero\n"
    "difference between two of them, in exponent form; then waits for one\n"
    "more number and ends. Reads no file. It reads the keyboard even when\n"
    "standard input is a pipe: to feed it from one, run it without a terminal\n"
    "(printf '2 1 3 0' | setsid deltamin), and it uses standard input and\n"
    "output. Ctrl-C ends it with exit status 255; a typed entry that is not a\n"
    "number in range, or another run-time error, with its code.\n"
    "See man deltamin for the rest (in the source folder: man -l man/deltamin.1).\n";

}  // namespace

int main(int argc, char** argv) {
  textio::AnswerHelpOrVersion(argc, argv, "deltamin", {kUsage}, kReads);
  textio::StartUp();
  screen::StartScreen();
  screen::ClearScreen();
  textio::WriteText("   n  = ");
  n = real::Wrap16(textio::ReadInteger(textio::ConsoleInput));
  InputValues();
  textio::WriteText("Found delta min");
  textio::WriteLineEnd();
  DeltaMin();
  textio::WriteText("dmin=");
  textio::WriteScientific(dmin, 5);
  textio::ReadReal(textio::ConsoleInput);
  textio::EndProgram(0);
}

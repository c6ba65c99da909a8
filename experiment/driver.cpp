// The experiment driver over the support library: one TextFile opened and
// closed once per size, a case read as n lines of at most 10 characters,
// the total reset per size, and the average line in code page 866.
#include "experiment/driver.h"

#include "real/int16.h"
#include "textio/textio.h"
#include "textio/usage.h"

namespace experiment {
namespace {

constexpr int kFieldWidth = 10;

// "Ср. число итераций для " and " элементов=" in code page 866.
constexpr char kLineStart[] =
    "\x91\xE0. \xE7\xA8\xE1\xAB\xAE \xA8\xE2\xA5\xE0\xA0\xE6\xA8\xA9 \xA4\xAB\xEF ";
constexpr char kLineMiddle[] = " \xED\xAB\xA5\xAC\xA5\xAD\xE2\xAE\xA2=";

constexpr char kUsageShared[] =
    "Reads the test files t.6, t.8, ..., t.24 of the current directory (one\n"
    "integer per line, cases of the file's size back to back) and writes to\n"
    "standard output, for each size, one line with the total of the counts\n"
    "divided by 100; then waits for one line of standard input and ends.\n"
    "A missing file or another run-time error ends it with its code.\n";

// The program's globals: the test file and the case arrays live for the
// run. The cases are read a batch at a time, which lets the reading go from
// case to case without a call for each, and measured in the order read.
constexpr int kBatch = 32;
textio::TextFile testFile;
CaseArray caseArrays[kBatch];

struct CaseRows {
  int16_t* row[kBatch];
  CaseRows() {
    for (int k = 0; k < kBatch; ++k) row[k] = caseArrays[k].element + 1;
  }
};
const CaseRows caseRows;

void WriteAverage(int n, real::Real total) {
  textio::WriteText(kLineStart);
  textio::WriteInteger(n, 2);
  textio::WriteText(kLineMiddle);
  textio::WriteFixed(AverageOf(total), 6, 2);
  textio::WriteLineEnd();
}

void RunSize(CaseMeasure measure, int n) {
  const TestFileName name = TestFileNameOf(n);
  textio::OpenText(testFile, std::string_view(name.text, name.length));
  const MeasureForm& form = ChosenForm();
  int16_t integerTotal = 0;
  HalvesTotal halvesTotal;
  int cases;
  do {
    cases = textio::ReadIntegerLineCases(testFile, kFieldWidth, caseRows.row, n, kBatch);
    int16_t counts[kBatch];
    measure.batch(caseArrays, cases, n, counts, form);
    if (measure.kind == CountKind::kHalves) {
      AddEachHalves(halvesTotal, counts, cases);
    } else {
      for (int k = 0; k < cases; ++k) integerTotal = real::Wrap16(integerTotal + counts[k]);
    }
  } while (cases == kBatch);
  WriteAverage(n, measure.kind == CountKind::kHalves ? TotalOf(halvesTotal)
                                                     : real::RealFromInteger(integerTotal));
  textio::CloseText(testFile);
}

}  // namespace

void ReadCase(textio::TextFile& f, int n, CaseArray& a) {
  // The error position is not looked at: a bad or missing line gives 0.
  textio::ReadIntegerLines(f, kFieldWidth, a.element + 1, n);
}

void RunExperiment(CaseMeasure measure) {
  for (int n = kFirstSize; n <= kLastSize; n += kSizeStep) RunSize(measure, n);
  textio::WaitLine();
  textio::EndProgram(0);
}

void AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* measure) {
  textio::AnswerHelpOrVersion(argc, argv, name,
                              {"Usage: ", name, "\n", kUsageShared, measure, "See man ", name,
                               " for the rest (in the source folder: man -l man/", name, ".1).\n"},
                              "reads t.6 ... t.24 from the current folder");
}

void RunProgram(CaseMeasure measure) {
  textio::StartUp();
  textio::WriteEndNote();
  RunExperiment(measure);
}

}  // namespace experiment

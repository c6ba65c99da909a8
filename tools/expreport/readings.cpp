// minstep's step and the notes on its readings file (see readings.h).
#include "tools/expreport/readings.h"

#include <algorithm>

#include "textio/convert.h"
#include "tools/expreport/text.h"

namespace expreport {
namespace {

using real::Real;

// Turns a ReadingsReport into the text a user sees, and finds the step h that the report carries.
// StepOf lays the lines' values out for FindMinStep while the file is being read. Later
// FormatReadings prints the headline and, unless the open or a read failed, goes through Notes,
// each note being wrapped and followed by its mending command. ReadingsNote builds the same notes
// only to ask whether there are any, so the two cannot disagree. Nothing here touches the file:
// the report must be complete first, its head included, since the columns of a file with LF line
// ends are judged from it.
constexpr size_t kShown = 20;  // bytes of a line shown in a note

// A note and the command that mends the file (none: empty).
struct Note {
  std::string text;
  std::vector<std::string> command;  // words, each as the shell is to see it
};

// The lines of the file's head as they would be with every LF a line end
// (the CRs in front of it dropped): the field minstep would read of each.
std::vector<std::string> FieldsAtLineFeeds(const std::string& head) {
  // A last LF adds no empty field, because start then equals the size of head and the loop ends.
  std::vector<std::string> fields;
  size_t start = 0;
  while (start < head.size() && fields.size() < static_cast<size_t>(kReadingCount)) {
    size_t stop = head.find('\n', start);
    if (stop == std::string::npos) stop = head.size();
    std::string line = head.substr(start, stop - start);
    // The field ends at the first CR or Ctrl-Z, whichever comes first: "0.005\r" gives end = 5 and
    // the field "0.005". With neither, end is npos and the minimum below falls to the line's
    // length or the 15 bytes.
    const size_t end = line.find_first_of("\r\x1A");
    const bool ctrlZ = end != std::string::npos && line[end] == '\x1A';
    line = line.substr(0, std::min({end, line.size(), kReadingFieldWidth}));
    fields.push_back(line);
    // The text in front of the Ctrl-Z still counts as a field, so the loop is left only after it
    // has been stored.
    if (ctrlZ) break;
    start = stop + 1;
  }
  return fields;
}

std::string TrimmedRight(const std::string& s) {
  const size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// A field that is one number by itself, begun in columns 1 to 5: its
// first digits are among the five columns minstep passes over.
bool StartsEarly(const std::string& field) {
  // Trailing blanks would make ParseReal report an error, so they go first. The text is then
  // judged whole: "0.005" and "  0.005" start early, "     0.005" begins at offset 5 and does not,
  // and "t001     0.005" is no single number.
  const std::string text = TrimmedRight(field);
  if (text.empty() || text.find_first_not_of(' ') >= kReadingPrefix) return false;
  return textio::ParseReal(text).errorPos == 0;
}

std::string Rest(const std::string& field) {
  return field.size() > kReadingPrefix ? field.substr(kReadingPrefix) : std::string();
}

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Why columns 6 to 15 are not one number, when a plain cause is seen.
enum class Cause { kOther, kEmpty, kTrailingBlanks, kComma };

// Meant for a text that has already failed to parse, so that a success after one change names the
// cause. "    0.030 " parses once trimmed (kTrailingBlanks), "    0,010" once its comma is a point
// (kComma), and "    n/a" after neither (kOther). Blank text is sorted out first, as nothing would
// be left of it to parse.
Cause CauseOf(const std::string& rest) {
  if (Blank(rest)) return Cause::kEmpty;
  if (textio::ParseReal(TrimmedRight(rest)).errorPos == 0) return Cause::kTrailingBlanks;
  std::string dotted = TrimmedRight(rest);
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  if (textio::ParseReal(dotted).errorPos == 0) return Cause::kComma;
  return Cause::kOther;
}

const char* CauseText(Cause cause) {
  switch (cause) {
    case Cause::kEmpty: return " (nothing there)";
    case Cause::kTrailingBlanks: return " (blanks behind the number)";
    case Cause::kComma: return " (a comma for the decimal point)";
    case Cause::kOther: break;
  }
  return "";
}

// What a reading's text is worth in a note: the number as written, or 0.
std::string ValueText(const ReadingLine& line) {
  // The errorPos test also covers the last line of this function: a text that is one number holds
  // something other than a blank, so find_first_not_of cannot return npos there. "t001     0.000"
  // gives "0.000".
  if (!line.present || line.errorPos != 0) return "0";
  const std::string text = TrimmedRight(Rest(line.field));
  return text.substr(text.find_first_not_of(' '));
}

// A path as a word of a command: quoted, and never taken for an option.
std::string PathWord(const std::string& path) {
  // A relative path such as "-d/inp1.txt" becomes "./-d/inp1.txt", which names the same file but
  // no longer begins with a dash.
  return ShellQuoted(!path.empty() && path[0] == '-' ? "./" + path : path);
}

std::vector<std::string> Command(const ReadingsReport& r, std::vector<std::string> words) {
  words.push_back(PathWord(r.path));
  // The output goes to a second file because the shell empties the target of ">" before the
  // command reads anything; with the input's own name the readings would be lost. The ">" and its
  // path form one word, so that FormatCommand does not break the line between them.
  words.push_back("> " + PathWord(r.path + ".fixed"));
  return words;
}

// The words of a pipe through `first` into the output file.
std::vector<std::string> Pipe(const ReadingsReport& r, std::vector<std::string> first,
                              const std::vector<std::string>& rest) {
  // The input redirection belongs to the first command of the pipe and so has to come before the
  // words of the later ones. tr needs it in any case, since it reads only standard input and takes
  // no file name.
  first.push_back("< " + PathWord(r.path));
  for (const std::string& w : rest) first.push_back(w);
  first.push_back("> " + PathWord(r.path + ".fixed"));
  return first;
}

// A command in lines of at most kWidth columns where its words allow: the
// first indented by 6, continued behind " \" and indented by 8.
std::string FormatCommand(const std::vector<std::string>& words) {
  std::string out;
  std::string line(6, ' ');
  // A line no longer than its indent holds no word yet. The loop uses this to put no blank before
  // a line's first word, and to leave a word that is too long by itself on a line of its own
  // instead of breaking in front of it forever.
  size_t indent = line.size();
  for (const std::string& word : words) {
    // The 1 is the blank before the word and the 2 the " \" that may have to follow it. The room
    // for " \" is kept for the last word too, although nothing follows that one.
    if (line.size() > indent && DisplayWidth(line) + 1 + DisplayWidth(word) + 2 > kWidth) {
      out += line + " \\\n";
      line = std::string(8, ' ');
      indent = line.size();
    }
    if (line.size() > indent) line += " ";
    line += word;
  }
  return out + line + "\n";
}

int PresentLines(const ReadingsReport& r) {
  return static_cast<int>(std::count_if(r.lines.begin(), r.lines.end(),
                                        [](const ReadingLine& l) { return l.present; }));
}

void ColumnsNote(const ReadingsReport& r, const std::vector<std::string>& fields, bool lineFeeds,
                 std::vector<Note>* notes, bool* shiftedAtLineFeeds) {
  int early = 0, filled = 0;
  size_t first = 0;
  for (size_t k = 0; k < fields.size(); ++k) {
    // Blank fields count on neither side, so an empty line among shifted numbers does not stop the
    // file from being taken as shifted throughout.
    if (Blank(fields[k])) continue;
    ++filled;
    if (StartsEarly(fields[k]) && early++ == 0) first = k;
  }
  if (early == 0) return;
  // A command is offered only when this holds. Five blanks in front of every line would push the
  // numbers that already stand in the right columns out of them, so 1 early number among 106 gets
  // a note without a command.
  const bool all = early == filled;
  if (lineFeeds) {
    // Mended together with the line ends: see the LF note.
    *shiftedAtLineFeeds = all;
    if (all) return;
  }
  const std::string rest = Rest(fields[first]);
  // What is left behind column 5 may still be a number: "1.00123" leaves "23", which is read as
  // 23, while "1.001" leaves nothing and counts as 0.
  const bool readsAsZero = textio::ParseReal(rest).errorPos != 0;
  Note note;
  note.text = (all ? std::string(early == 1 ? "the number" : "every number")
                   : Plural(early, "number", "numbers") + " of " + std::to_string(filled)) +
              (all || early == 1 ? " starts" : " start") +
              " before column 6 (the five columns in front of the number are missing); "
              "minstep drops the first five characters of each line, which here cuts into "
              "the number: line " +
              std::to_string(first + 1) + " " + QuotedText(fields[first], kShown) + " is read as " +
              QuotedText(rest, kShown) + (readsAsZero ? ", that is 0." : ".");
  if (all) {
    note.text += " Five blanks in front of every line mend it:";
    // sed takes only LF for a line end, so it would see a file with bare CRs as one line and
    // indent just its start. tr therefore turns the CRs into LFs for sed and back again behind it.
    if (r.anyCr && r.head.find('\n') == std::string::npos) {
      note.command = Pipe(r, {"tr", "'\\r'", "'\\n'"},
                          {"|", "sed", "'s/^/     /'", "|", "tr", "'\\n'", "'\\r'"});
    } else {
      note.command = Command(r, {"sed", "'s/^/     /'"});
    }
  }
  notes->push_back(note);
}

// Stray line feeds split the work in two. When there are some, the lines as minstep sees them are
// not the lines the user wrote, so notes on missing lines or bad numbers would only describe the
// consequences; the line ends and the columns are reported instead. Otherwise each kind of trouble
// is looked for in turn. An overflow is reported in both cases.
std::vector<Note> Notes(const ReadingsReport& r) {
  std::vector<Note> notes;
  const int present = PresentLines(r);
  uint64_t lineFeeds = 0;
  for (const ReadingLine& line : r.lines) lineFeeds += line.lineFeeds;

  bool shiftedAtLineFeeds = false;
  if (lineFeeds > 0) {
    // The fields come from head and not from r.lines, because the latter are split at CR: a file
    // with LF ends alone is a single line there, and its columns say nothing about the numbers
    // behind the first.
    ColumnsNote(r, FieldsAtLineFeeds(r.head), true, &notes, &shiftedAtLineFeeds);
    Note note;
    note.text =
        Plural(lineFeeds, "line feed", "line feeds") +
        (lineFeeds == 1 ? " without a CR before it" : " without a CR before them") +
        " (LF line ends); minstep ends a line only at CR, so it reads " +
        (present == 1 ? std::string("one long line") : Plural(present, "line", "lines")) +
        (present < kReadingCount ? " and takes 0 for the other " +
                                       std::to_string(kReadingCount - present) + " readings."
                                 : ".");
    note.text += shiftedAtLineFeeds
                     ? " Its numbers also start before column 6, where minstep cuts five "
                       "characters off each line. CR LF line ends and five blanks in front of "
                       "every line mend it:"
                     : " CR LF line ends mend it:";
    // "\r*$" swallows the CRs a line may already have before one is written, so lines that end in
    // CR LF keep a single CR and a file with mixed ends comes out uniform. In the longer form both
    // changes are made in one run of sed.
    note.command =
        Command(r, {"sed", shiftedAtLineFeeds ? "'s/\\r*$/\\r/; s/^/     /'" : "'s/\\r*$/\\r/'"});
    // ColumnsNote may have added a note of its own by now, when just some numbers start early; the
    // line ends are the larger matter and go in front of it.
    notes.insert(notes.begin(), note);
  } else {
    if (present < kReadingCount) {
      const int missing = kReadingCount - present;
      Note note;
      note.text = (present == 0 ? std::string("the file holds no line")
                                : "the file has " + Plural(present, "line", "lines")) +
                  (r.ctrlZ ? " in front of the Ctrl-Z that ends its data" : "") +
                  "; minstep reads 106 and takes 0 for the missing " +
                  Plural(missing, "reading", "readings") +
                  ", which take part in the search (a 0 against readings near 0 gives a small "
                  "step).";
      notes.push_back(note);
    }
    std::vector<std::string> fields;
    for (const ReadingLine& line : r.lines) {
      if (line.present) fields.push_back(line.field);
    }
    ColumnsNote(r, fields, false, &notes, &shiftedAtLineFeeds);

    int bad = 0;
    size_t first = 0;
    bool oneCause = true;
    Cause cause = Cause::kOther;
    for (size_t k = 0; k < r.lines.size(); ++k) {
      const ReadingLine& line = r.lines[k];
      // Lines whose number starts early were dealt with by ColumnsNote above and would otherwise
      // be reported twice.
      if (!line.present || line.errorPos == 0 || StartsEarly(line.field)) continue;
      const Cause c = CauseOf(Rest(line.field));
      if (bad++ == 0) {
        first = k;
        cause = c;
      } else {
        // One differing cause is enough to withhold the command, since a command for commas leaves
        // blanks in place and the other way round. With "0,010" and then "0.015 ", cause stays
        // kComma for the text and oneCause turns false.
        oneCause &= c == cause;
      }
    }
    if (bad > 0) {
      Note note;
      note.text = Plural(bad, "line does", "lines do") +
                  " not hold one number in columns 6 to 15, and minstep reads " +
                  (bad == 1 ? "it" : "them") + " as 0, the first line " +
                  std::to_string(first + 1) + ": " +
                  QuotedText(Rest(r.lines[first].field), kShown) + CauseText(cause) + ".";
      if (oneCause && cause == Cause::kTrailingBlanks) {
        note.text += " Taking the blanks in front of each CR away mends it:";
        // The g matters for a file whose line ends are bare CRs: sed sees it as one line with many
        // CRs in it.
        note.command = Command(r, {"sed", "'s/ *\\r/\\r/g'"});
      } else if (oneCause && cause == Cause::kComma) {
        note.text += " Points for the commas mend it:";
        note.command = Pipe(r, {"tr", "','", "'.'"}, {});
      }
      notes.push_back(note);
    }

    int cut = 0;
    for (size_t k = 0; k < r.lines.size(); ++k) {
      const ReadingLine& line = r.lines[k];
      // Blanks behind column 15 lose nothing, so they are not reported.
      if (!line.present || Blank(line.rest)) continue;
      // first may still hold a line from the loop above; it is set anew at the first line cut and
      // read only when cut is above 0.
      if (cut++ == 0) first = k;
    }
    if (cut > 0) {
      const ReadingLine& line = r.lines[first];
      notes.push_back({Plural(cut, "line runs", "lines run") +
                           " on past column 15, and minstep reads no further, the first line " +
                           std::to_string(first + 1) + ": " + QuotedText(line.field, kShown) +
                           " and then " + QuotedText(line.rest, kShown) + " not read.",
                       {}});
    }

    // Equal only because one of them is missing or misread: the notes above
    // tell why.
    auto wellRead = [](const ReadingLine& line) {
      return line.present && line.errorPos == 0 && !StartsEarly(line.field);
    };
    if (!r.step.overflow && r.lines.size() >= 2 && wellRead(r.lines[0]) && wellRead(r.lines[1]) &&
        r.lines[0].value == r.lines[1].value) {
      notes.push_back({"the first two readings are equal (" + ValueText(r.lines[0]) + " and " +
                           ValueText(r.lines[1]) +
                           "); minstep starts from their distance, 0, and no distance is less "
                           "than that, so h is 0 whatever the rest hold.",
                       {}});
    }
  }
  if (r.step.overflow) {
    // i and j count from 1 and lines from 0. The lines must reach up to both readings, which they
    // do when all 106 entries are there, missing ones included.
    const ReadingLine& a = r.lines[static_cast<size_t>(r.step.i - 1)];
    const ReadingLine& b = r.lines[static_cast<size_t>(r.step.j - 1)];
    notes.push_back({"the distance of readings " + std::to_string(r.step.i) + " and " +
                         std::to_string(r.step.j) + " (" + ValueText(a) + " and " + ValueText(b) +
                         ") lies beyond the largest number; minstep stops with run-time error "
                         "205 before it prints h.",
                     {}});
  }
  return notes;
}

// The cases stand in the order in which minstep would meet them: the open, the reads, then the
// search. Just the last return has a step to print.
std::string Headline(const ReadingsReport& r) {
  const std::string file = "inp1.txt: ";
  if (r.openCode != 0) {
    return file + "minstep cannot open it and stops with run-time error " +
           std::to_string(r.openCode) + ".";
  }
  const int present = PresentLines(r);
  const std::string lines =
      present == kReadingCount ? "106 readings" : std::to_string(present) + " of 106 lines";
  if (r.readCode != 0) {
    return file + lines + "; a read fails and minstep stops with run-time error " +
           std::to_string(r.readCode) + ".";
  }
  if (r.step.overflow) return file + lines + "; minstep stops with run-time error 205";
  return file + lines + "; minstep prints h=" + StepText(r.step.h);
}

}  // namespace

MinStep FindMinStep(const Real (&x)[kReadingCount + 1]) {
  MinStep step;
  auto distance = [&](int a, int b, Real* d) {
    const real::Result diff = real::RealSubtract(x[a], x[b]);
    if (diff.fault != real::Fault::kNone) {
      step.overflow = true;
      step.i = a;
      step.j = b;
      // h may already hold a distance from earlier pairs; it is cleared so that no partial result
      // is taken for the step.
      step.h = Real{};
      return false;
    }
    *d = real::RealMagnitude(diff.value);
    return true;
  };
  // The starting distance may be 0 and is then final, as no later distance is below it.
  if (!distance(1, 2, &step.h)) return step;
  // The order of the pairs decides which overflow is reported. With 1.5E38 as reading 11 and
  // -15E37 as reading 12, the pair is met at i = 11, j = 12, before the same pair the other way
  // round.
  for (int i = 2; i <= kReadingCount; ++i) {
    for (int j = 1; j <= kReadingCount - 1; ++j) {
      Real d;
      if (!distance(i, j, &d)) return step;
      // j also takes the value of i, where the distance is 0; without the IsZero test every search
      // would end at h = 0. Equal readings elsewhere are passed over in the same way.
      if (!real::IsZero(d) && real::RealCompare(d, step.h) == real::Order::kLess) step.h = d;
    }
  }
  return step;
}

MinStep StepOf(const std::vector<ReadingLine>& lines) {
  Real x[kReadingCount + 1];
  // Readings count from 1, so line k goes to x[k + 1] and x[0] stays out of the search. Lines
  // beyond the 106th are ignored.
  for (size_t k = 0; k < lines.size() && k < static_cast<size_t>(kReadingCount); ++k) {
    x[k + 1] = lines[k].value;
  }
  return FindMinStep(x);
}

std::string StepText(Real h) {
  // A step of 0.005 becomes "0.005" and then " 0.005", which is why the headline reads "h= 0.005".
  const textio::NumberText text = textio::FixedText(h, 3);
  return PadLeft(std::string(text.view()), 6);
}

std::string FormatReadings(const ReadingsReport& report) {
  if (report.absent) return "";
  std::string out = Wrapped(Headline(report), 0, 2);
  // After a failed open or read minstep prints no step, so notes on how it was reached would be
  // beside the point.
  if (report.openCode != 0 || report.readCode != 0) return out;
  for (const Note& note : Notes(report)) {
    // The indents tell the parts of the output apart: 0 for the headline, 2 for a note, 4 for its
    // further lines, 6 and 8 for commands. The tests pick the text to pieces by them.
    out += Wrapped(note.text, 2, 4);
    if (!note.command.empty()) out += FormatCommand(note.command);
  }
  return out;
}

bool ReadingsNote(const ReadingsReport& report) {
  if (report.absent) return false;
  // A failed open or read counts as a note although FormatReadings then gives the headline alone.
  return report.openCode != 0 || report.readCode != 0 || !Notes(report).empty();
}

}  // namespace expreport

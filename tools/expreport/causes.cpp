// The causes behind the notes on the data (see causes.h).
#include "tools/expreport/causes.h"

#include <algorithm>
#include <map>

#include "experiment/test_files.h"
#include "real/int16.h"
#include "textio/convert.h"
#include "tools/expreport/statistics.h"
#include "tools/expreport/text.h"

namespace expreport {
namespace {

// The shared tail of the notes below: line number and quoted text of the first hit. Callers check
// the count first, so that a first hit exists.
std::string First(const FirstSeen<std::string>& seen) {
  return "the first at line " + std::to_string(seen.where) + ": " + QuotedText(seen.sample, 20);
}

// ASCII characters have three 0 bytes each in UTF-32 but one in UTF-16, so three in a row tell
// them apart. The length 3 is needed: without it the literal would end at its first 0 and give an
// empty string, which is found in every sample.
bool IsUtf32(const std::string& sample) {
  return sample.find(std::string("\0\0\0", 3)) != std::string::npos;
}

// The findings of one file read; `usualCases` the number of cases most
// files have (0: none has a case).
void FindingsOfRow(const Row& row, const Uniform& uniform, uint64_t usualCases,
                   std::vector<Finding>* out) {
  const DataNotes& d = row.notes;
  auto add = [&](std::string text, Fix fix = Fix::kNone) {
    out->push_back({row.size, std::move(text), fix});
  };
  // The causes that change what a line is: the lines' own notes follow
  // from them and are not told again.
  const bool wide = d.wideText.count > 0;
  // The order of these tests matters: wide text rules out the three that follow, and lone line
  // feeds rule out a header and doubled ends, so one cause is not told under several names.
  const bool lf = !wide && d.loneLf > 0;
  // Only a single unreadable line, standing first with more lines behind it, passes for a header.
  // A second one in notInteger sends the text to the general note on non-integers.
  const bool header = !wide && !lf && d.notInteger.count == 1 && d.otherText.count == 1 &&
                      d.otherText.where == 1 && d.lines > 1;
  // The + 1 allows for a last line end that is not doubled: 3 numbers give 5 lines with 2 empty,
  // and 2 * 2 + 1 >= 5 holds. One empty line among 4 gives 3 and counts as a stray one.
  const bool doubled = !wide && !lf && d.emptyLines.count > 0 && d.lines >= 2 &&
                       2 * d.emptyLines.count + 1 >= d.lines;
  const bool cut = d.afterCtrlZ > 0;  // a Ctrl-Z ends the data before the end
  // With any of these the line count no longer tells how many cases were meant, so the notes on a
  // partly filled last case and on an unusual number of cases are held back.
  const bool shifted = wide || lf || header || doubled || d.emptyLines.count > 0 || cut;
  if (wide) {
    add("UTF-16 or UTF-32 text (a spreadsheet's \"Unicode text\"): a 0 byte stands beside every "
        "character, so no line reads as its number.",
        IsUtf32(d.wideText.sample) ? Fix::kUtf32 : Fix::kUtf16);
  } else if (lf) {
    add("LF line ends (line feeds without a CR): the programs end a line only at CR, so they read "
        "a few long lines, each cut to its first 10 characters and read as 0.",
        Fix::kLineEnds);
  } else {
    if (header) {
      add("a header line: the first line is not a number (" + QuotedText(d.otherText.sample, 20) +
              ") but the rest are, so every case is shifted by one line.",
          Fix::kHeaderLine);
    } else if (d.byteOrderMark) {
      add("a UTF-8 byte-order mark (the bytes EF BB BF) in front of the first line, which the "
          "programs therefore read as 0.",
          Fix::kByteOrderMark);
    }
    if (doubled) {
      add("each line end is doubled (CR CR LF, as after a second conversion): every other line "
          "is empty and read as 0.",
          Fix::kLineEnds);
    } else if (d.emptyLines.count > 0) {
      add(Plural(d.emptyLines.count, "empty line", "empty lines") +
              ", read as 0 (the first at line " + std::to_string(d.emptyLines.where) + "), which " +
              (d.emptyLines.count == 1 ? "shifts the cases behind it."
                                       : "shift the cases behind them."),
          Fix::kEmptyLines);
    }
    // From here on the notes do not exclude each other: a file can get several, each with its own
    // fix.
    if (d.blanksAround.count > 0) {
      add(Plural(d.blanksAround.count, "line has", "lines have") +
              " blanks or tabs behind the number, read as 0 (" + First(d.blanksAround) + ").",
          Fix::kBlanks);
    }
    if (d.unicodeMinus.count > 0) {
      add(Plural(d.unicodeMinus.count, "line has", "lines have") +
              " a Unicode minus or dash where - is meant, read as 0 (" + First(d.unicodeMinus) +
              ").",
          Fix::kUnicodeMinus);
    }
    // No fix is passed here, as for the notes on other text, long lines and large values, so these
    // lead to no command.
    if (d.decimals.count > 0) {
      add(Plural(d.decimals.count, "line holds a decimal number", "lines hold decimal numbers") +
          " where an integer is meant, read as 0 (" + First(d.decimals) + ").");
    }
    if (d.otherText.count > 0 && !header) {
      add(Plural(d.otherText.count, "line is", "lines are") + " not an integer, read as 0 (" +
          First(d.otherText) + ").");
    }
    if (d.longFields.count > 0) {
      add(Plural(d.longFields.count, "line is", "lines are") +
          " longer than the 10 characters the programs read, cut at 10 (" + First(d.longFields) +
          ").");
    }
    // For example, 40000 is reported as read as -25536, which is 40000 - 65536.
    if (d.outside16.count > 0) {
      add(Plural(d.outside16.count, "value lies", "values lie") +
          " outside -32768..32767, of which the programs keep the low 16 bits (the first at "
          "line " +
          std::to_string(d.outside16.where) + ": " + std::to_string(d.outside16.sample) +
          " read as " + std::to_string(real::Wrap16(d.outside16.sample)) + ").");
    }
  }
  if (d.fillZeros > 0 && !shifted) {
    add("the last case has " + Plural(d.lastCaseLines, "line", "lines") + " of " +
        std::to_string(row.size) + " (the file ends within it); the programs fill it with " +
        Plural(d.fillZeros, "zero", "zeros") + ".");
  }
  if (d.afterCtrlZ > 0) {
    add("a Ctrl-Z at line " + std::to_string(d.ctrlZLine) + " ends the data; the " +
            Plural(d.afterCtrlZ, "byte", "bytes") + " behind it are not read.",
        Fix::kCtrlZ);
  }
  if (!row.notRegular.empty()) {
    add("is " + row.notRegular + ", not a regular file: read as its bytes came.");
  }
  if (row.cases == 0) {
    // An empty file is told apart first, so it gets no comparison with the usual number of cases
    // as well.
    add("holds no case: the programs print 0.00 for it.");
  } else if (usualCases > 0 && row.cases != usualCases && !shifted) {
    // For example, 50 cases where 100 are usual: the printed figure is 0.50 times this file's mean
    // and 1.00 times the others'.
    add("has " + Plural(row.cases, "case", "cases") + " where the other files have " +
        std::to_string(usualCases) +
        ": the programs divide every total by 100, so its printed figure is " +
        DecimalText(static_cast<int64_t>(row.cases), 100, 2) + " times its mean, the others' " +
        DecimalText(static_cast<int64_t>(usualCases), 100, 2) + " times theirs.");
  }
  if (d.outsideUniform.count > 0) {
    add(Plural(d.outsideUniform.count, "value lies", "values lie") + " outside " +
        std::to_string(uniform.low) + ".." + std::to_string(uniform.high) +
        " of --uniform (the first in case " + std::to_string(d.outsideUniform.where) + ": " +
        std::to_string(d.outsideUniform.sample) + "), so it has no expected mean.");
  }
}

// The number of cases most files that hold any have.
uint64_t UsualCases(const std::vector<Row>& rows) {
  // The map runs through the case numbers in rising order and only a strictly greater tally
  // replaces the choice, so in a tie the smaller number wins: two files with 50 cases and two with
  // 100 give 50.
  std::map<uint64_t, int> counts;
  for (const Row& row : rows) {
    if (row.read && row.cases > 0) ++counts[row.cases];
  }
  uint64_t usual = 0;
  int most = 0;
  for (const auto& [cases, files] : counts) {
    if (files > most) {
      usual = cases;
      most = files;
    }
  }
  // The 0 also comes back when no two files agree, and it turns the comparison in FindingsOfRow
  // off.
  return most > 1 ? usual : 0;  // one file alone is no usual count
}

}  // namespace

// The usual number needs all rows, so it is found before the first row is judged. Rows that were
// not read add nothing, and the findings keep the order of the rows.
std::vector<Finding> FindingsOf(const std::vector<Row>& rows, const Uniform& uniform) {
  std::vector<Finding> out;
  const uint64_t usual = UsualCases(rows);
  for (const Row& row : rows) {
    if (row.read) FindingsOfRow(row, uniform, usual, &out);
  }
  return out;
}

std::string FixCommand(Fix fix, const std::string& folder, const std::vector<int>& sizes) {
  // A name that starts with "-" would be taken for an option.
  const std::string dir = !folder.empty() && folder[0] == '-' ? "./" + folder : folder;
  // The command for one file, FILE and NEW standing for its path and the
  // new file's.
  std::string command;
  switch (fix) {
    case Fix::kNone: return "";
    // Any run of CRs at a line's end, even none, becomes one CR, so this serves both lone line
    // feeds and doubled ends. LC_ALL=C makes sed work on bytes, whatever the user's locale.
    case Fix::kLineEnds: command = "LC_ALL=C sed 's/\\r*$/\\r/' FILE > NEW"; break;
    case Fix::kByteOrderMark: command = "LC_ALL=C sed '1s/^\\xEF\\xBB\\xBF//' FILE > NEW"; break;
    case Fix::kHeaderLine: command = "tail -n +2 FILE > NEW"; break;
    case Fix::kUtf16:
      // The line ends are repaired after the conversion, when each character is a single byte that
      // sed can match.
      command = "iconv -f UTF-16 -t ASCII FILE | LC_ALL=C sed 's/\\r*$/\\r/' > NEW";
      break;
    case Fix::kUtf32:
      command = "iconv -f UTF-32 -t ASCII FILE | LC_ALL=C sed 's/\\r*$/\\r/' > NEW";
      break;
    case Fix::kEmptyLines: command = "LC_ALL=C sed '/^\\r*$/d' FILE > NEW"; break;
    case Fix::kBlanks:
      // The CRs are captured and put back, since the blanks stand in front of them: "12", a blank
      // and a CR become "12" and a CR.
      command = "LC_ALL=C sed 's/^[ \\t]*//; s/[ \\t]*\\(\\r*\\)$/\\1/' FILE > NEW";
      break;
    case Fix::kUnicodeMinus:
      command =
          "LC_ALL=C sed 's/\\xE2\\x88\\x92/-/g; s/\\xE2\\x80\\x92/-/g; s/\\xE2\\x80\\x93/-/g; "
          "s/\\xE2\\x80\\x94/-/g' FILE > NEW";
      break;
    // This deletes the Ctrl-Z bytes alone, so what stood behind them becomes part of the data. tr
    // takes no file name, hence the "<".
    case Fix::kCtrlZ: command = "tr -d '\\032' < FILE > NEW"; break;
  }
  auto replace = [&](const std::string& file, const std::string& fresh) {
    std::string c = command;
    c.replace(c.find("FILE"), 4, file);
    c.replace(c.find("NEW"), 3, fresh);
    return c;
  };
  if (sizes.size() == 1) {
    const std::string path = dir + "/" + experiment::TestFileNameOf(sizes[0]).text;
    // The result goes to a new name because the shell empties the target of ">" before the command
    // reads its input.
    return replace(ShellQuoted(path), ShellQuoted(path + ".fixed"));
  }
  std::string names;
  for (int size : sizes) names += std::string(" ") + experiment::TestFileNameOf(size).text;
  const std::string quoted = ShellQuoted(dir + "/");
  // The folder is quoted apart from "$f", so the shell still expands the variable and joins both
  // pieces into one word.
  return "for f in" + names + "; do " + replace(quoted + "\"$f\"", quoted + "\"$f.fixed\"") +
         "; done";
}

}  // namespace expreport

// The readings of minstep: a table of small files, each with the note it
// must get and the command that mends it; the mending commands run by the
// shell on their file (in a folder whose name a shell would misread) give
// a file without notes; and the step h held byte for byte against what
// the built minstep prints for the same files.
#include "tools/expreport/readings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/expreport/readings_file.h"
#include "tools/expreport/text.h"

namespace expreport {
namespace {

// Checks the readings code on small files that the tests build as strings. Steps makes the values,
// With swaps one of them, and Labelled or Bare turns them into the bytes of a file;
// ReadReadingsBytes and FormatReadings then produce the text, from which Commands takes the
// command lines. The first tests stay in memory. The fixture's tests work in a temporary folder,
// where the shell runs the printed commands and a built minstep, if one is found, has to print the
// same step.
const std::string kPath = "D/inp1.txt";

// A line "tNNN     value" for each value (at most 6 characters fill the
// 15 columns), ended by `end`.
std::string Labelled(const std::vector<std::string>& values, const std::string& end = "\r\n") {
  // The label takes 4 bytes and the blanks 5, so a value begins in column 10. With a value of 5
  // characters and CR LF a line is 16 bytes long, and the offsets such as 16 * 30 in the tables
  // below rely on that.
  std::string out;
  for (size_t k = 0; k < values.size(); ++k) {
    // Room for the longest size_t: "t", 20 digits and the closing null make 22.
    char label[24];
    std::snprintf(label, sizeof label, "t%03zu", k + 1);
    out += label + std::string(5, ' ') + values[k] + end;
  }
  return out;
}

// n values 0.000, 0.005, 0.010, ...: a step of 0.005.
std::vector<std::string> Steps(size_t n, int stride = 5) {
  // The values are whole thousandths split by hand, which keeps floating point out of them: with a
  // stride of 5, k = 21 gives 105 and the text "0.105".
  std::vector<std::string> v;
  for (size_t k = 0; k < n; ++k) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%03d", static_cast<int>(k) * stride / 1000,
                  static_cast<int>(k) * stride % 1000);
    v.push_back(text);
  }
  return v;
}

// No label and no blanks: the values begin in column 1, where minstep passes over their first five
// characters.
std::string Bare(const std::vector<std::string>& values, const std::string& end = "\r\n") {
  std::string out;
  for (const std::string& v : values) out += v + end;
  return out;
}

std::vector<std::string> With(std::vector<std::string> v, size_t k, const std::string& value) {
  v[k] = value;
  return v;
}

struct Case {
  const char* name;
  std::string bytes;
  std::string headline;  // the first line, whole
  std::string note;      // a part of the notes ("": none at all)
  std::string command;   // the mending command's line, whole ("": none)
};

std::vector<Case> Cases() {
  // 0.000 to 0.525 in steps of 0.005, all of 5 characters.
  const std::vector<std::string> s = Steps(106);
  const std::string clean = "inp1.txt: 106 readings; minstep prints h= 0.005";
  return {
      {"clean", Labelled(s), clean, "", ""},
      {"cr-only line ends", Labelled(s, "\r"), clean, "", ""},
      {"lines after 106 not read", Labelled(Steps(120, 1)).substr(0, 106 * 16) + "garbage\r\n",
       "inp1.txt: 106 readings; minstep prints h= 0.001", "", ""},
      {"lf line ends", Labelled(s, "\n"), "inp1.txt: 1 of 106 lines; minstep prints h= 0.000",
       "106 line feeds without a CR before them (LF line ends); minstep ends a line only at CR, "
       "so it reads one long line and takes 0 for the other 105 readings.",
       "      sed 's/\\r*$/\\r/' 'D/inp1.txt' > 'D/inp1.txt.fixed'"},
      {"lf behind some lines", Labelled(s).insert(16 * 40, "\n"), clean, "1 line feed without a CR",
       "      sed 's/\\r*$/\\r/' 'D/inp1.txt' > 'D/inp1.txt.fixed'"},
      {"fewer lines", Labelled(Steps(50, 10)), "inp1.txt: 50 of 106 lines; minstep prints h= 0.010",
       "the file has 50 lines; minstep reads 106 and takes 0 for the missing 56 readings, which "
       "take part",
       ""},
      {"missing readings against ones near 0", Labelled(With(Steps(50, 10), 0, "0.002")),
       "inp1.txt: 50 of 106 lines; minstep prints h= 0.002", "(a 0 against readings near 0", ""},
      {"ctrl-z ends the data", Labelled(s).insert(16 * 30, "\x1A"),
       "inp1.txt: 30 of 106 lines; minstep prints h= 0.005",
       "the file has 30 lines in front of the Ctrl-Z that ends its data", ""},
      {"empty file", "", "inp1.txt: 0 of 106 lines; minstep prints h= 0.000",
       "the file holds no line; minstep reads 106", ""},
      {"numbers from column 1", Bare(With(s, 0, "1.001")),
       "inp1.txt: 106 readings; minstep prints h= 0.000",
       "minstep drops the first five characters of each line, which here cuts into the number: "
       "line 1 \"1.001\" is read as \"\", that is 0.",
       "      sed 's/^/     /' 'D/inp1.txt' > 'D/inp1.txt.fixed'"},
      {"long numbers from column 1", Bare({"1.00123", "2.5"}), "",
       "line 1 \"1.00123\" is read as \"23\".",
       "      sed 's/^/     /' 'D/inp1.txt' > 'D/inp1.txt.fixed'"},
      {"numbers from column 1, cr only", Bare(s, "\r"), "",
       "line 1 \"0.000\" is read as \"\", that is 0.",
       "      tr '\\r' '\\n' < 'D/inp1.txt' | sed 's/^/     /' | tr '\\n' '\\r' > "
       "'D/inp1.txt.fixed'"},
      {"numbers from column 1, lf ends", Bare(s, "\n"), "",
       "Its numbers also start before column 6",
       "      sed 's/\\r*$/\\r/; s/^/     /' 'D/inp1.txt' > 'D/inp1.txt.fixed'"},
      {"one number of many from column 1", Labelled(s).replace(16 * 3, 16, "0.015\r\n"), "",
       "1 number of 106 starts before column 6", ""},
      {"trailing blanks", Labelled(With(s, 6, "0.030  ")), "",
       "1 line does not hold one number in columns 6 to 15, and minstep reads it as 0, the "
       "first line 7: \"    0.030 \" (blanks behind the number).",
       "      sed 's/ *\\r/\\r/g' 'D/inp1.txt' > 'D/inp1.txt.fixed'"},
      {"comma decimals", Labelled(With(With(s, 2, "0,010"), 3, "0,015")), "",
       "2 lines do not hold one number in columns 6 to 15, and minstep reads them as 0, the "
       "first line 3: \"    0,010\" (a comma for the decimal point).",
       "      tr ',' '.' < 'D/inp1.txt' > 'D/inp1.txt.fixed'"},
      {"mixed causes get no command", Labelled(With(With(s, 2, "0,010"), 3, "0.015 ")), "",
       "2 lines do not hold one number", ""},
      {"text", Labelled(With(s, 6, "n/a")), "", "first line 7: \"    n/a\".", ""},
      {"control bytes shown safely", Labelled(With(s, 6, "1\t2")), "", "\"    1\\t2\"", ""},
      {"empty line", Labelled(s).insert(16 * 9, "\r\n"), "",
       "the first line 10: \"\" (nothing there).", ""},
      {"past column 15", Labelled(With(s, 4, "0.020123456")), "",
       "1 line runs on past column 15, and minstep reads no further, the first line 5: "
       "\"t005     0.0201\" and then \"23456\" not read.",
       ""},
      {"first two equal", Labelled(With(s, 1, "0.000")),
       "inp1.txt: 106 readings; minstep prints h= 0.000",
       "the first two readings are equal (0.000 and 0.000); minstep starts from their distance, "
       "0, and no distance is less than that, so h is 0 whatever the rest hold.",
       ""},
      {"overflow", Labelled(With(With(s, 10, "1.5E38"), 11, "-15E37")),
       "inp1.txt: 106 readings; minstep stops with run-time error 205",
       "the distance of readings 11 and 12 (1.5E38 and -15E37) lies beyond the largest number; "
       "minstep stops with run-time error 205 before it prints h.",
       ""},
  };
}

// The lines of the commands FormatReadings gives, continuations joined.
std::vector<std::string> Commands(const std::string& text) {
  // Relies on the indents of FormatReadings: a command begins behind exactly 6 blanks, and its
  // further lines, behind 8, are taken only as continuations of the line before.
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  bool continued = false;
  while (std::getline(in, line)) {
    if (continued) {
      // The indent shrinks to the one blank that stood between the words before the break, so the
      // result can be compared with an unbroken command.
      out.back() += " " + line.substr(line.find_first_not_of(' '));
    } else if (line.compare(0, 6, "      ") == 0 && line.size() > 6 && line[6] != ' ') {
      out.push_back(line);
    }
    continued = !out.empty() && out.back().size() >= 2 &&
                out.back().compare(out.back().size() - 2, 2, " \\") == 0;
    // The " \" is taken off at once. Left in place it would end up inside the joined command, and
    // a finished command would seem to go on.
    if (continued) out.back().resize(out.back().size() - 2);
  }
  return out;
}

TEST(Readings, NotesAndCommandsOfEachKind) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const ReadingsReport report = ReadReadingsBytes(c.bytes, kPath);
    const std::string text = FormatReadings(report);
    // An empty headline in the table means that it is not checked, as in rows that are about a
    // note and not about h.
    if (!c.headline.empty()) {
      EXPECT_EQ(text.substr(0, text.find('\n')), c.headline);
    }
    if (c.note.empty()) {
      // Rows without a note compare the whole text, so an unexpected note or command fails here.
      // Such rows need their headline filled in.
      EXPECT_EQ(text, c.headline + "\n");
      EXPECT_FALSE(ReadingsNote(report));
      continue;
    }
    EXPECT_TRUE(ReadingsNote(report));
    std::string joined;  // the notes' words on one line, to find a phrase across the wrap
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      EXPECT_LE(line.size(), 80u) << line;
      // The longest indent is tested first, since a line with 6 blanks also begins with 4 and with
      // 2.
      if (line.compare(0, 6, "      ") == 0) continue;  // a command
      if (line.compare(0, 4, "    ") == 0) {
        // Further lines of a note are joined by a blank and a new note by a line feed. A phrase is
        // thus found across a wrap, but not across the border of two notes.
        joined += " " + line.substr(4);
      } else if (line.compare(0, 2, "  ") == 0) {
        joined += "\n" + line.substr(2);
      }
    }
    EXPECT_NE(joined.find(c.note), std::string::npos) << text;
    const std::vector<std::string> commands = Commands(text);
    if (c.command.empty()) {
      EXPECT_TRUE(commands.empty()) << text;
    } else {
      // Compares the whole list, so a second command fails as well as a wrong one.
      EXPECT_EQ(commands, std::vector<std::string>{c.command}) << text;
    }
  }
}

TEST(Readings, AbsentFileSaysNothing) {
  // The folder itself does not exist, so the open fails with one of the two codes that
  // ReadReadingsFile takes for an absent file, and the report keeps its defaults.
  const ReadingsReport report = ReadReadingsFile("/nonexistent-folder-of-readings");
  EXPECT_TRUE(report.absent);
  EXPECT_EQ(FormatReadings(report), "");
  EXPECT_FALSE(ReadingsNote(report));
}

TEST(Readings, StepSearchAsMinstepMakesIt) {
  // h starts from the first two readings; only a nonzero smaller distance
  // replaces it; the last reading takes part only as the outer one.
  struct StepCase {
    const char* name;
    // With reading k set to k, neighbours lie 1 apart and h is 1.000; each case changes a reading
    // or two. Setting reading 60 to 61 makes a distance of 0, which must be passed over, while
    // setting reading 1 to 2 makes the starting distance 0, which must stay. 105.01 as reading 106
    // lies 0.01 from reading 105 and shows that the last one takes part.
    std::vector<std::pair<int, const char*>> set;  // reading k = value, the rest k
    const char* h;
  };
  const StepCase cases[] = {
      {"spread", {}, " 1.000"},
      {"close pair late", {{50, "50.25"}, {51, "50.5"}}, " 0.250"},
      {"equal pair elsewhere is no step", {{60, "61"}}, " 1.000"},
      {"first two equal", {{1, "2"}}, " 0.000"},
      {"last against one before", {{106, "105.01"}}, " 0.010"},
      {"rounds half up in the text", {{1, "0"}, {2, "0.0006"}}, " 0.001"},
      {"0.0005 shows as 0.000", {{1, "0"}, {2, "0.0005"}}, " 0.000"},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> values;
    for (int k = 1; k <= kReadingCount; ++k) values.push_back(std::to_string(k));
    // The table counts readings from 1, as the notes do, and the vector from 0.
    for (const auto& [k, v] : c.set) values[static_cast<size_t>(k - 1)] = v;
    const ReadingsReport report = ReadReadingsBytes(Labelled(values), kPath);
    EXPECT_FALSE(report.step.overflow);
    EXPECT_EQ(StepText(report.step.h), c.h);
  }
}

TEST(Readings, ShellQuoting) {
  // Within single quotes the shell leaves everything alone except the closing quote. A quote in
  // the word therefore ends the quoting, stands behind a backslash and opens it again: it's
  // becomes 'it'\''s'. The empty word needs its pair of quotes, or it would vanish from the
  // command.
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "'plain'"},
      {"", "''"},
      {"it's", "'it'\\''s'"},
      {"''", "''\\'''\\'''"},
      {"a b $(x) `y` \\ \"", "'a b $(x) `y` \\ \"'"},
  };
  for (const auto& [word, quoted] : cases) EXPECT_EQ(ShellQuoted(word), quoted) << word;
}

// --- On real files: the shell and minstep itself ---

std::string Slurp(const std::string& path) {
  // Binary, because the line ends are what is being tested. A file that cannot be opened reads as
  // empty, and an empty readings file gets a note, so a command that wrote nothing does not pass
  // for a success.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Spill(const std::string& path, const std::string& bytes) {
  // The stream is a temporary and is closed at the end of this statement, so the bytes are in the
  // file before the shell or minstep opens it.
  std::ofstream(path, std::ios::binary) << bytes;
}

class ReadingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array and not a pointer to a literal, as mkdtemp puts the chosen name in place of
    // the Xs. The name is copied to base_ only after that.
    char pattern[] = "/tmp/readings_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    // A name that the shell would split, unquote or run if it were not quoted.
    dir_ = base_ + "/it's a $(touch hacked) `touch hacked` dir";
    ASSERT_EQ(mkdir(dir_.c_str(), 0700), 0);
  }
  void TearDown() override {
    EXPECT_NE(access((base_ + "/hacked").c_str(), F_OK), 0) << "the shell ran a part of a name";
    std::error_code error;
    // The form with an error code does not throw, so a folder that cannot be removed shows up as a
    // failed expectation.
    std::filesystem::remove_all(base_, error);
    EXPECT_FALSE(error) << error.message();
  }
  std::string base_, dir_;
};

TEST_F(ReadingsFiles, MendingCommandsLeaveNoNote) {
  const std::vector<std::string> s = Steps(106);
  const std::pair<const char*, std::string> cases[] = {
      {"lf line ends", Labelled(s, "\n")},
      {"numbers from column 1", Bare(s)},
      {"numbers from column 1, cr only", Bare(s, "\r")},
      {"numbers from column 1, lf ends", Bare(s, "\n")},
      {"trailing blanks", Labelled(With(With(s, 0, "0.000  "), 9, "0.045 "))},
      {"comma decimals", Labelled(With(s, 2, "0,010"))},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    const std::string file = dir_ + "/inp1.txt";
    Spill(file, bytes);
    // The cases share one folder. Without this the output of the case before could pass for that
    // of a command that wrote none.
    std::remove((file + ".fixed").c_str());
    const ReadingsReport before = ReadReadingsFile(dir_);
    ASSERT_FALSE(before.absent);
    const std::vector<std::string> commands = Commands(FormatReadings(before));
    ASSERT_EQ(commands.size(), 1u) << FormatReadings(before);
    // system() already hands its text to a shell. Quoting the command once more makes it a single
    // word there, so that the inner sh receives the very characters FormatReadings printed.
    ASSERT_EQ(std::system(("/bin/sh -c " + ShellQuoted(commands[0])).c_str()), 0) << commands[0];
    EXPECT_EQ(Slurp(file), bytes) << "the command changed its input";
    const ReadingsReport after = ReadReadingsBytes(Slurp(file + ".fixed"), kPath);
    EXPECT_FALSE(ReadingsNote(after)) << FormatReadings(after);
    // Having no notes is not enough: the mended file must also give back the step of the values it
    // was made from.
    EXPECT_EQ(StepText(after.step.h), " 0.005");
  }
}

TEST_F(ReadingsFiles, AFileMinstepCannotOpenIsANote) {
  // A folder in the place of the file: something of that name exists, so the report must tell of a
  // failed open and not of an absent file.
  ASSERT_EQ(mkdir((dir_ + "/inp1.txt").c_str(), 0700), 0);
  const ReadingsReport report = ReadReadingsFile(dir_);
  EXPECT_TRUE(ReadingsNote(report));
  // rfind with position 0 can match only at the very start, so this tests for a prefix. The code
  // behind it is left open.
  EXPECT_EQ(FormatReadings(report).rfind("inp1.txt: minstep cannot open it and stops with run-time "
                                         "error ",
                                         0),
            0u)
      << FormatReadings(report);
}

TEST_F(ReadingsFiles, LongFolderNameContinuesTheCommand) {
  // The folder's name alone adds 61 characters and the path appears twice, so input and output
  // cannot share a line of 80 columns. The blank in the middle checks that a break falls between
  // words and not inside a quoted path.
  const std::string dir = dir_ + "/" + std::string(30, 'x') + " " + std::string(30, 'y');
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  Spill(dir + "/inp1.txt", Labelled(Steps(106), "\n"));
  const std::string text = FormatReadings(ReadReadingsFile(dir));
  // A backslash, the line end, 8 blanks and a quote: the path has begun a continuation line.
  EXPECT_NE(text.find(" \\\n        '"), std::string::npos) << text;
  const std::vector<std::string> commands = Commands(text);
  ASSERT_EQ(commands.size(), 1u);
  // The paths in the command are absolute, so it has to work from any folder; it is run from the
  // root to show that.
  ASSERT_EQ(std::system(("cd / && /bin/sh -c " + ShellQuoted(commands[0])).c_str()), 0);
  EXPECT_FALSE(ReadingsNote(ReadReadingsBytes(Slurp(dir + "/inp1.txt.fixed"), kPath)));
}

// The built minstep next to this test's program (build/bin), or as given
// by EXPREPORT_MINSTEP.
std::string Minstep() {
  // A path given in the environment is taken as it is; whether it runs is found out by the test
  // that uses it.
  if (const char* given = std::getenv("EXPREPORT_MINSTEP")) return given;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  // readlink writes no closing null, so the string is built from the length it returned.
  std::string path(self, static_cast<size_t>(n));
  // Drops the program's own name and goes up two folders: /b/x/y/readings_test leads to
  // /b/x/y/../../bin/minstep, that is /b/bin/minstep.
  path = path.substr(0, path.rfind('/')) + "/../../bin/minstep";
  return access(path.c_str(), X_OK) == 0 ? path : "";
}

TEST_F(ReadingsFiles, StepTextIsMinstepsOwn) {
  const std::string minstep = Minstep();
  if (minstep.empty()) GTEST_SKIP() << "no built minstep (set EXPREPORT_MINSTEP)";
  // A minstep built for another processor (the cross builds run this test
  // under an emulator, which the shell does not use) cannot be compared.
  if (std::system((ShellQuoted(minstep) + " --version >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << minstep << " does not run here";
  }
  // The bytes minstep puts in front of the step, compared raw. The output must consist of them and
  // the step text alone, so even a line end behind the step would fail the comparison.
  const std::string label =
      "\x8c\xa8\xad\xa8\xac\xa0\xab\xec\xad\xeb\xa9 \xe8\xa0\xa3 \xe0\xa0\xa2\xa5\xad h=";
  std::vector<std::pair<std::string, std::string>> cases = {
      {"steps", Labelled(Steps(106))},
      {"lf line ends", Labelled(Steps(106), "\n")},
      {"numbers from column 1", Bare(Steps(106, 7))},
      {"fewer lines", Labelled(Steps(40, 3))},
      {"first two equal", Labelled(With(Steps(106), 1, "0"))},
      {"text and commas", Labelled(With(With(Steps(106, 9), 5, "0,045"), 8, "x"))},
      {"ctrl-z", Labelled(Steps(106)).insert(16 * 20, "\x1A")},
      {"overflow", Labelled(With(With(Steps(106), 10, "1.5E38"), 11, "-15E37"))},
  };
  // Random readings of every magnitude, where the Real arithmetic's own
  // rounding decides the step.
  std::mt19937 random(1234);
  for (int n = 0; n < 6; ++n) {
    std::vector<std::string> values;
    for (int k = 0; k < kReadingCount; ++k) {
      char text[16];
      const int exponent = static_cast<int>(random() % 9) - 4 - n;
      const int mantissa = static_cast<int>(random() % 20001) - 10000;  // thousandths
      // The sign is written separately because the division loses it for small values: -250 / 1000
      // is 0, and the text has to be "-0.250".
      std::snprintf(text, sizeof text, "%s%d.%03dE%d", mantissa < 0 ? "-" : "",
                    std::abs(mantissa) / 1000, std::abs(mantissa) % 1000, exponent);
      values.push_back(text);
    }
    cases.emplace_back("random " + std::to_string(n), Labelled(values));
  }
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    Spill(dir_ + "/inp1.txt", bytes);
    const std::string out = dir_ + "/minstep.out";
    // minstep looks for inp1.txt in the current folder, hence the cd. setsid gives it a session
    // without a terminal, so that input and output can only go through the redirections, and -w
    // waits for it and passes its exit status on.
    const int status = std::system(("cd " + ShellQuoted(dir_) + " && setsid -w " +
                                    ShellQuoted(minstep) + " </dev/null >minstep.out 2>&1")
                                       .c_str());
    const std::string printed = Slurp(out);
    const ReadingsReport report = ReadReadingsFile(dir_);
    // The report's own verdict picks the branch. Should it be wrong about an overflow, the exit
    // status checked next does not match, so the choice is tested as well.
    if (report.step.overflow) {
      EXPECT_EQ(WEXITSTATUS(status), 205);
      EXPECT_EQ(printed.find("h="), std::string::npos) << printed;
      EXPECT_NE(FormatReadings(report).find("run-time error 205"), std::string::npos);
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(printed, label + StepText(report.step.h));
      const std::string text = FormatReadings(report);
      // The line feed at the end makes sure that the step closes the headline and that the text is
      // not just a part of a longer number.
      EXPECT_NE(text.find("minstep prints h=" + StepText(report.step.h) + "\n"), std::string::npos)
          << text;
    }
  }
}

}  // namespace
}  // namespace expreport

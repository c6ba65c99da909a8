// The console output over a recording destination: what each write call
// of the destination receives under the two flushing rules, the padding to
// the width, long texts, and a refused write.
#include "textio/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "textio/convert.h"
#include "textio/platform.h"

namespace textio {
namespace {

struct Recorder {
  std::vector<std::string> writes;  // one entry per call of the destination
  std::string All() const {
    std::string all;
    for (const std::string& w : writes) all += w;
    return all;
  }
};

IoStatus Record(void* context, const uint8_t* bytes, size_t count) {
  static_cast<Recorder*>(context)->writes.emplace_back(reinterpret_cast<const char*>(bytes), count);
  return IoStatus{};
}

class RecordedConsoleOutput : public testing::Test {
 protected:
  void Open(bool charDevice) {
    Destination d;
    d.write = Record;
    d.context = &recorder_;
    d.charDevice = charDevice;
    OpenConsoleOutput(d);
  }
  void TearDown() override { CloseConsoleOutput(); }
  Recorder recorder_;
};

real::Real Value(const char* text) { return ParseReal(text).value; }

TEST_F(RecordedConsoleOutput, CharacterDeviceGetsEveryWriteOperationAtOnce) {
  Open(true);
  WriteText("   n  = ");
  EXPECT_EQ(recorder_.writes, std::vector<std::string>{"   n  = "});  // a prompt is visible
  WriteInteger(6, 2);
  WriteLineEnd();
  WriteText("");
  EXPECT_EQ(recorder_.writes, (std::vector<std::string>{"   n  = ", " 6", "\r\n"}));
  EXPECT_TRUE(CloseConsoleOutput().ok());
  EXPECT_EQ(recorder_.writes.size(), 3u);
}

TEST_F(RecordedConsoleOutput, FileOrPipeGetsBlocksOf128AndTheRestAtClose) {
  Open(false);
  WriteText(std::string(100, 'a'));
  EXPECT_TRUE(recorder_.writes.empty());
  WriteText(std::string(100, 'b'));
  WriteText(std::string(56, 'c'));
  ASSERT_EQ(recorder_.writes.size(), 2u);
  EXPECT_EQ(recorder_.writes[0], std::string(100, 'a') + std::string(28, 'b'));
  EXPECT_EQ(recorder_.writes[1], std::string(72, 'b') + std::string(56, 'c'));
  WriteLineEnd();
  EXPECT_EQ(recorder_.writes.size(), 2u);
  EXPECT_TRUE(CloseConsoleOutput().ok());
  EXPECT_EQ(recorder_.writes.back(), "\r\n");
  WriteText("after close");
  EXPECT_EQ(recorder_.writes.size(), 3u);
}

TEST_F(RecordedConsoleOutput, WidthPadsOnTheLeftAndNeverCuts) {
  struct {
    const char* name;
    void (*write)();
    std::string expected;
  } cases[] = {
      {"integer width 2", [] { WriteInteger(6, 2); }, " 6"},
      {"integer as wide", [] { WriteInteger(24, 2); }, "24"},
      {"integer wider", [] { WriteInteger(-32768, 2); }, "-32768"},
      {"zero width 2", [] { WriteInteger(0, 2); }, " 0"},
      {"empty text width 3", [] { WriteText("", 3); }, "   "},
      {"negative width", [] { WriteText("ab", -5); }, "ab"},
      {"fixed wider than its width", [] { WriteFixed(Value("1234.5"), 6, 2); }, "1234.50"},
      {"scientific pads beyond 17", [] { WriteScientific(Value("3.14159265358979"), 20); },
       "    3.1415926536E+00"},
      {"largest Real with 11 decimals", [] { WriteFixed(Value("1.7e38"), 0, 11); },
       "170000000000000000000000000000000000000.00000000000"},
      {"width 32767", [] { WriteText("x", 32767); }, std::string(32766, ' ') + "x"},
      {"width above 16 bits", [] { WriteText("x", 40000); }, std::string(32766, ' ') + "x"},
  };
  for (const auto& c : cases) {
    for (bool charDevice : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (charDevice ? ", character device" : ", file"));
      recorder_.writes.clear();
      Open(charDevice);
      c.write();
      CloseConsoleOutput();
      EXPECT_EQ(recorder_.All(), c.expected);
      for (const std::string& w : recorder_.writes) EXPECT_LE(w.size(), kOutputBufferSize);
    }
  }
}

// --- A refused write ---

int refusedCalls = 0;

// Refuses its first block as a full disk does; a second call would mean a
// byte sent twice or a write after the failure.
IoStatus RefuseOnce(void*, const uint8_t*, size_t) {
  if (++refusedCalls > 1) std::_Exit(99);
  return IoStatus{kCodeDiskWrite, 28};
}

void WriteToRefusingDestination(bool charDevice, size_t length) {
  dup2(open("/dev/null", O_WRONLY), 1);  // the report
  Destination d;
  d.write = RefuseOnce;
  d.charDevice = charDevice;
  OpenConsoleOutput(d);
  WriteText(std::string(length, 'z'));
  WriteLineEnd();
  std::_Exit(0);  // not reached: the refused write stops the run
}

TEST(ConsoleOutputDeathTest, RefusedWriteStopsOnceWithItsCode) {
  EXPECT_EXIT(WriteToRefusingDestination(true, 5), testing::ExitedWithCode(101), "");
  EXPECT_EXIT(WriteToRefusingDestination(false, 200), testing::ExitedWithCode(101), "");
}

// The child's destination writes into a pipe that the test reads after the
// child has ended.
int sink = -1;

IoStatus WriteToSink(void*, const uint8_t* bytes, size_t count) {
  return platform::WriteAll(sink, bytes, count, false);
}

std::string Drain(int fd) {
  std::string all;
  char chunk[256];
  ssize_t n;
  while ((n = read(fd, chunk, sizeof chunk)) > 0) all.append(chunk, static_cast<size_t>(n));
  return all;
}

TEST(ConsoleOutputDeathTest, BreakEndsAtTheNextWriteAfterFlushing) {
  // breakFirst (the standard output): nothing after the break is written;
  // without it (the screen console) the write in progress still is.
  const std::pair<bool, const char*> cases[] = {{true, "before"}, {false, "beforeafter"}};
  for (const auto& [breakFirst, expected] : cases) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    sink = fds[1];
    EXPECT_EXIT(
        {
          Destination d;
          d.write = WriteToSink;
          d.breakFirst = breakFirst;
          OpenConsoleOutput(d);
          platform::InstallSignalHandlers();
          WriteText("before");  // waits in the buffer: not a character device
          raise(SIGINT);
          WriteText("after");
          std::_Exit(0);
        },
        testing::ExitedWithCode(255), "");
    close(fds[1]);
    EXPECT_EQ(Drain(fds[0]), expected) << breakFirst;
    close(fds[0]);
  }
}

}  // namespace
}  // namespace textio

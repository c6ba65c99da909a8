// A test program over textio: runs StartUp, then its arguments as steps,
// then EndProgram(0). Steps:
//   text:S      WriteText of S          hex:HH..   WriteText of those bytes
//   fill:N      WriteText of N bytes 'a' .. 'z' repeating
//   line        WriteLineEnd
//   wait        WaitLine               field:K    ReadField(ConsoleInput, K) as [..]
//   skip        SkipLine(ConsoleInput) atend      AtEnd(ConsoleInput) as T or F
//   readint     ReadInteger(ConsoleInput), written with a line end
//   readreal    ReadReal(ConsoleInput), written by WriteScientific(x, 17)
//   file:NAME   every line of the file as [field] (k = 10), then CloseText
//   end:C       EndProgram(C)          error:C    StopWithError(C)
//   overflow    Real overflow          div0       integer division by zero
#include <cstdlib>
#include <string>
#include <string_view>

#include "real/checked.h"
#include "real/int16.h"
#include "textio/textio.h"

namespace {

using namespace textio;

TextFile dataFile;

void WriteBracketed(std::string_view text) {
  WriteText("[");
  WriteText(text);
  WriteText("]");
}

void DumpFile(const std::string& name) {
  OpenText(dataFile, name);
  while (!AtEnd(dataFile)) {
    WriteBracketed(ReadField(dataFile, 10).view());
    SkipLine(dataFile);
  }
  CloseText(dataFile);
  WriteLineEnd();
}

std::string Bytes(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

std::string Letters(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += static_cast<char>('a' + i % 26);
  return out;
}

void Overflow() {
  real::Real largest = real::MakeReal(real::kSigLimit - 1, 255, 0);
  real::checked::RealAdd(largest, largest);
}

void ReadAndWrite(const std::string& name) {
  if (name == "readint") {
    WriteInteger(ReadInteger(ConsoleInput), 0);
    WriteLineEnd();
  } else if (name == "readreal") {
    WriteScientific(ReadReal(ConsoleInput), 17);
    WriteLineEnd();
  } else if (name == "atend") {
    WriteText(AtEnd(ConsoleInput) ? "T" : "F");
  } else if (name == "wait") {
    WaitLine();
  } else if (name == "skip") {
    SkipLine(ConsoleInput);
  }
}

void Step(const std::string& step) {
  size_t colon = step.find(':');
  std::string name = step.substr(0, colon);
  std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
  if (name == "text") WriteText(arg);
  if (name == "hex") WriteText(Bytes(arg));
  if (name == "fill") WriteText(Letters(std::atoi(arg.c_str())));
  if (name == "line") WriteLineEnd();
  if (name == "field") WriteBracketed(ReadField(ConsoleInput, std::atoi(arg.c_str())).view());
  if (name == "file") DumpFile(arg);
  if (name == "end") EndProgram(std::atoi(arg.c_str()));
  if (name == "error") StopWithError(std::atoi(arg.c_str()));
  if (name == "overflow") Overflow();
  if (name == "div0") real::IntegerDivide(1, 0);
  ReadAndWrite(name);
}

}  // namespace

int main(int argc, char** argv) {
  StartUp();
  for (int i = 1; i < argc; ++i) Step(argv[i]);
  EndProgram(0);
}

// One test file through the programs' own reader (see test_file.h).
#include "tools/expreport/test_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstring>

#include "textio/line_reader.h"
#include "textio/platform.h"
#include "textio/window.h"
#include "tools/common/program.h"
#include "tools/expreport/reader.h"
#include "tools/expreport/text.h"

namespace expreport {
namespace {

constexpr int kFieldWidth = 10;  // the programs read the first 10 bytes of a line

// Tops the window up to a block of 128 bytes unless the data end first,
// its bytes moved to the front of the block; a failed read is kept and
// ends the data.
textio::IoStatus TopUp(textio::TextFile& f) {
  textio::Source& s = f.source;
  auto& b = *static_cast<BlockSource*>(s.context);
  if (textio::WindowSize(s) >= textio::kBufferSize || b.ended) return {};
  textio::MoveWindow(s, b.block.data());
  size_t end = textio::WindowSize(s);
  while (end < textio::kBufferSize && !b.ended) {
    size_t got = 0;
    const textio::IoStatus status =
        b.read(b.context, b.block.data() + end, b.block.size() - end, &got);
    if (!status.ok()) b.failure = status;
    b.ended = !status.ok() || got == 0;
    end += got;
    b.delivered += got;
    s.aheadEnd = b.block.data() + end;
  }
  return {};
}

textio::IoStatus Fill(textio::TextFile& f, uint16_t* count) {
  TopUp(f);
  *count = textio::FillFromWindow(f);
  return {};
}

// The observer that hands the lines read one by one to the notes.
struct Observer : textio::LineObserver {
  NoteKeeper* keeper = nullptr;
  uint64_t firstCase = 0;  // of the reader's call under way
};

void SeeLine(textio::LineObserver& observer, const textio::ObservedLine& line) {
  auto& o = static_cast<Observer&>(observer);
  o.keeper->SeeLine(o.firstCase + static_cast<uint64_t>(line.caseIndex), line);
}

// What a refused name is, where more than its code tells it.
std::string RefusalOf(const std::string& path, int error) {
  struct stat link;
  if (error == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    return "a symbolic link to a missing file";
  }
  if (error == ELOOP) return "a loop of symbolic links";
  if (error == EISDIR) return "a folder, not a file";
  return "";
}

// What a file that is no regular file is ("" for a regular one), with the
// name a symbolic link leads to.
std::string KindOf(const std::string& path, const struct stat& info) {
  std::string kind;
  if (S_ISREG(info.st_mode)) return "";
  if (S_ISFIFO(info.st_mode)) {
    kind = "a FIFO";
  } else if (S_ISCHR(info.st_mode)) {
    kind = "a character device";
  } else if (S_ISBLK(info.st_mode)) {
    kind = "a block device";
  } else if (S_ISSOCK(info.st_mode)) {
    kind = "a socket";
  } else {
    kind = "a special file";
  }
  char target[4096];
  const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
  if (n > 0) kind += " (a link to " + ShownName(std::string(target, static_cast<size_t>(n))) + ")";
  return kind;
}

struct FileRead {
  int fd;
};

textio::IoStatus ReadFromFile(void* context, uint8_t* into, size_t room, size_t* got) {
  return textio::platform::ReadBlock(static_cast<FileRead*>(context)->fd, into, room, got);
}

}  // namespace

textio::IoStatus MemoryBytes::Read(void* context, uint8_t* into, size_t room, size_t* got) {
  MemoryBytes& m = *static_cast<MemoryBytes*>(context);
  *got = 0;
  if (m.at >= m.failAt) return textio::IoStatus{textio::kCodeAccessDenied, EACCES};
  *got = std::min({room, m.block, m.data.size() - m.at, m.failAt - m.at});
  std::memcpy(into, m.data.data() + m.at, *got);
  m.at += *got;
  return {};
}

BlockSource::BlockSource(Read reader, void* readerContext, size_t blockSize)
    : read(reader),
      context(readerContext),
      block(std::max(blockSize, size_t{2} * textio::kBufferSize)) {}

textio::Source BlockSource::Source() {
  textio::Source s;
  s.fill = Fill;
  s.topUp = TopUp;
  s.context = this;
  s.ahead = s.aheadEnd = block.data();
  return s;
}

bool BlockSource::CountRest(uint64_t* count) {
  *count = 0;
  while (!ended) {
    size_t got = 0;
    const textio::IoStatus status = read(context, block.data(), block.size(), &got);
    if (!status.ok()) failure = status;
    ended = !status.ok() || got == 0;
    *count += got;
  }
  return failure.ok();
}

FileReading ReadCases(BlockSource& source, int n, const Uniform& uniform, CaseSink sink,
                      void* context) {
  FileReading reading;
  NoteKeeper keeper(n, uniform, &reading.totals.notes);
  textio::TextFile f;
  textio::OpenSource(f, source.Source());
  Observer observer;
  observer.seen = SeeLine;
  observer.keeper = &keeper;
  f.observer = &observer;

  experiment::CaseArray cases[kCaseBatch];
  int16_t* rows[kCaseBatch];
  for (int k = 0; k < kCaseBatch; ++k) rows[k] = cases[k].element + 1;
  uint64_t read = 0;
  int got;
  do {
    observer.firstCase = read;
    got = textio::ReadIntegerLineCases(f, kFieldWidth, rows, n, kCaseBatch);
    keeper.SeeCases(read, cases, got);
    if (sink != nullptr && got > 0) sink(cases, got, context);
    AddCases(reading.totals, cases, got, n);
    read += static_cast<uint64_t>(got);
  } while (got == kCaseBatch);

  // The data end here: at a Ctrl-Z, whose offset is what was delivered
  // less what is still unread, or at the physical end.
  // A read that failed behind the Ctrl-Z is one the programs never make.
  const bool ctrlZ = textio::AtCtrlZ(f);
  if (!ctrlZ && !source.failure.ok()) {
    // A last case that needed the failed read: the programs stop in it.
    reading.failure = source.failure;
    reading.casesBeforeFailure = read - (read > 0 && keeper.EndsOpen(read - 1) ? 1 : 0);
    return reading;
  }
  const uint64_t unread = static_cast<uint64_t>(f.end - f.pos) + textio::WindowSize(f.source);
  uint64_t rest = 0;
  if (ctrlZ) source.CountRest(&rest);
  keeper.Finish(read, ctrlZ, source.delivered - unread, unread - (ctrlZ ? 1 : 0) + rest);
  return reading;
}

Row ReadTestFile(const std::string& path, int size, const Uniform& uniform, size_t blockSize) {
  FileRead file{-1};
  const textio::IoStatus opened = textio::platform::OpenForReading(path.c_str(), &file.fd);
  if (!opened.ok()) {
    Row row =
        FailedRow(size, opened.code,
                  {textio::Operation::kOpen, static_cast<uint16_t>(opened.sysError)}, true, 0);
    row.refusal = RefusalOf(path, opened.sysError);
    return row;
  }
  // A small file needs no more than its size (and one byte to see the end).
  struct stat info;
  const bool known = fstat(file.fd, &info) == 0;
  if (known && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) < blockSize) {
    blockSize = static_cast<size_t>(info.st_size) + 1;
  }
  // A file that is no regular file may never end: said at once, so that a
  // run that goes on is explained while it does.
  const std::string notRegular = known ? KindOf(path, info) : "";
  if (!notRegular.empty()) {
    tools::Complain("expreport", ShownName(path) + " is " + notRegular +
                                     ", not a regular file: it is read until it ends");
  }
  BlockSource source(ReadFromFile, &file, blockSize);
  const FileReading reading = ReadCases(source, size, uniform);
  textio::platform::CloseFile(file.fd);  // read only: nothing is lost if this fails
  if (!reading.failure.ok()) {
    return FailedRow(size, reading.failure.code,
                     {textio::Operation::kFill, static_cast<uint16_t>(reading.failure.sysError)},
                     false, reading.casesBeforeFailure);
  }
  Row row = MakeRow(size, reading.totals, uniform);
  row.notRegular = notRegular;
  return row;
}

}  // namespace expreport

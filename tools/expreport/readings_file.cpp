// minstep's readings file through expreport's own source (see readings_file.h).
#include "tools/expreport/readings_file.h"

#include <algorithm>
#include <cstring>

#include "textio/convert.h"
#include "textio/line_reader.h"
#include "textio/platform.h"
#include "textio/textfile.h"
#include "textio/window.h"
#include "tools/common/program.h"

namespace expreport {
namespace {

// Reads inp1.txt, or bytes standing in for it, in the steps minstep takes, and records what each
// step met. ReadOrigin feeds a BlockSource from a descriptor or a string and keeps the first bytes
// on the way; ReadReadings takes 106 lines from that source and has the step computed. The two
// entry points own the Origin, which must outlive the source that points to it, and move its head
// into the report once reading is over.
constexpr size_t kHeadLimit = 64 * 1024;  // the file's bytes kept for the notes
constexpr size_t kKeptRest = 32;          // bytes kept of what lies behind column 15
constexpr size_t kBlock = 64 * 1024;

// A file or bytes in memory, their first bytes kept as they go by.
struct Origin {
  int fd = -1;
  const std::string* bytes = nullptr;
  size_t pos = 0;
  std::string head;
};

textio::IoStatus ReadOrigin(void* context, uint8_t* into, size_t room, size_t* got) {
  auto& o = *static_cast<Origin*>(context);
  textio::IoStatus status;
  if (o.bytes != nullptr) {
    *got = std::min(room, o.bytes->size() - o.pos);
    std::memcpy(into, o.bytes->data() + o.pos, *got);
    o.pos += *got;
  } else {
    status = textio::platform::ReadBlock(o.fd, into, room, got);
    // A failed read delivers nothing, and the count is used again just below for the head.
    if (!status.ok()) *got = 0;
  }
  if (o.head.size() < kHeadLimit) {
    o.head.append(reinterpret_cast<const char*>(into), std::min(*got, kHeadLimit - o.head.size()));
  }
  return status;
}

}  // namespace

ReadingsReport ReadReadings(BlockSource& source, const std::string& path) {
  ReadingsReport report;
  report.absent = false;
  report.path = path;
  textio::TextFile f;
  textio::OpenSource(f, source.Source());
  for (int k = 1; k <= kReadingCount; ++k) {
    ReadingLine line;
    // Has to be asked before ReadField, which moves on through the data.
    line.present = !textio::AtEnd(f);
    const textio::Field field = textio::ReadField(f, static_cast<int>(kReadingFieldWidth));
    char kept[kKeptRest];
    const textio::SkippedLine skipped = textio::SkipLineTelling(f, kept, sizeof kept);
    report.anyCr |= skipped.lineEnd;
    const std::string_view text = field.view();
    line.field = std::string(text);
    // A line feed may lie within the 15 bytes or behind them; each part is counted where it was
    // read.
    line.lineFeeds =
        static_cast<uint32_t>(std::count(text.begin(), text.end(), '\n')) + skipped.lineFeeds;
    // bytes counts all that was skipped, kept only what fits: of 1000 skipped bytes 32 are there
    // to copy.
    line.rest.assign(kept, static_cast<size_t>(std::min<uint64_t>(skipped.bytes, sizeof kept)));
    const textio::RealParse parsed =
        textio::ParseReal(text.substr(std::min(text.size(), kReadingPrefix)));
    line.value = parsed.value;
    line.errorPos = parsed.errorPos;
    report.lines.push_back(line);
  }
  const bool ctrlZ = textio::AtCtrlZ(f);
  report.ctrlZ = ctrlZ && !report.lines.back().present;
  // minstep stops in a read it needed: one the data still ahead did not spare it.
  const size_t unread = static_cast<size_t>(f.end - f.pos) + textio::WindowSize(f.source);
  if (!ctrlZ && !source.failure.ok() && unread == 0) report.readCode = source.failure.code;
  report.step = StepOf(report.lines);
  return report;
}

ReadingsReport ReadReadingsBytes(const std::string& bytes, const std::string& path) {
  Origin origin;
  origin.bytes = &bytes;
  BlockSource source(ReadOrigin, &origin, kBlock);
  ReadingsReport report = ReadReadings(source, path);
  report.head = std::move(origin.head);
  return report;
}

ReadingsReport ReadReadingsFile(const std::string& dir) {
  const std::string path = tools::JoinPath(dir, "inp1.txt");
  Origin origin;
  const textio::IoStatus opened = textio::platform::OpenForReading(path.c_str(), &origin.fd);
  if (!opened.ok()) {
    ReadingsReport report;
    // Just these two codes mean that there is no file; others, such as a refused access, are
    // reported as an open that fails.
    if (opened.code == textio::kCodeFileNotFound || opened.code == textio::kCodePathNotFound) {
      return report;  // absent
    }
    report.absent = false;
    report.path = path;
    report.openCode = opened.code;
    return report;
  }
  BlockSource source(ReadOrigin, &origin, kBlock);
  ReadingsReport report = ReadReadings(source, path);
  textio::platform::CloseFile(origin.fd);  // read only: nothing is lost if this fails
  report.head = std::move(origin.head);
  return report;
}

}  // namespace expreport

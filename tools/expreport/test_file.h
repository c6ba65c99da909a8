// One test file read by the programs' own reader (textio/line_reader.h),
// over a source of expreport's own: blocks of the file in a window, and a
// read that fails recorded for the file instead of stopping the run. The
// cases go to the totals a batch at a time, the lines and values that
// explain the data to the notes (reader.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/case_array.h"
#include "textio/status.h"
#include "textio/textfile.h"
#include "tools/expreport/options.h"
#include "tools/expreport/rows.h"

namespace expreport {

// A window source over blocks that `read` delivers (*got 0: the end of
// the data). A failed read ends the data there for the reader and is kept
// in `failure`; nothing is read after it.
struct BlockSource {
  using Read = textio::IoStatus (*)(void* context, uint8_t* into, size_t room, size_t* got);

  BlockSource(Read read, void* context, size_t blockSize);
  BlockSource(const BlockSource&) = delete;
  BlockSource& operator=(const BlockSource&) = delete;

  // The source for OpenSource; its window lies in this object.
  textio::Source Source();

  // Bytes not delivered yet, counted to the end of the data (the bytes
  // behind a Ctrl-Z); false when a read fails before the end.
  bool CountRest(uint64_t* count);

  Read read;
  void* context;
  std::vector<uint8_t> block;
  uint64_t delivered = 0;  // bytes read into the window so far
  bool ended = false;      // the end of the data, or a failed read, was met
  textio::IoStatus failure;
};

// Bytes in memory as a BlockSource's read: at most `block` bytes a read,
// and the read at byte failAt fails (code 5), as a file's might. For
// tests and for data that are in memory already.
struct MemoryBytes {
  std::string_view data;
  size_t block = SIZE_MAX;
  size_t failAt = std::string_view::npos;
  size_t at = 0;

  static textio::IoStatus Read(void* context, uint8_t* into, size_t room, size_t* got);
};

// What reading one file gave: its totals and notes, or the failed read
// (failure.ok() false) after `cases` whole cases.
struct FileReading {
  SizeTotals totals;
  textio::IoStatus failure;
  uint64_t casesBeforeFailure = 0;
};

// Sees every batch of cases before the totals take it (for tests).
using CaseSink = void (*)(const experiment::CaseArray* cases, int count, void* context);

// The cases of size n (1..24) from the source to the end of its data, as
// the programs read them, into totals and notes.
FileReading ReadCases(BlockSource& source, int n, const Uniform& uniform, CaseSink sink = nullptr,
                      void* context = nullptr);

// The row of t.<size> at `path`: opened, read in blocks of at most
// blockSize bytes, measured; a failed open or read gives the row of what
// the programs stop with there.
Row ReadTestFile(const std::string& path, int size, const Uniform& uniform, size_t blockSize);

}  // namespace expreport

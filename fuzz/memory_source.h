// textio Sources over bytes in memory whose fills deliver chosen sizes
// (cycling through a list of 1..128), so a fuzz target can cut the data
// into blocks wherever it likes, or that show them as a window growing by
// chosen sizes. They also check the Source contract: a fill comes only when
// the buffer is used up.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "textio/textfile.h"
#include "textio/window.h"

namespace fuzz {

struct MemorySource {
  std::string_view data;
  std::vector<uint16_t> fillSizes;  // each 1..128; empty: always 128
  size_t delivered = 0;
  size_t fills = 0;

  static textio::IoStatus Fill(textio::TextFile& f, uint16_t* count) {
    auto* self = static_cast<MemorySource*>(f.source.context);
    FUZZ_CHECK(f.pos == f.end);
    uint16_t want = self->fillSizes.empty() ? textio::kBufferSize
                                            : self->fillSizes[self->fills % self->fillSizes.size()];
    ++self->fills;
    size_t n = std::min<size_t>(want, self->data.size() - self->delivered);
    std::memcpy(f.buffer, self->data.data() + self->delivered, n);
    self->delivered += n;
    *count = static_cast<uint16_t>(n);
    return textio::IoStatus{};
  }

  textio::Source AsSource() {
    textio::Source s;
    s.fill = Fill;
    s.context = this;
    return s;
  }

  // Bytes of the data that the reader has consumed (delivered, less those
  // still unread in the buffer).
  size_t Consumed(const textio::TextFile& f) const { return delivered - (f.end - f.pos); }
};

// The same bytes shown as a source's window (Source.topUp), which grows by
// chosen read sizes (cycling through a list; empty: the whole data at
// once) whenever less than a block of it is left, as the read-ahead of a
// file does. Its fills take their 128 bytes from the front of the window.
struct WindowSource {
  std::string_view data;
  std::vector<uint16_t> readSizes;
  size_t shown = 0;
  size_t reads = 0;

  const uint8_t* At(size_t offset) const {
    return reinterpret_cast<const uint8_t*>(data.data()) + offset;
  }

  static textio::IoStatus TopUp(textio::TextFile& f) {
    auto* self = static_cast<WindowSource*>(f.source.context);
    while (textio::WindowSize(f.source) < textio::kBufferSize && self->shown < self->data.size()) {
      size_t want = self->readSizes.empty() ? self->data.size()
                                            : self->readSizes[self->reads % self->readSizes.size()];
      ++self->reads;
      self->shown = std::min(self->data.size(), self->shown + want);
      f.source.aheadEnd = self->At(self->shown);
    }
    return textio::IoStatus{};
  }

  static textio::IoStatus Fill(textio::TextFile& f, uint16_t* count) {
    FUZZ_CHECK(f.pos == f.end);
    TopUp(f);
    *count = textio::FillFromWindow(f);
    return textio::IoStatus{};
  }

  textio::Source AsSource() {
    textio::Source s;
    s.fill = Fill;
    s.topUp = TopUp;
    s.context = this;
    s.ahead = s.aheadEnd = At(0);
    return s;
  }

  size_t Consumed(const textio::TextFile& f) const {
    return static_cast<size_t>(textio::ReadPosition(f) - At(0));
  }
};

// Fill sizes from the fuzz input: a count byte, then that many sizes.
inline std::vector<uint16_t> TakeFillSizes(InputReader& in) {
  std::vector<uint16_t> sizes(in.Byte() % 64);
  for (auto& s : sizes) s = static_cast<uint16_t>(1 + in.Byte() % textio::kBufferSize);
  return sizes;
}

}  // namespace fuzz

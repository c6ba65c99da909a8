// The conversions and the reading of test-file lines. ParseReal against
// strtod and mpfr_strtofr, ParseInteger against std::from_chars, the
// fixed and exponent forms (pure, and written through the console output
// into a destination that drops them) against snprintf and mpfr_snprintf;
// a test-file line read through a TextFile against the reference reader's
// parser over the same bytes.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/line_reader.h"
#include "bench/micro.h"
#include "textio/textio.h"

namespace bench {
namespace {

// Decimal texts of 1 to 11 digits with the point anywhere, a quarter of
// them with an exponent of -30..30.
std::vector<std::string> RealTexts() {
  std::mt19937_64 gen(4);
  std::vector<std::string> texts;
  for (size_t i = 0; i < kOperands; ++i) {
    int digits = 1 + static_cast<int>(gen() % 11);
    int point = static_cast<int>(gen() % static_cast<uint64_t>(digits + 1));
    std::string t = gen() & 1 ? "-" : "";
    for (int k = 0; k < digits; ++k) {
      if (k == point) t += '.';
      t += static_cast<char>('0' + gen() % 10);
    }
    if (gen() % 4 == 0) t += "e" + std::to_string(static_cast<int>(gen() % 61) - 30);
    texts.push_back(t);
  }
  return texts;
}

// The values of test files: -32768..32767 in decimal.
std::vector<std::string> IntegerTexts() {
  std::mt19937_64 gen(5);
  std::vector<std::string> texts;
  for (size_t i = 0; i < kOperands; ++i) {
    texts.push_back(std::to_string(static_cast<int>(gen() % 65536) - 32768));
  }
  return texts;
}

textio::IoStatus DropBytes(void*, const uint8_t*, size_t) { return textio::IoStatus{}; }

struct Texts {
  std::vector<std::string> reals = RealTexts();
  std::vector<std::string> integers = IntegerTexts();
  // Any Real: every exponent from 1 to 255.
  std::vector<real::Real> any = RandomReals(6, 1, 255);
  std::vector<double> anyDouble = Doubles(any);
  MpfrArray anyMpfr{any};
  MpfrArray z{1};
  char out[128] = {};
};

Texts& Data() {
  static Texts data;
  return data;
}

void RegisterParsers() {
  Texts& d = Data();
  RegisterWalk("ParseReal/Real",
               [&d](size_t i) { benchmark::DoNotOptimize(textio::ParseReal(d.reals[i])); });
  RegisterWalk("ParseReal/double", [&d](size_t i) {
    benchmark::DoNotOptimize(std::strtod(d.reals[i].c_str(), nullptr));
  });
  RegisterWalk("ParseReal/MPFR40", [&d](size_t i) {
    benchmark::DoNotOptimize(mpfr_strtofr(d.z[0], d.reals[i].c_str(), nullptr, 10, MPFR_RNDN));
  });
  RegisterWalk("ParseInteger/Real",
               [&d](size_t i) { benchmark::DoNotOptimize(textio::ParseInteger(d.integers[i])); });
  RegisterWalk("ParseInteger/double", [&d](size_t i) {
    const std::string& t = d.integers[i];
    int32_t v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    benchmark::DoNotOptimize(v);
  });
}

void RegisterFormats() {
  Texts& d = Data();
  textio::OpenConsoleOutput(textio::Destination{DropBytes, nullptr, false});
  RegisterWalk("FixedText/Real",
               [&d](size_t i) { benchmark::DoNotOptimize(textio::FixedText(d.any[i], 2)); });
  RegisterWalk("WriteFixed/Real", [&d](size_t i) {
    textio::WriteFixed(d.any[i], 6, 2);
    benchmark::ClobberMemory();
  });
  RegisterWalk("WriteFixed/double", [&d](size_t i) {
    benchmark::DoNotOptimize(std::snprintf(d.out, sizeof d.out, "%6.2f", d.anyDouble[i]));
  });
  RegisterWalk("WriteFixed/MPFR40", [&d](size_t i) {
    benchmark::DoNotOptimize(mpfr_snprintf(d.out, sizeof d.out, "%6.2Rf", d.anyMpfr[i]));
  });
  RegisterWalk("ScientificText/Real",
               [&d](size_t i) { benchmark::DoNotOptimize(textio::ScientificText(d.any[i], 17)); });
  RegisterWalk("WriteScientific/Real", [&d](size_t i) {
    textio::WriteScientific(d.any[i], 17);
    benchmark::ClobberMemory();
  });
  RegisterWalk("WriteScientific/double", [&d](size_t i) {
    benchmark::DoNotOptimize(std::snprintf(d.out, sizeof d.out, "%17.10E", d.anyDouble[i]));
  });
  RegisterWalk("WriteScientific/MPFR40", [&d](size_t i) {
    benchmark::DoNotOptimize(mpfr_snprintf(d.out, sizeof d.out, "%17.10RE", d.anyMpfr[i]));
  });
}

// --- Test-file lines ---

// Lines as gentests writes them by default: 1..10 and CR LF.
std::string TestFileText() {
  std::mt19937_64 gen(7);
  std::string text;
  while (text.size() < 65536) text += std::to_string(1 + gen() % 10) + "\r\n";
  return text;
}

struct Lines {
  std::string text = TestFileText();
  size_t next = 0;
  textio::TextFile file;
};

Lines& LineData() {
  static Lines data;
  return data;
}

// Fills of 128 bytes that run round the text without end.
textio::IoStatus CyclicFill(textio::TextFile& f, uint16_t* count) {
  Lines& d = *static_cast<Lines*>(f.source.context);
  size_t n = std::min<size_t>(textio::kBufferSize, d.text.size() - d.next);
  std::memcpy(f.buffer, d.text.data() + d.next, n);
  d.next = (d.next + n) % d.text.size();
  *count = static_cast<uint16_t>(n);
  return textio::IoStatus{};
}

void RegisterLines() {
  Lines& d = LineData();
  textio::Source source;
  source.fill = CyclicFill;
  source.context = &d;
  textio::OpenSource(d.file, source);
  benchmark::RegisterBenchmark("ReadLine/Real", [&d](benchmark::State& state) {
    for (auto _ : state) {
      textio::Field field = textio::ReadField(d.file, 10);
      textio::SkipLine(d.file);
      benchmark::DoNotOptimize(textio::ParseInteger(field.view()).value);
    }
  });
  benchmark::RegisterBenchmark("ReadLine/reference", [&d](benchmark::State& state) {
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(d.text.data());
    const uint8_t* end = begin + d.text.size();
    const uint8_t* p = begin;
    for (auto _ : state) {
      if (p == end) p = begin;
      benchmark::DoNotOptimize(ReadLineValue(p, end));
    }
  });
  // A case of 24 lines as the experiment driver reads it.
  benchmark::RegisterBenchmark("ReadCase24/Real", [&d](benchmark::State& state) {
    int32_t values[24];
    for (auto _ : state) {
      textio::ReadIntegerLines(d.file, 10, values, 24);
      benchmark::DoNotOptimize(values);
    }
  });
  benchmark::RegisterBenchmark("ReadCase24/reference", [&d](benchmark::State& state) {
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(d.text.data());
    const uint8_t* end = begin + d.text.size();
    const uint8_t* p = begin;
    int32_t values[24];
    for (auto _ : state) {
      for (int32_t& v : values) {
        if (p == end) p = begin;
        v = ReadLineValue(p, end);
      }
      benchmark::DoNotOptimize(values);
    }
  });
}

}  // namespace

void RegisterTextioBenchmarks() {
  RegisterParsers();
  RegisterFormats();
  RegisterLines();
}

}  // namespace bench

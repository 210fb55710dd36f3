// Calls of libzuvin's C++ API (Romanizer::Romanize, UTF-8 in and out), as a
// program linking the library makes them: one word, and a text of 1,000
// words (the first lines of the word corpus, ten words to a line), on one
// thread and on eight sharing one Romanizer. The library writes nothing
// into the data directory, so it reads the shipped one (ZUVIN_BENCH_DATA
// names another). reads/call counts the read system calls of a call.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "syscalls.h"
#include "zuvin/zuvin.h"

namespace {

const zuvin::Romanizer& Shared() {
  static const zuvin::Romanizer romanizer([] {
    const char* dir = std::getenv("ZUVIN_BENCH_DATA");
    return std::string(dir && *dir ? dir : ZUVIN_BENCH_DATA_DIR);
  }());
  return romanizer;
}

// 1,000 words, ten to a line: the corpus's first, else a few words again
// and again.
std::string ThousandWords() {
  std::vector<std::string> words;
  std::ifstream corpus(ZUVIN_BENCH_CORPUS_WORDS);
  for (std::string w; words.size() < 1000 && std::getline(corpus, w);)
    if (!w.empty()) words.push_back(w);
  const char* const few[] = {"한국", "각양각색", "같이", "좋다", "국민", "대관령", "독립문", "신라"};
  for (std::size_t k = 0; words.size() < 1000; ++k) words.emplace_back(few[k % std::size(few)]);
  std::string text;
  for (std::size_t k = 0; k < words.size(); ++k) text += words[k] + (k % 10 == 9 ? "\n" : " ");
  return text;
}

void Calls(benchmark::State& state, const std::string& text, std::size_t words) {
  const zuvin::Romanizer& r = Shared();
  const zuvin::bench::ReadCalls reads(state);
  for (auto _ : state) {
    std::string out = r.Romanize(text, zuvin::Mode::General);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_LibraryOneWord(benchmark::State& s) { Calls(s, "한국", 1); }
void BM_LibraryThousandWords(benchmark::State& s) {
  static const std::string text = ThousandWords();
  Calls(s, text, 1000);
}

BENCHMARK(BM_LibraryOneWord)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_LibraryThousandWords)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// One conversion request at a time through ConversionEngine, the way the
// command-line filter makes them: one result whose room is reused, one batch
// around the run so that the work table is written once at the end.
//
// The engine runs on a scratch copy of the shipped data directory, since it
// writes its work table there. ZUVIN_BENCH_DATA may name another one to copy.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/engine.h"
#include "platform/codec.h"

namespace {

namespace fs = std::filesystem;

// A scratch copy of the data directory, made once for the whole program and
// removed when it ends.
struct Scratch {
  Scratch() {
    const char* src = std::getenv("ZUVIN_BENCH_DATA");
    fs::path from = src && *src ? fs::path(src) : fs::path(ZUVIN_BENCH_DATA_DIR);
    fs::path to = fs::temp_directory_path() / ("zuvin-micro-" + std::to_string(::getpid()));
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(to / "dataorg.txt");
    path = to.string();
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

const std::string& ScratchData() {
  static const Scratch scratch;
  return scratch.path;
}

// Converts `words` (UTF-8) in turn, one request each.
void Requests(benchmark::State& state, zuvin::ConversionMode mode, std::vector<std::string> words) {
  zuvin::ConversionEngine engine(ScratchData());
  zuvin::Result result;
  std::size_t messages = 0;
  std::vector<std::string> input;
  for (const auto& w : words) input.push_back(w);
  engine.BeginWorkTableBatch();
  std::size_t i = 0, bytes = 0;
  for (auto _ : state) {
    engine.Convert({mode, input[i]}, result);
    messages += result.problems.size();
    benchmark::DoNotOptimize(result.output.data());
    bytes += input[i].size();
    if (++i == input.size()) i = 0;
  }
  engine.EndWorkTableBatch();
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  if (messages) state.SetLabel(std::to_string(messages) + " messages");
}

const std::vector<std::string> kWords = {
    "한국", "각양각색", "각오하다", "가감승제", "신라", "독립문", "같이", "좋다", "국민", "대관령",
};

void BM_GeneralOneWord(benchmark::State& s) { Requests(s, zuvin::ConversionMode::kGeneral, {"한국"}); }
void BM_GeneralWords(benchmark::State& s) { Requests(s, zuvin::ConversionMode::kGeneral, kWords); }
void BM_GeneralLine(benchmark::State& s) {
  Requests(s, zuvin::ConversionMode::kGeneral,
           {"가 가가대소 가가호호 가감 가감승제 가감하다 가감하여 가감한 가감할 가감해"});
}
void BM_TranslitWords(benchmark::State& s) { Requests(s, zuvin::ConversionMode::kTransliteration, kWords); }
void BM_ReverseWords(benchmark::State& s) {
  Requests(s, zuvin::ConversionMode::kReverse,
           {"hangug", "gag-yanggagsaeg", "gag-ohada", "gagamseungje", "sinla", "doglibmun"});
}
void BM_ProperWords(benchmark::State& s) {
  Requests(s, zuvin::ConversionMode::kProperNoun, {"부산", "서울", "대관령"});
}

BENCHMARK(BM_GeneralOneWord);
BENCHMARK(BM_GeneralWords);
BENCHMARK(BM_GeneralLine);
BENCHMARK(BM_TranslitWords);
BENCHMARK(BM_ReverseWords);
BENCHMARK(BM_ProperWords);

}  // namespace

BENCHMARK_MAIN();

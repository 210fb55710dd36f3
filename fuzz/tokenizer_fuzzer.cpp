// The Roman-letter tokenizer of the reverse mode: one word as a request in
// the reverse mode, over a copy of the shipped data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "fuzz_support.h"

using namespace zuvin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ConversionEngine* engine = new ConversionEngine(fuzz::CopyOfShippedData());
  std::string word = fuzz::EngineTextOf(std::string_view(reinterpret_cast<const char*>(data), size));
  // A word of a request holds no space.
  for (char& ch : word)
    if (ch == ' ') ch = '-';
  const Result result = engine->Convert({ConversionMode::kReverse, word});
  fuzz::CheckCharactersKept(word, result.output);
  // Every row's position lies within the word as it was cut: a run of
  // letters typed without hyphens (the whole word, or a run between its
  // symbols) gets one at most between each two of its letters, and two
  // readings are joined by " 또는 ".
  const std::size_t cut_size = 4 * word.size() + 8;
  for (const WorkRow& r : engine->work_rows())
    if (r.n1 > cut_size + 1) fuzz::Fail("row beyond the word", r.f1);
  return 0;
}

// The Roman-letter tokenizer of the reverse mode alone: one word through
// ConvertWord in the reverse mode, over a copy of the shipped data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "engine/mode.h"
#include "fuzz_support.h"

using namespace zuvin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzHost host;
  static ConversionEngine* engine = [] {
    auto* e = new ConversionEngine(host);
    e->SetDataDirectory(fuzz::CopyOfShippedData());
    return e;
  }();
  std::string word(reinterpret_cast<const char*>(data), size);
  // A word of a request holds no space.
  for (char& ch : word)
    if (ch == ' ') ch = '-';
  engine->m_nMode = ModeReverse;
  engine->m_bFound = 0;
  engine->m_strWord = word;
  engine->ConvertWord();
  // Every row's position lies within the word.
  for (const WorkRow& r : engine->work_rows())
    if (r.n1 > word.size() + 1) fuzz::Fail("row beyond the word", r.f1);
  return 0;
}

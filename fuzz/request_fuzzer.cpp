// A whole conversion request on arbitrary code page 949 bytes, in the mode
// the first byte picks, over a copy of the shipped data.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "fuzz_support.h"

using namespace zuvin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FuzzHost host;
  static ConversionEngine* engine = [] {
    auto* e = new ConversionEngine(host);
    e->SetDataDirectory(fuzz::CopyOfShippedData());
    return e;
  }();
  if (size == 0) return 0;
  const int mode = 1 + data[0] % 6;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  host.SetMode(mode);
  host.input = text;
  host.output.clear();
  engine->OnConvert();
  if (engine->m_nMode != mode) fuzz::Fail("mode not taken from the form");
  // Without a pre-search answer every word is followed by one space.
  if (!engine->last_request_hit_presearch() && (host.output.empty() || host.output.back() != ' '))
    fuzz::Fail("result does not end with a space", host.output);
  // "@" stands for no letters inside the engine; it reaches the result only
  // when the user typed it.
  if (text.find('@') == std::string::npos && host.output.find('@') != std::string::npos)
    fuzz::Fail("a no-letters mark reached the result", host.output);
  return 0;
}

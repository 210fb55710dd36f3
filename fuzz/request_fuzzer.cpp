// A whole conversion request on arbitrary bytes (made the engine's text as
// the front ends make it), in the mode the first byte picks, over a copy of
// the shipped data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "fuzz_support.h"

using namespace zuvin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ConversionEngine* engine = new ConversionEngine(fuzz::CopyOfShippedData());
  if (size == 0) return 0;
  const auto mode = static_cast<ConversionMode>(1 + data[0] % 6);
  const std::string text = fuzz::EngineTextOf(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  const Result result = engine->Convert({mode, text});
  // Without a pre-search answer every word is followed by one space.
  if (!result.from_presearch && (result.output.empty() || result.output.back() != ' '))
    fuzz::Fail("result does not end with a space", result.output);
  // "@" stands for no letters inside the engine; it reaches the result only
  // when the user typed it.
  if (text.find('@') == std::string::npos && result.output.find('@') != std::string::npos)
    fuzz::Fail("a no-letters mark reached the result", result.output);
  // Searches move by whole characters: every symbol stands where it was.
  if (!result.from_presearch) fuzz::CheckCharactersKept(text, result.output);
  return 0;
}

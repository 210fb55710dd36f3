// The table reader on arbitrary bytes. The first byte picks the target:
//   0: the bytes as a table under each layout, every field and index walked;
//   1, 2, 3: the bytes as spell.txt, change.txt or presear.txt of a copy of
//      the shipped data, then one request in each mode over words that use
//      all three tables.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "fuzz_support.h"
#include "tablestore/file_cache.h"
#include "tablestore/table.h"

using namespace zuvin;

namespace {

void WalkTable(std::string_view text, const Layout& layout) {
  auto t = ParseTable(text, layout);
  if (!t) return;
  const int columns = static_cast<int>(t->columns().size());
  for (int c = 0; c < columns; ++c) {
    if (t->ColumnIndex(t->columns()[c]) < 0) fuzz::Fail("a column is not found by its name");
    for (std::size_t r = 0; r < t->size(); ++r) {
      std::string_view v = t->Field(r, c);
      bool found = false;
      for (std::uint32_t hit : t->RowsWhere(c, v)) {
        if (hit >= t->size() || t->Field(hit, c) != v) fuzz::Fail("index gives a wrong row");
        found = found || hit == r;
      }
      if (!found) fuzz::Fail("index misses a row");
    }
  }
  t->Field(0, columns);  // out of range: empty
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::CopyOfShippedData();
  static const std::string originals[3] = {fuzz::ReadFile(dir + "/spell.txt"), fuzz::ReadFile(dir + "/change.txt"),
                                           fuzz::ReadFile(dir + "/presear.txt")};
  static const char* const names[3] = {"spell.txt", "change.txt", "presear.txt"};
  static ConversionEngine* engine = new ConversionEngine(dir);
  static const std::string words = "한국어 서울특별시 종로구 홍길동 값진 hangug-eo 대한민국";
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int target = data[0] % 4;
  if (target == 0) {
    static const Layout pipe{}, colon{':', true, {}, true}, fixed{'|', false, {"N1", "F1"}, true},
        rest{'|', true, {}, true};
    for (const Layout* l : {&pipe, &colon, &fixed, &rest}) WalkTable(text, *l);
    return 0;
  }
  const std::string path = dir + "/" + names[target - 1];
  fuzz::WriteFile(path, text);
  for (int mode = 1; mode <= 6; ++mode) {
    FileCache::Global().Refresh();
    engine->Convert({static_cast<ConversionMode>(mode), words});
  }
  fuzz::WriteFile(path, originals[target - 1]);
  return 0;
}

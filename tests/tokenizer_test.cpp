// The reverse mode's cut of Roman letters into syllable rows.
#include <gtest/gtest.h>

#include "engine/reverse_rows.h"
#include "support/fixture.h"

namespace zuvin {
namespace {

// Rows as "N1 F1" joined by commas, the marks by name; the spelling
// mismatches met are counted into *mismatches.
std::string Rows(const std::string& word, std::size_t* mismatches = nullptr) {
  std::vector<WorkRow> rows;
  const std::size_t found = BuildReverseRows(word, rows);
  if (mismatches) *mismatches = found;
  std::string out;
  for (const WorkRow& r : rows) {
    if (!out.empty()) out += ", ";
    std::string v = r.f1 == "\xA2\xC2" ? "◈" : r.f1 == "\xA2\xBE" ? "♥" : r.f1 == "\xA2\xBC" ? "♠"
                  : r.f1 == "\xA2\xC0" ? "♣" : r.f1;
    out += std::to_string(r.n1) + " " + v;
  }
  return out;
}

TEST(Tokenizer, GreedyCutWithHyphenBoundaries) {
  struct Case {
    std::string word, rows;
  } cases[] = {
      {"han-gug-eo", "2 han, 3 ◈, 6 gug, 7 ◈, 9 eo"},
      {"hangugeo", "3 hang, 5 ug, 7 eo"},
      {"hana", "2 han, 3 a"},
      {"ha-na", "1 ha, 2 ◈, 4 na"},
      {"seoul", "2 seo, 4 ul"},
      {"Seoul", "2 seo, 4 ul"},
      {"SEOUL", "1 se, 2 o, 4 ul"},
      {"ai-ga", "0 a, 1 i, 2 ◈, 4 ga"},
      {"aiga", "0 a, 2 ig, 3 a"},
      {"dalg-gwa", "3 dalg, 4 ◈, 7 gwa"},
      {"cheong", "5 cheong"},
      {"jjajang", "3 jjaj, 6 ang"},
      {"bbang", "4 bang"},
      {"k-a", "1 -, 2 a"},
      {"--a", "0 -, 1 -, 2 a"},
      {"han--gug", "2 han, 3 ◈, 4 -, 7 gug"},
      {"ga2", "1 ga, 2 2"},
      {"ga na\tda\r\nla", "1 ga, 2 ♥, 4 na, 5 ♣, 7 da, 8 ♠, 11 la"},
      {"rara", "2 a, 3 a"},  // r is no letter of the system
      {"", ""},
  };
  for (auto& c : cases) {
    std::size_t mismatches = 0;
    EXPECT_EQ(Rows(c.word, &mismatches), c.rows) << c.word;
    EXPECT_EQ(mismatches, 0u) << c.word;
  }
}

TEST(Tokenizer, WAndYThatBeginNoVowelShowTheSpellingMessage) {
  test::EngineFixture f;
  struct Case {
    std::string word, rows;
  } cases[] = {{"hwx", "2 h"}, {"w", "0 "}, {"aw", "0 a, 1 a"}};
  for (auto& c : cases) {
    f.messages.clear();
    f.Word(c.word, ConversionMode::kReverse);
    EXPECT_EQ(f.messages, (std::vector<std::string>{"철자가 맞지 않습니다!!"})) << c.word;
    std::size_t mismatches = 0;
    EXPECT_EQ(Rows(c.word, &mismatches), c.rows) << c.word;
    EXPECT_EQ(mismatches, 1u) << c.word;
  }
}

TEST(Tokenizer, ReadsBackToHangul) {
  test::EngineFixture f;
  EXPECT_EQ(f.Convert("han-gug-eo eobs-eoss-seub-ni-da", ConversionMode::kReverse), "한국어 없었습니다 ");
}

}  // namespace
}  // namespace zuvin

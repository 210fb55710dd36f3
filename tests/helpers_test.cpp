#include "platform/helpers.h"

#include <gtest/gtest.h>

#include "support/fixture.h"

namespace zuvin {
namespace {

TEST(ReplaceAll, ScansLeftToRightWithoutRescanning) {
  struct Case {
    std::string text, pattern, replacement, expected;
  } cases[] = {
      {"ab", "a", "aa", "aab"},   // produced text is not searched again
      {"aaaa", "aa", "a", "aa"},  // no overlap, resumes after each one
      {"aaa", "aa", "b", "ba"},
      {"xyz", "", "q", "xyz"},     // empty pattern: unchanged
      {"Abab", "ab", "c", "Abc"},  // case-sensitive
      {"lrlr", "lr", "ll", "llll"},
      {"", "a", "b", ""},
      {"xaab", "ab", "Q", "xaQ"},   // a false start just before a match
      {"ab", "abc", "x", "ab"},     // pattern longer than the text
      {"k@gk@", "k@", "g", "ggg"},  // at both ends
      // Long texts take the library's search: the same results.
      {std::string(70, 'a') + "bc", "bc", "X", std::string(70, 'a') + "X"},
      {std::string(70, 'a'), "aa", "b", std::string(35, 'b')},
  };
  for (auto& c : cases) {
    std::string t = c.text;
    ReplaceAll(t, c.pattern, c.replacement);
    EXPECT_EQ(t, c.expected) << c.text << " / " << c.pattern;
  }
}

TEST(EraseByte, RemovesEveryOccurrenceAndKeepsTheRestInOrder) {
  struct Case {
    std::string text, expected;
  } cases[] = {{"", ""}, {"abc", "abc"}, {"@", ""}, {"@@a@b@@", "ab"}, {"ga@n@", "gan"}};
  for (auto& c : cases) {
    std::string t = c.text;
    EraseByte(t, '@');
    EXPECT_EQ(t, c.expected) << c.text;
  }
}

TEST(ReplaceSuffix, ReplacesOnlyAnExactEndingOnce) {
  struct Case {
    std::string text, ending, replacement, expected;
  } cases[] = {
      {"abcab", "ab", "-ab", "abc-ab"},
      {"ab", "abc", "x", "ab"},  // shorter than the ending
      {"abc", "ab", "x", "abc"},
      {"ab", "ab", "", ""},
  };
  for (auto& c : cases) {
    std::string t = c.text;
    ReplaceSuffix(t, c.ending, c.replacement);
    EXPECT_EQ(t, c.expected);
  }
}

}  // namespace
}  // namespace zuvin

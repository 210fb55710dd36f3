// The text the front ends hand the engine: what a text holds that is no
// character goes over as a character of its own and comes back as it came;
// every character, however many, passes as itself.
#include "pipeline/engine_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codec.h"

namespace zuvin {
namespace {

std::vector<std::string> Told(const std::vector<EncodeProblem>& problems) {
  std::vector<std::string> told;
  for (const EncodeProblem& p : problems) told.push_back(DescribeProblem(p) + (p.left_out ? " left out" : ""));
  return told;
}

TEST(EngineText, WhatIsNoCharacterComesBackInItsPlace) {
  // Emoji, a Latin letter with a mark, Thai, a rare Hanja, U+FFFD, private
  // use characters (of plane 16 too: the characters the map gives out) and
  // bytes that are no UTF-8, among Hangul and symbols.
  const std::string text = "한국 😀é ไทย\n𠀀\xEF\xBF\xBD\xEE\x80\x80★\xFF 😀é \xF4\x80\x80\x80\x80\xF4\x8F\xBF\xBF\xFF";
  EngineText map;
  std::vector<EncodeProblem> problems;
  std::string room;
  const std::string_view engine = map.FromUtf8(text, &room, &problems, {});
  EXPECT_TRUE(IsValidUtf8(engine));
  EXPECT_EQ(Told(problems), (std::vector<std::string>{"byte 0xFF at line 2, column 5", "byte 0x80 at line 2, column 11",
                                                      "byte 0xFF at line 2, column 13"}));
  // Each thing kept is one character, the same for the same bytes.
  EXPECT_EQ(engine.substr(0, engine.find("\n")), "한국 😀é ไทย");
  std::string back;
  map.AppendUtf8(engine, &back);
  EXPECT_EQ(back, text);
  std::string readable;
  map.AppendReadable(engine, &readable);
  EXPECT_EQ(readable,
            "한국 😀é ไทย\n𠀀\xEF\xBF\xBD\xEE\x80\x80★\xEF\xBF\xBD 😀é \xF4\x80\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF"
            "\xEF\xBF\xBD");
  // As code page 949 counts it: two bytes for every character but ASCII
  // (18, what is kept among them), one for ASCII (5).
  EXPECT_EQ(map.Cp949Width(engine), 2 * 18 + 5);
  // A valid text without plane 16 is handed over as it is, and the next
  // text starts a map of its own.
  const std::string plain = "한국 😀";
  EXPECT_EQ(map.FromUtf8(plain, &room, &problems, {}).data(), plain.data());
  EXPECT_TRUE(map.empty());
}

TEST(EngineText, AMapKeepsUpToItsLastCharacterAndTellsTheRest) {
  // Every character of plane 16 (65,536), each kept as a character the map
  // gives out, then a byte: the last two characters and the byte find none
  // left, and are left out and told with their places.
  std::string text;
  for (char32_t cp = 0x100000; cp <= 0x10FFFF; ++cp) AppendUtf8(text, cp);
  text += "a\xFF";
  EngineText map;
  std::vector<EncodeProblem> problems;
  std::string room, back;
  const std::string_view engine = map.FromUtf8(text, &room, &problems, {.line = 4});
  EXPECT_EQ(Told(problems), (std::vector<std::string>{"U+10FFFE '\xF4\x8F\xBF\xBE' at line 4, column 65535 left out",
                                                      "U+10FFFF '\xF4\x8F\xBF\xBF' at line 4, column 65536 left out",
                                                      "byte 0xFF at line 4, column 65538 left out"}));
  map.AppendUtf8(engine, &back);
  EXPECT_TRUE(back == text.substr(0, 4 * EngineText::kCodes) + "a");
}

TEST(EngineText, CodeUnitsThatAreNoCharacterComeBackAsTheyCame) {
  // A lone surrogate, a value beyond U+10FFFF and the bytes of a unit cut
  // short, as WideDecoder writes them, each told as it is.
  std::string utf8;
  WideDecoder(WideForm::kUtf32Be).Decode(std::string("\0\x11\0\0\0\0\xD8\0\0\0\0a\0\x01", 14), true, &utf8);
  EngineText map;
  std::vector<EncodeProblem> problems;
  std::string room, back;
  const std::string_view engine = map.FromUtf8(utf8, &room, &problems, {.column = 3, .code_units = true});
  EXPECT_TRUE(IsValidUtf8(engine));
  EXPECT_EQ(Told(problems),
            (std::vector<std::string>{"code unit 0x110000 at line 1, column 3", "code unit 0xD800 at line 1, column 4",
                                      "byte 0x00 at line 1, column 6", "byte 0x01 at line 1, column 7"}));
  map.AppendUtf8(engine, &back);
  EXPECT_EQ(back, utf8);
}

// Hangul in decomposed form (conjoining jamo) is handed over composed, as
// Unicode's canonical composition composes it; what has no composed form
// (archaic jamo, a vowel alone) stays as it stands.
TEST(EngineText, DecomposedHangulIsComposed) {
  const struct {
    std::string typed, engine;
  } cases[] = {
      {"\u1112\u1161\u11AB\u1100\u116E\u11A8", "한국"},              // L V T L V T
      {"\u1109\u1161 \u1105\u1161\u11B7!", "사 람!"},                // L V, then a space
      {"가\u11A8", "각"},                                            // a composed syllable and a trailing consonant
      {"각\u11A8", "각\u11A8"},                                      // one with a final already takes none
      {"\u1100\u1176 \u1161 \u11A8", "\u1100\u1176 \u1161 \u11A8"},  // archaic vowel, jamo alone
      {"\u1100\u1161\xFF", "가\xFF"},                                // beside a byte that is no UTF-8
  };
  for (const auto& c : cases) {
    EngineText map;
    std::string room, back;
    const std::string_view engine = map.FromUtf8(c.typed, &room, nullptr, {});
    map.AppendUtf8(engine, &back);
    EXPECT_EQ(back, c.engine) << c.typed;
  }
}

TEST(EngineText, Cp949TextIsReadIntoUtf8AndWrittenBackAsItStood) {
  // 한국, a pair that is no character (C9 A1, a user-defined row), bytes
  // that begin none (80, FF) and a lead byte last.
  const std::string cp949 = Utf8ToCp949("한국 a") + "\xC9\xA1\x80\xFF" + "\xB0";
  EngineText map;
  std::string room, back;
  const std::string_view engine = map.FromCp949(cp949, &room, false);
  EXPECT_TRUE(IsValidUtf8(engine));
  EXPECT_EQ(engine.substr(0, 8), "한국 a");
  EXPECT_EQ(map.Cp949Width(engine), cp949.size());  // its bytes, as the rules count them
  EXPECT_TRUE(map.AppendCp949(engine, &back));
  EXPECT_EQ(back, cp949);
  // Read in parts: a lead byte at the end of one waits for the next.
  std::size_t used = 0;
  const std::string first = Utf8ToCp949("가") + "\xB0";
  EXPECT_EQ(map.FromCp949(first, &room, false, false, &used), "가");
  EXPECT_EQ(used, 2u);
  // What code page 949 cannot hold (a table may write it) is left out, and
  // named.
  std::vector<char32_t> lost;
  back.clear();
  EXPECT_FALSE(map.AppendCp949("ŏ가", &back, &lost));
  EXPECT_EQ(back, Utf8ToCp949("가"));
  EXPECT_EQ(lost, std::vector<char32_t>{0x14F});
}

}  // namespace
}  // namespace zuvin

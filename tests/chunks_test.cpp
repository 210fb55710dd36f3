// Chunks: general dictionary words, address units, and personal names.
#include <gtest/gtest.h>

#include "support/fixture.h"
#include "tablestore/file_cache.h"

namespace zuvin {
namespace {

using test::K;
using test::U;

// One routine call as its own request: edits made before it count.
std::string Rewrite(test::EngineFixture& f, const std::string& word, int mode) {
  FileCache::Global().Refresh();
  f.engine.m_nMode = mode;
  f.engine.m_strWord = K(word);
  f.engine.RewriteWordChunks(mode);
  return U(f.engine.m_strWord);
}

TEST(Address, UnitWordsSplitOffUnlessListed) {
  test::EngineFixture f;
  f.dir.Write("addrexp.txt", "종로\n\t세종시  시장\n");
  f.dir.Write("addrexp2.txt", "W1|W2\n한밭|대전\n한밭|대전시\n새시|세종시\n");
  struct Case {
    std::string word, out;
  } cases[] = {
      {"서울특별시", "서울특별-시"},
      {"종로2가", "종로2-가"},
      {"을지로-1가", "을지로-1-가"},
      {"강원도", "강원-도"},
      {"시", "-시"},
      {"중앙3로", "중앙3no"},
      {"1로", "1lo"},
      {"세종시", "세종시"},     // listed: keeps its ending
      {"한밭", "대전-시"},      // the last row of the replacement table wins
      {"새시", "세종시"},       // the replacement itself is listed
      {"시ㄱ시", "-시ㄱ-시"},   // a jamo is no syllable: two chunks
      {"서울,", "서울,"},       // nothing after the last separator
  };
  for (auto& c : cases) EXPECT_EQ(Rewrite(f, c.word, ModeAddress), c.out) << c.word;
  EXPECT_TRUE(f.host.messages.empty());
}

TEST(Address, MissingListsAreReportedForEachChunk) {
  test::EngineFixture f;
  std::remove((f.dir.path() + "/addrexp.txt").c_str());
  EXPECT_EQ(Rewrite(f, "종로구-중구", ModeAddress), "종로구-중구");
  EXPECT_EQ(f.host.messages, (std::vector<std::string>{"addrexp.txt!", "addrexp.txt!"}));
  f.host.messages.clear();
  std::remove((f.dir.path() + "/addrexp2.txt").c_str());
  f.dir.Write("addrexp.txt", "");
  EXPECT_EQ(Rewrite(f, "중구", ModeAddress), "중-구");
  ASSERT_EQ(f.host.messages.size(), 1u);
  EXPECT_NE(f.host.messages[0].find("addrexp2.txt"), std::string::npos);
}

TEST(Address, EndToEnd) {
  test::EngineFixture f;
  EXPECT_EQ(f.Convert("종로구 동구 서울특별시", ModeAddress), "Jongro-gu Dong-gu Seoulteukbyeol-si ");
}

TEST(GeneralDictionary, FirstMatchingTokenWins) {
  test::EngineFixture f;
  f.dir.Write("dicsam.txt", "학여울:항녀울 학여울:틀림\n무효 빈:\n1:x 알약:알략:y\n");
  EXPECT_EQ(Rewrite(f, "학여울", ModeGeneral), "항녀울");
  EXPECT_EQ(f.engine.m_bFound, 1);
  f.engine.m_bFound = 0;
  EXPECT_EQ(Rewrite(f, "1", ModeGeneral), "1");  // too short to look up
  EXPECT_EQ(f.engine.m_bFound, 0);
  EXPECT_EQ(Rewrite(f, "빈", ModeGeneral), "");  // an empty value
  EXPECT_EQ(Rewrite(f, "알약-빈", ModeGeneral), "알략:y-");
  EXPECT_EQ(Rewrite(f, "무효", ModeGeneral), "무효");  // a token without a colon
  // ASCII after the chunk (punctuation, a file line's end) stays after it;
  // a digit among it starts a chunk of its own.
  EXPECT_EQ(Rewrite(f, "학여울.", ModeGeneral), "항녀울.");
  EXPECT_EQ(Rewrite(f, "학여울\r\n", ModeGeneral), "항녀울\r\n");
  EXPECT_EQ(Rewrite(f, "학여울?!1알약", ModeGeneral), "항녀울?!1알약");
  EXPECT_EQ(Rewrite(f, ")학여울", ModeGeneral), ")항녀울");
  std::remove((f.dir.path() + "/dicsam.txt").c_str());
  f.host.messages.clear();
  Rewrite(f, "가-나-1", ModeGeneral);
  EXPECT_EQ(f.host.messages, (std::vector<std::string>{"dicsam.txt", "dicsam.txt"}));
  f.host.messages.clear();
  Rewrite(f, "가나.\n", ModeGeneral);  // one chunk: one message
  EXPECT_EQ(f.host.messages, (std::vector<std::string>{"dicsam.txt"}));
}

TEST(Names, SurnameSplitAndBothReadings) {
  test::EngineFixture f;
  f.dir.Write("seong.txt", "홍 남궁\r\n남 이\n김");  // no line end after the last one
  struct Case {
    std::string name, out;
    bool notice;
  } cases[] = {
      {"홍길동", "홍 길동", true},
      {"남궁민", "남궁 민, 남 궁민", true},
      {"이이경", "이 이경", true},   // only the leading syllable is the surname
      {"김민수", "김 민수", true},   // the last token
      {"남궁", "남궁", true},        // a surname alone: no space, one reading
      {"김", "김", true},
      {"2024", "2024", false},
  };
  for (auto& c : cases) {
    f.engine.m_strNotice.clear();
    EXPECT_EQ(Rewrite(f, c.name, ModePersonalName), c.out) << c.name;
    EXPECT_EQ(!f.engine.m_strNotice.empty(), c.notice) << c.name;
  }
  f.dir.Write("seong.txt", "남\n남궁\n");
  EXPECT_EQ(Rewrite(f, "남궁민", ModePersonalName), "남 궁민");
  EXPECT_TRUE(f.host.messages.empty());
}

TEST(Names, LimitsAndMissingList) {
  test::EngineFixture f;
  f.dir.Write("seong.txt", "가\n");
  std::string name32, name33;
  for (int i = 0; i < 16; ++i) name32 += "가";
  name33 = name32 + "1";
  std::string rest;
  for (int i = 0; i < 15; ++i) rest += "가";
  EXPECT_EQ(Rewrite(f, name32, ModePersonalName), "가 " + rest);
  EXPECT_EQ(Rewrite(f, name33, ModePersonalName), name33);
  EXPECT_EQ(f.host.messages, (std::vector<std::string>{"너무 긴 이름입니다!"}));
  std::remove((f.dir.path() + "/seong.txt").c_str());
  EXPECT_EQ(Rewrite(f, "홍길동", ModePersonalName), "홍길동");
  EXPECT_EQ(f.host.messages.back(), "seong.txt!");
}

TEST(Names, EndToEnd) {
  test::EngineFixture f;
  f.dir.Write("seong.txt", "남궁 남 홍\n");
  EXPECT_EQ(f.Convert("남궁민 홍길동", ModePersonalName), "Namgung Min, Nam Gungmin Hong Gildong ");
  EXPECT_EQ(f.Notice(), "성의 로마자 표기는 국어의 로마자 표기 원칙을 따름니다.");
}

}  // namespace
}  // namespace zuvin

// The conversion request, the work table and the pre-search dictionary.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "support/fixture.h"
#include "support/unprivileged.h"

namespace zuvin {
namespace {

using test::K;
using test::U;

TEST(Request, EverySpaceEndsAWordAndTheResultEndsWithOneMore) {
  test::EngineFixture f;
  struct Case {
    std::string input, output;
  } cases[] = {
      {"한국", "hanguk "},
      {"한국 사람", "hanguk saram "},
      {"한국  사람", "hanguk  saram "},  // the empty word between two spaces
      {" 한국", " hanguk "},
      {"", " "},                         // one empty word
      {"한국\t사람", "hanguk\tsaram "},   // only 0x20 separates words
  };
  for (auto& c : cases) EXPECT_EQ(f.Convert(c.input, ModeGeneral), c.output) << c.input;
  EXPECT_TRUE(f.host.messages.empty());
}

TEST(Request, ModeComesFromRadioAndCombo) {
  EXPECT_EQ(ModeFromControls(1024, 1), ModeReverse);
  EXPECT_EQ(ModeFromControls(1024, 0), ModeTransliteration);
  EXPECT_EQ(ModeFromControls(1024, -1), ModeTransliteration);
  EXPECT_EQ(ModeFromControls(1021, 1), ModeAddress);
  for (int m = 1; m <= 6; ++m) {
    auto c = ControlsForMode(m);
    EXPECT_EQ(ModeFromControls(c.radio, c.direction), m);
  }
  test::EngineFixture f;
  f.host.radio = 1024;
  f.host.direction = 1;
  f.host.input = "han-gug";
  f.engine.OnConvert();
  EXPECT_EQ(f.engine.m_nMode, ModeReverse);
  EXPECT_EQ(U(f.host.output), "한국 ");
}

TEST(WorkTable, RowsOnDiskAreExact) {
  test::EngineFixture f;
  f.Convert("한국", ModeGeneral);
  EXPECT_EQ(f.dir.Read("dataorg.txt"), K("N1 F1\r\n0|한\r\n2|국\r\n4|★\r\n"));

  struct Case {
    std::string word, rows;
  } cases[] = {
      {"3층", "N1 F1\r\n0|3\r\n1|층\r\n3|★\r\n"},
      {"ㄱ", "N1 F1\r\n0|ㄱ\r\n2|★\r\n"},
      {"a\"b\tc", "N1 F1\r\n0|a\r\n1|'\r\n2|b\r\n3|^\r\n4|c\r\n5|★\r\n"},
      {"가\r\n", "N1 F1\r\n0|가\r\n2|#\r\n4|★\r\n"},
      {"", "N1 F1\r\n0|★\r\n"},
  };
  for (auto& c : cases) {
    f.Word(c.word, ModeTransliteration);
    EXPECT_EQ(U(f.dir.Read("dataorg.txt")), c.rows) << c.word;
  }
  // ★ typed into a word is a symbol: two one-byte rows, then the end row.
  f.Word("★", ModeTransliteration);
  EXPECT_EQ(f.dir.Read("dataorg.txt"), "N1 F1\r\n0|\xA1\r\n1|\xDA\r\n2|\xA1\xDA\r\n");
  // A lead byte in the last place is a one-byte row.
  f.engine.m_nMode = ModeTransliteration;
  f.engine.m_strWord = "a\xC7";
  f.engine.ConvertWord();
  EXPECT_EQ(f.dir.Read("dataorg.txt"), "N1 F1\r\n0|a\r\n1|\xC7\r\n2|\xA1\xDA\r\n");
  // The reverse mode writes no end row.
  f.Word("", ModeReverse);
  EXPECT_EQ(f.dir.Read("dataorg.txt"), "N1 F1\r\n");
}

TEST(WorkTable, ReplacedWholeWhateverStoodInItsPlace) {
  namespace fs = std::filesystem;
  test::EngineFixture f;
  const std::string table = f.dir.path() + "/dataorg.txt";
  const std::string rows = K("N1 F1\r\n0|한\r\n2|국\r\n4|★\r\n");
  auto leftovers = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(f.dir.path()))
      n += e.path().filename().string().rfind(".dataorg.txt.", 0) == 0;
    return n;
  };
  fs::remove(table);
  f.Convert("한국", ModeGeneral);  // none there yet
  EXPECT_EQ(f.dir.Read("dataorg.txt"), rows);
  f.dir.Write("dataorg.txt", "an older table, longer than the new one\n");
  f.Convert("한국", ModeGeneral);  // a file there
  EXPECT_EQ(f.dir.Read("dataorg.txt"), rows);
  // A link is replaced by the table; what it pointed to stays as it was.
  f.dir.Write("elsewhere.txt", "keep");
  fs::remove(table);
  fs::create_symlink(f.dir.path() + "/elsewhere.txt", table);
  f.Convert("한국", ModeGeneral);
  EXPECT_FALSE(fs::is_symlink(table));
  EXPECT_EQ(f.dir.Read("dataorg.txt"), rows);
  EXPECT_EQ(f.dir.Read("elsewhere.txt"), "keep");
  EXPECT_EQ(leftovers(), 0);
  EXPECT_TRUE(f.host.messages.empty());
  // A directory in its place is left alone, and the path is told.
  fs::remove(table);
  fs::create_directory(table);
  f.Convert("한국", ModeGeneral);
  EXPECT_TRUE(fs::is_directory(table));
  EXPECT_EQ(f.host.messages, (std::vector<std::string>{table}));
  EXPECT_EQ(leftovers(), 0);
}

TEST(WorkTable, UnwritableDirectoryShowsThePathForEveryWord) {
  test::EngineFixture f;
  test::GiveToUnprivileged(f.dir.path());
  chmod(f.dir.path().c_str(), 0555);
  test::RunUnprivileged([&] {
    EXPECT_EQ(f.Convert("한국 사람", ModeProperNoun), "한국 사람 ");
    EXPECT_EQ(f.host.messages,
              (std::vector<std::string>{f.dir.path() + "/dataorg.txt", f.dir.path() + "/dataorg.txt"}));
  });
  chmod(f.dir.path().c_str(), 0755);
}

TEST(Request, MissingDataDirectoryLeavesWordsAsTyped) {
  test::EngineFixture f;
  f.engine.SetDataDirectory(f.dir.path() + "/gone/");
  EXPECT_EQ(f.Convert("한국 부산", ModeProperNoun), "한국 부산 ");
  // The pre-search cannot connect; each word's work table cannot be made.
  ASSERT_EQ(f.host.messages.size(), 3u);
  EXPECT_EQ(f.host.messages[0].rfind("[connection error] strIn:", 0), 0u);
  EXPECT_EQ(f.host.messages[1], f.dir.path() + "/gone/dataorg.txt");
}

TEST(PreSearch, WholeTextAnsweredOutrightInThreeModes) {
  test::EngineFixture f;
  f.dir.Write("presear.txt",
              "W1:W2\n대한민국:Daehanminguk\n독립문:Dongnimmun\n독립문:Dongnim-mun\n"
              "독립문:Dongnimmun\n대한 항공:Korean Air\n서울역:Seoul Station\n");
  EXPECT_EQ(f.Convert("대한민국", ModeGeneral), "Daehanminguk");  // no trailing space
  EXPECT_EQ(f.engine.m_bFound, 1);
  EXPECT_EQ(f.Convert("독립문", ModeAddress), "Dongnimmun 또는 Dongnim-mun");
  EXPECT_EQ(f.Convert("대한 항공", ModeProperNoun), "Korean Air");
  EXPECT_EQ(f.Convert("서울 역", ModeGeneral), "Seoul Station");   // spaces removed: second key
  EXPECT_EQ(f.Convert("서울역 ", ModeGeneral), "Seoul Station");   // trailing space too
  EXPECT_NE(f.Convert(" 서울역", ModeGeneral), "Seoul Station");  // a leading space: one key
  for (int mode : {ModePersonalName, ModeTransliteration})
    EXPECT_NE(f.Convert("대한민국", mode), "Daehanminguk") << mode;
}

TEST(PreSearch, MissingDictionaryIsSilent) {
  test::EngineFixture f;
  std::remove((f.dir.path() + "/presear.txt").c_str());
  EXPECT_EQ(f.Convert("한국", ModeGeneral), "hanguk ");
  EXPECT_TRUE(f.host.messages.empty());
  EXPECT_EQ(f.engine.m_bFound, 0);
}

TEST(Request, DictionaryEditsAndAnotherDirectoryCountFromTheNextRequest) {
  // What the engine keeps of the dictionaries holds for one state of the
  // data directory only: an edit, or another directory, counts at once.
  test::EngineFixture f;
  test::TempDir other;
  other.CopyLetterTables();
  EXPECT_EQ(f.Convert("한국", ModeGeneral), "hanguk ");
  f.dir.Write("presear.txt", "W1:W2\n한국:Korea\n");
  EXPECT_EQ(f.Convert("한국", ModeGeneral), "Korea");
  f.dir.Write("presear.txt", "W1:W2\n");
  f.dir.Write("dicsam.txt", "한국:항국\n");
  EXPECT_EQ(f.Convert("한국", ModeGeneral), "hangguk ");
  f.engine.SetDataDirectory(other.path());
  EXPECT_EQ(f.Convert("한국", ModeGeneral), "hanguk ");
  f.engine.SetDataDirectory(f.dir.path());
  EXPECT_EQ(f.Convert("한국", ModeGeneral), "hangguk ");
  std::remove((f.dir.path() + "/dicsam.txt").c_str());
  EXPECT_EQ(f.Convert("한국", ModeGeneral), "hanguk ");
  EXPECT_EQ(f.host.messages, (std::vector<std::string>{"dicsam.txt"}));
}

}  // namespace
}  // namespace zuvin

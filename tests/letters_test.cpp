// The letters of a system and the units of addresses come from the data
// directory's tables alone: what reads them besides the letter query (the
// syllable marks, the cuts of the reverse modes, the address units of every
// mode) follows an edit of a table, and a table that lacks a row is told
// where its letters are read.
#include <gtest/gtest.h>

#include <string>

#include "engine/system_letters.h"
#include "support/fixture.h"
#include "tablestore/file_cache.h"

namespace zuvin {
namespace {

// Writes `file` of the fixture's directory without the row `row` (UTF-8,
// as the file has it).
void DropRow(const test::TempDir& dir, const std::string& file, const std::string& row) {
  std::string text = test::FromCp949(dir.Read(file));
  const std::size_t at = text.find("\n" + row + "\r\n");
  ASSERT_NE(at, std::string::npos) << file << ": " << row;
  text.erase(at + 1, row.size() + 2);
  dir.Write(file, text);
}

std::shared_ptr<const SystemLetters> ReverseLetters(const test::TempDir& dir) {
  FileCache::Global().Refresh();
  return SystemLetters::ReverseOf(*Snapshot::Current(dir.path()));
}

// With no lexicon to find words in, rr-reverse reads the letters syllable by
// syllable: by the letters of the tables as they are now.
TEST(LetterTables, RrReverseReadsSyllablesByTheEditedLetters) {
  test::EngineFixture f;
  f.dir.Write("seongeng.txt", "~:~\n");
  EXPECT_EQ(f.Word("omoni", ConversionMode::kRrReverse), "오모니");
  const std::string row = "ㅓ|eo";
  std::string vowels = test::FromCp949(f.dir.Read("sound2.txt"));
  vowels.replace(vowels.find(row), row.size(), "ㅓ|o");
  f.dir.Write("sound2.txt", vowels);
  EXPECT_EQ(f.Word("omoni", ConversionMode::kRrReverse), "어머니");        // ㅓ is tried before ㅗ
  EXPECT_EQ(f.Word("eomeoni", ConversionMode::kRrReverse), "에어메어니");  // eo is no letter now: e, o
  EXPECT_TRUE(f.messages.empty());
}

// A letter table saved as UTF-8 may hold letters that code page 949 cannot
// (a breve, as McCune-Reischauer writes ㅓ and ㅡ): they are read as they
// stand, and every mode that writes or reads the vowel's letters follows.
TEST(LetterTables, LettersOutsideCodePage949AreWrittenAndRead) {
  test::EngineFixture f;
  f.dir.Write("seongeng.txt", "~:~\n");
  std::string vowels = test::FromCp949(f.dir.Read("sound2.txt"));
  for (const auto& [row, edited] : {std::pair<std::string, std::string>{"ㅓ|eo", "ㅓ|ŏ"}, {"ㅡ|eu", "ㅡ|ŭ"}}) {
    ASSERT_NE(vowels.find(row), std::string::npos) << row;
    vowels.replace(vowels.find(row), row.size(), edited);
  }
  f.dir.Write("sound2.txt", vowels, true);
  EXPECT_EQ(f.Word("어머니", ConversionMode::kPersonalName), "Ŏmŏni");
  EXPECT_EQ(f.Word("그어", ConversionMode::kGeneral), "gŭŏ");
  EXPECT_EQ(f.Word("머", ConversionMode::kProperNoun), "Mŏ");
  EXPECT_TRUE(f.messages.empty());
}

// The letters a word is respelt with where two letters meet are the
// tables' too: a dictionary word's ㄹㄹ is written as the final ㄹ twice,
// and the transliteration keeps a final ㅆ apart from an initial ㅅ.
TEST(LetterTables, RespellingsFollowTheEditedLetters) {
  test::EngineFixture f;
  f.dir.Write("dicsam.txt", "신라:실라\n");
  EXPECT_EQ(f.Word("신라", ConversionMode::kGeneral), "silla");
  EXPECT_EQ(f.Word("있습니다", ConversionMode::kTransliteration), "iss-seubnida");
  auto edit = [&](const std::string& file, const std::string& row, const std::string& edited) {
    std::string text = test::FromCp949(f.dir.Read(file));
    ASSERT_NE(text.find("\n" + row + "\r\n"), std::string::npos) << file << ": " << row;
    text.replace(text.find("\n" + row + "\r\n") + 1, row.size(), edited);
    f.dir.Write(file, text);
  };
  edit("sound3.txt", "ㄹ|l", "ㄹ|L");
  edit("sounda3.txt", "ㅆ|ss", "ㅆ|S");
  EXPECT_EQ(f.Word("신라", ConversionMode::kGeneral), "siLLa");
  EXPECT_EQ(f.Word("있습니다", ConversionMode::kTransliteration), "iS-seubnida");
  EXPECT_TRUE(f.messages.empty());
}

// A letter table that lacks a jamo's row (the forward conversion tells the
// first syllable it meets that lacks it): rr-reverse's syllables tell the
// jamo they cannot be written with, and the reverse table's letters that
// cannot be cut from it are told by the syllable they come from; the rest
// converts.
TEST(LetterTables, ARowMissingIsToldWhereTheLettersAreRead) {
  test::EngineFixture f;
  f.dir.Write("seongeng.txt", "~:~\n");
  DropRow(f.dir, "sound2.txt", "ㅓ|eo");
  EXPECT_EQ(f.Word("omoni", ConversionMode::kRrReverse), "오모니");
  EXPECT_EQ(f.messages, std::vector<std::string>{f.dir.path() + "/sound2.txt: no row for 'ㅓ' (is the file cut "
                                                                "short?); such characters are left out"});

  f.messages.clear();
  f.dir.Write("spelleng.txt", "E1|F1\nga|가\n");  // no syllable of a vowel alone
  EXPECT_EQ(f.Word("ga", ConversionMode::kReverse), "ga");
  EXPECT_EQ(f.messages, std::vector<std::string>{f.dir.path() + "/spelleng.txt: no row for '아' (is the file cut "
                                                                "short?); such characters are left out"});
}

// The reverse table's letters are cut from the syllables that show each
// jamo alone (아, 가, 악) and, where such a row is missing, from the others.
TEST(LetterTables, TheReverseLettersOutliveAMissingSyllable) {
  test::EngineFixture f;
  DropRow(f.dir, "spelleng.txt", "a|아");
  DropRow(f.dir, "spelleng.txt", "ga|가");
  DropRow(f.dir, "spelleng.txt", "ag|악");
  const std::shared_ptr<const SystemLetters> letters = ReverseLetters(f.dir);
  EXPECT_TRUE(letters->faults().empty());
  EXPECT_EQ(letters->Vowel(0), "a");
  EXPECT_EQ(letters->Initial(0), "g");
  EXPECT_EQ(letters->Final(1), "g");
  EXPECT_EQ(f.Word("hangug", ConversionMode::kReverse), "한국");
  EXPECT_TRUE(f.messages.empty());
}

// The units of addresses are addrunit.txt's: a unit added there is split
// off in the address mode and stays lower case after its hyphen, and an
// added spelling is read back by rr-reverse.
TEST(AddressUnits, AnAddedUnitReachesEveryModeThatReadsUnits) {
  test::EngineFixture f;
  f.dir.Write("seongeng.txt", "~:~\n");
  EXPECT_EQ(f.Word("중앙통", ConversionMode::kAddress), "Jungangtong");
  EXPECT_EQ(f.Word("Sejong-no", ConversionMode::kRrReverse), "세종노");
  const std::string units = test::FromCp949(f.dir.Read("addrunit.txt"));
  f.dir.Write("addrunit.txt", units + "통:town:tong 로:road:ro 로:spelling:no\n");
  EXPECT_EQ(f.Word("중앙통", ConversionMode::kAddress), "Jungang-tong");
  EXPECT_EQ(f.Word("Sejong-no", ConversionMode::kRrReverse), "세종로");
  EXPECT_TRUE(f.messages.empty());
}

// A list of units from before the administrative ones were listed there
// (road units alone) splits none off: that is told, once.
TEST(AddressUnits, AListWithoutAdministrativeUnitsIsTold) {
  test::EngineFixture f;
  f.dir.Write("seongeng.txt", "~:~\n");
  f.dir.Write("addrunit.txt", "대로:road:daero: 로:road:ro: 길:street:gil:\n");
  EXPECT_EQ(f.Word("종로구", ConversionMode::kAddress), "Jongrogu");  // no rules in the fixture
  EXPECT_EQ(f.Word("종로구", ConversionMode::kAddress), "Jongrogu");  // no rules in the fixture
  EXPECT_EQ(f.messages,
            std::vector<std::string>{f.dir.path() +
                                     "/addrunit.txt: holds no administrative unit (no row of the kind province, city, "
                                     "district or town); administrative units are not split off"});
}

}  // namespace
}  // namespace zuvin

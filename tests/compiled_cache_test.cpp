// The lexicon and the rr-reverse index kept in the cache directory between
// runs: read back while their tables read the same, made anew (as without
// a cache) when a table changed, when the file is cut or corrupt, or when
// there is no cache directory; never kept while a table they read has a
// problem to tell, so that each run tells it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "messages/problem.h"
#include "support/fixture.h"
#include "tablestore/disk_cache.h"

namespace zuvin {
namespace {

namespace fs = std::filesystem;

// XDG_CACHE_HOME set to a directory of the test's own for its length.
class CacheHome {
 public:
  explicit CacheHome(const std::string& path) {
    const char* was = std::getenv("XDG_CACHE_HOME");
    if (was) was_ = was;
    had_ = was != nullptr;
    setenv("XDG_CACHE_HOME", path.c_str(), 1);
  }
  ~CacheHome() {
    if (had_)
      setenv("XDG_CACHE_HOME", was_.c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
  }
  CacheHome(const CacheHome&) = delete;
  CacheHome& operator=(const CacheHome&) = delete;

 private:
  std::string was_;
  bool had_ = false;
};

// One run: a new engine (and so a new snapshot) converts the words, its
// messages kept.
std::string OneRun(const test::TempDir& dir, const std::string& utf8, std::vector<std::string>* messages = nullptr) {
  ConversionEngine engine;
  engine.SetDataDirectory(dir.path());
  const Result r = engine.Convert({ConversionMode::kRrReverse, test::K(utf8)});
  if (messages)
    for (const Problem& p : r.problems) messages->push_back(Describe(p));
  return test::U(std::string(r.Text()));
}

// The cache file of a kind, and its inode (0: none): a file made anew is
// renamed into place, a new inode.
std::string CacheFile(const std::string& kind) {
  const std::string dir = disk_cache::Directory();
  if (!fs::is_directory(dir)) return {};
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(kind + "-", 0) == 0 && name.find('.') == std::string::npos) return e.path().string();
  }
  return {};
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

void Fixture(test::TempDir& d) {
  d.CopyLetterTables();
  d.Write("seongeng.txt", "~:~\n");
  d.Write("lexicon.txt", "강아\n간가\n");
}

constexpr const char* kWords = "ganga omoni Kim Minjun";

TEST(CompiledCache, ALaterRunReadsItBackUntilATableChanges) {
  test::TempDir cache, d;
  const CacheHome home(cache.path());
  Fixture(d);
  std::vector<std::string> messages;
  const std::string first = OneRun(d, kWords, &messages);
  EXPECT_EQ(first, "강아 또는 간가 오모니 킴 민준");
  const ino_t index = Inode(CacheFile("rr-index"));
  ASSERT_NE(index, 0U) << "no index kept in " << disk_cache::Directory();
  ASSERT_NE(Inode(CacheFile("lexicon")), 0U);

  EXPECT_EQ(OneRun(d, kWords, &messages), first);
  EXPECT_EQ(Inode(CacheFile("rr-index")), index) << "made anew though nothing changed";

  // A letter table edited: the index is made anew, by the new letters.
  const std::string row = "ㅓ|eo";
  std::string vowels = test::FromCp949(d.Read("sound2.txt"));
  vowels.replace(vowels.find(row), row.size(), "ㅓ|o");
  d.Write("sound2.txt", vowels);
  EXPECT_EQ(OneRun(d, "omoni ganga", &messages), "어머니 강아 또는 간가");
  EXPECT_NE(Inode(CacheFile("rr-index")), index);

  // A word added to the lexicon is found at once.
  d.Write("lexicon.txt", "강아\n간가\n오모니\n");
  EXPECT_EQ(OneRun(d, "omoni", &messages), "오모니");
  EXPECT_TRUE(messages.empty()) << messages[0];
}

TEST(CompiledCache, AFileCutShortOrCorruptIsMadeAnew) {
  test::TempDir cache, d;
  const CacheHome home(cache.path());
  Fixture(d);
  const std::string want = OneRun(d, kWords);
  const std::string path = CacheFile("rr-index");
  ASSERT_FALSE(path.empty());
  const std::string whole = ReadAll(path);
  const struct {
    const char* what;
    std::string bytes;
  } damages[] = {
      {"empty", ""},
      {"cut short", whole.substr(0, whole.size() / 2)},
      {"one byte changed",
       [&] {
         std::string b = whole;
         b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x20);
         return b;
       }()},
      {"another file", "ZUVCACHE and then no more"},
      {"a longer one", whole + "more"},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    WriteAll(path, damage.bytes);
    EXPECT_EQ(OneRun(d, kWords), want);
    EXPECT_EQ(ReadAll(path), whole) << "not made anew";
  }
}

// A table with a line in neither encoding is told in each run that reads
// it: what is made of it is not kept.
TEST(CompiledCache, ATableWithAProblemIsToldInEveryRun) {
  test::TempDir cache, d;
  const CacheHome home(cache.path());
  Fixture(d);
  d.Write("lexicon.txt", "강아\n\xFF\xFE\n간가\n", true);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    std::vector<std::string> messages;
    OneRun(d, "ganga", &messages);
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_NE(messages[0].find("lexicon.txt"), std::string::npos) << messages[0];
  }
  EXPECT_TRUE(CacheFile("rr-index").empty());
  EXPECT_TRUE(CacheFile("lexicon").empty());
}

// A cache directory that cannot be made: each run compiles, as without
// a cache, and says nothing of it.
TEST(CompiledCache, NoCacheDirectoryIsNoFault) {
  test::TempDir cache, d;
  Fixture(d);
  std::string want;
  {
    const CacheHome home(cache.path());
    want = OneRun(d, kWords);
  }
  const CacheHome home("/dev/null/cache");
  for (int run = 0; run < 2; ++run) {
    std::vector<std::string> messages;
    EXPECT_EQ(OneRun(d, kWords, &messages), want);
    EXPECT_TRUE(messages.empty()) << messages[0];
  }
}

}  // namespace
}  // namespace zuvin

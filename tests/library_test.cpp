// libzuvin through its public headers, as a program using it sees it: the
// output is what `zuvin` prints, UTF-8 at both ends, failures as
// exceptions (C++) or NULL and a reason (C), and nothing written into the
// data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/fixture.h"
#include "zuvin/zuvin.h"
#include "zuvin/zuvin_c.h"

namespace {

namespace fs = std::filesystem;
using zuvin::Mode;
using zuvin::Options;

// What `zuvin ARGS... TEXT` prints on standard output, its last line end
// taken off.
std::string Cli(std::vector<std::string> args, const std::string& text) {
  zuvin::test::TempDir io;
  args.insert(args.begin(), ZUVIN_CLI);
  args.push_back(text);
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!freopen((io.path() + "/out").c_str(), "wb", stdout) || !freopen("/dev/null", "wb", stderr)) _exit(127);
    execv(ZUVIN_CLI, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::string out = io.Read("out");
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

struct Library : ::testing::Test {
  zuvin::test::ShippedData data;
  const std::string& dir() const { return data.dir.path(); }
};

TEST_F(Library, GivesWhatTheCommandLineGivesInEveryModeAndNameOption) {
  zuvin::Romanizer r(dir());
  struct Case {
    Mode mode;
    const char* text;
    Options options;
    std::vector<std::string> flags;
  };
  Options hyphen, upper, given_first, english, plain, syllables, hanja;
  syllables.syllables = Options::Syllables::Hyphen;
  hanja.hanja = Options::Hanja::Read;
  english.address_order = Options::AddressOrder::English;
  plain.unit_numbers = Options::UnitNumbers::Plain;
  hyphen.given_name = Options::GivenName::Hyphen;
  upper.name_case = Options::Case::Upper;
  given_first.name_order = Options::Order::GivenFirst;
  const Case cases[] = {
      {Mode::General, "같이 먹는 밥", {}, {"--mode", "general"}},
      {Mode::Address, "서울특별시 종로구", {}, {"--mode", "address"}},
      {Mode::Address, "서울특별시 종로구 세종대로 209", english, {"--mode", "address", "--address-order", "english"}},
      {Mode::Address, "봉천1동 종로3가", plain, {"--mode", "address", "--unit-numbers", "plain"}},
      {Mode::Name, "김민준", {}, {"--mode", "name"}},
      {Mode::Name, "김민준", hyphen, {"--mode", "name", "--given-name", "hyphen"}},
      {Mode::Name, "김민준", upper, {"--mode", "name", "--name-case", "upper"}},
      {Mode::Name, "남궁 민", given_first, {"--mode", "name", "--name-order", "given-first"}},
      {Mode::Proper, "부산", {}, {"--mode", "proper"}},
      {Mode::Translit, "값진 삶", {}, {"--mode", "translit"}},
      {Mode::Reverse, "salam hangug", {}, {"--mode", "reverse"}},
      {Mode::RrReverse, "hanguk saram Busan Kim Minjun", {}, {"--mode", "rr-reverse"}},
      {Mode::General, "강아지 한국어", syllables, {"--mode", "general", "--syllables", "hyphen"}},
      {Mode::General, "韓國 사람\n大韓民國", hanja, {"--mode", "general", "--hanja", "read"}},
      {Mode::General, "韓國 사람", {}, {"--mode", "general"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> flags = c.flags;
    flags.insert(flags.begin(), {"--data-dir", dir()});
    EXPECT_EQ(r.Romanize(c.text, c.mode, c.options), Cli(flags, c.text)) << c.text << " " << c.flags[1];
  }
  EXPECT_EQ(r.Romanize("한국", Mode::General), "hanguk");
  EXPECT_EQ(r.Romanize("韓國 사람", Mode::General, hanja), "hanguk saram");
  EXPECT_EQ(r.Romanize("韓國 사람", Mode::General), "韓國 saram");  // a pooled engine keeps no call's choice
  EXPECT_EQ(r.Romanize("김민준", Mode::Name, upper), "GIM MINJUN");
  EXPECT_EQ(r.Romanize("서울특별시 종로구 세종대로 209", Mode::Address, english), "209 Sejong-daero, Jongno-gu, Seoul");
}

TEST_F(Library, KeepsWhatCodePage949CannotHoldAndTheLineEnds) {
  zuvin::Romanizer r(dir());
  EXPECT_EQ(r.Romanize("😀 한국 café", Mode::General), "😀 hanguk café");
  EXPECT_EQ(r.Romanize("한국\r\n사람\n", Mode::General), "hanguk\r\nsaram\n");
  EXPECT_EQ(r.Romanize("한국\n\n", Mode::General), "hanguk\n\n");
  EXPECT_EQ(r.Romanize("", Mode::General), "");
  // A byte that is no UTF-8 is kept as it stands, and told with its line.
  const zuvin::Conversion c = r.Convert("한국\n\xff사람", Mode::General);
  EXPECT_EQ(c.text, "hanguk\n\xffsaram");
  ASSERT_EQ(c.messages.size(), 1u);
  EXPECT_EQ(c.messages[0].line, 2u);
  EXPECT_NE(c.messages[0].text.find("0xFF"), std::string::npos) << c.messages[0].text;
}

TEST_F(Library, TellsProblemsAndTheNoticeOfEachCall) {
  zuvin::Romanizer r(dir());
  const zuvin::Conversion name = r.Convert("김민준", Mode::Name);
  EXPECT_EQ(name.text, "Gim Minjun");
  EXPECT_FALSE(name.notice.empty());
  EXPECT_TRUE(name.messages.empty());
  const zuvin::Conversion reverse = r.Convert("salam\nhwx", Mode::Reverse);
  ASSERT_EQ(reverse.messages.size(), 1u);
  EXPECT_EQ(reverse.messages[0].line, 2u);
  EXPECT_EQ(reverse.messages[0].severity, zuvin::Message::Severity::Problem);
  EXPECT_NE(reverse.messages[0].text.find("'hwx'"), std::string::npos);

  // A table missing is told by every call that goes without it, once in
  // the call, as the data directory's (line 0).
  fs::remove(dir() + "/change.txt");
  for (int call = 0; call < 2; ++call) {
    const zuvin::Conversion c = r.Convert("같이\n먹는", Mode::General);
    EXPECT_FALSE(c.text.empty());
    ASSERT_EQ(c.messages.size(), 1u) << "call " << call;
    EXPECT_EQ(c.messages[0].line, 0u);
    EXPECT_NE(c.messages[0].text.find(dir() + "/change.txt"), std::string::npos) << c.messages[0].text;
  }
}

TEST_F(Library, FailuresAreErrorsThatNameTheFile) {
  try {
    zuvin::Romanizer r(dir() + "/none");
    ADD_FAILURE() << "no error for a missing data directory";
  } catch (const zuvin::Error& e) {
    EXPECT_EQ(std::string(e.what()), "data directory " + dir() + "/none: not found");
  }
  zuvin::Romanizer r(dir());
  fs::remove(dir() + "/spell.txt");
  zuvin::RefreshTables();
  // Every call fails, not only the first to meet it.
  for (int call = 0; call < 2; ++call) {
    try {
      r.Romanize("한국", Mode::General);
      ADD_FAILURE() << "no error without the letter table, call " << call;
    } catch (const zuvin::Error& e) {
      EXPECT_NE(std::string(e.what()).find(dir() + "/spell.txt"), std::string::npos) << e.what();
    }
  }
}

TEST_F(Library, WritesNothingIntoTheDataDirectoryAndSeesItsEdits) {
  zuvin::Romanizer r(dir());
  EXPECT_EQ(r.Romanize("한국 사람", Mode::General), "hanguk saram");
  EXPECT_EQ(r.Romanize("sal-am", Mode::Reverse), "살암");
  EXPECT_EQ(r.Romanize("salam", Mode::Reverse), "사람");
  for (const auto& entry : fs::directory_iterator(dir()))
    EXPECT_EQ(entry.path().filename().string().find("dataorg"), std::string::npos) << entry.path();
  // An edit of a table counts from the next call once the tables are
  // looked at (at once after RefreshTables, else within a few
  // milliseconds); a Romanizer made after it sees it anyway.
  data.dir.Write("presear.txt", "W1:W2\n한국:Korea\n");
  EXPECT_EQ(zuvin::Romanizer(dir()).Romanize("한국", Mode::General), "Korea");
  data.dir.Write("presear.txt", "W1:W2\n한국:Korean\n");
  zuvin::RefreshTables();
  EXPECT_EQ(r.Romanize("한국", Mode::General), "Korean");
}

TEST(LibraryDefaults, TheDefaultDataDirectoryIsTheOneZuvinUses) {
  // An uninstalled build: the source tree's data/ (no settings file, as
  // the tests run with a home of their own).
  zuvin::Romanizer r;
  EXPECT_EQ(fs::path(r.data_dir()), fs::path(ZUVIN_TEST_DATA_DIR));
  EXPECT_EQ(r.Romanize("한국", Mode::General), "hanguk");
}

TEST(LibraryModes, NamesAsTheCommandLineHasThem) {
  const std::pair<const char*, Mode> names[] = {
      {"general", Mode::General},      {"address", Mode::Address},   {"name", Mode::Name},
      {"proper", Mode::Proper},        {"translit", Mode::Translit}, {"reverse", Mode::Reverse},
      {"rr-reverse", Mode::RrReverse}, {"1", Mode::General},         {"6", Mode::Reverse},
      {"7", Mode::RrReverse}};
  for (const auto& [name, mode] : names) {
    Mode m{};
    EXPECT_TRUE(zuvin::ModeFromName(name, &m)) << name;
    EXPECT_EQ(m, mode) << name;
    if (std::strlen(name) > 1) {
      EXPECT_STREQ(zuvin::ModeName(mode), name);
    }
  }
  for (const char* bad : {"", "General", "8", "0", "trans"}) EXPECT_FALSE(zuvin::ModeFromName(bad, nullptr)) << bad;
}

TEST_F(Library, TheCApi) {
  zuvin_romanizer* r = zuvin_new(dir().c_str());
  ASSERT_NE(r, nullptr) << zuvin_last_error();
  EXPECT_STREQ(zuvin_last_error(), "");
  // Counted bytes: the text need not end where a NUL is.
  const char text[] = "한국 사람xyz";
  size_t n = 0;
  char* s = zuvin_romanize(r, text, std::strlen("한국 사람"), "general", &n);
  ASSERT_NE(s, nullptr) << zuvin_error(r);
  EXPECT_EQ(std::string(s, n), "hanguk saram");
  EXPECT_EQ(s[n], '\0');
  zuvin_string_free(s);

  zuvin_options upper{};
  upper.upper_case = 1;
  s = zuvin_romanize_ex(r, "김민준", std::strlen("김민준"), "name", &upper, &n);
  ASSERT_NE(s, nullptr) << zuvin_error(r);
  EXPECT_STREQ(s, "GIM MINJUN");
  zuvin_string_free(s);
  zuvin_options english{};
  english.english_address_order = 1;
  english.plain_unit_numbers = 1;
  const char address[] = "서울특별시 종로구 종로3가 123-4";
  s = zuvin_romanize_ex(r, address, std::strlen(address), "address", &english, &n);
  ASSERT_NE(s, nullptr) << zuvin_error(r);
  EXPECT_STREQ(s, "123-4, Jongno 3-ga, Jongno-gu, Seoul");
  zuvin_string_free(s);
  zuvin_options hanja{};
  hanja.read_hanja = 1;
  s = zuvin_romanize_ex(r, "韓國 大韓民國", std::strlen("韓國 大韓民國"), "general", &hanja, &n);
  ASSERT_NE(s, nullptr) << zuvin_error(r);
  EXPECT_STREQ(s, "hanguk daehanminguk");
  zuvin_string_free(s);

  EXPECT_EQ(zuvin_romanize(r, "한국", 6, "korean", &n), nullptr);
  EXPECT_NE(std::string(zuvin_error(r)).find("unknown mode 'korean'"), std::string::npos) << zuvin_error(r);
  // The modes the message lists are the modes taken, by name and number.
  EXPECT_STREQ(zuvin_error(r),
               "unknown mode 'korean' (general, address, name, proper, translit, reverse, rr-reverse, or 1 to 7)");
  for (const char* mode : {"general", "address", "name", "proper", "translit", "reverse", "rr-reverse", "1", "7"}) {
    s = zuvin_romanize(r, "Busan", 5, mode, &n);
    EXPECT_NE(s, nullptr) << mode << ": " << zuvin_error(r);
    zuvin_string_free(s);
  }
  EXPECT_EQ(zuvin_romanize(r, "한국", 6, "8", &n), nullptr);
  EXPECT_EQ(zuvin_romanize(r, "한국", 6, nullptr, &n), nullptr);
  // The reason of a failure inside (no letter table) arrives as text.
  fs::remove(dir() + "/spell.txt");
  zuvin_refresh_tables();
  EXPECT_EQ(zuvin_romanize(r, "한국", 6, "general", &n), nullptr);
  EXPECT_NE(std::string(zuvin_error(r)).find("spell.txt"), std::string::npos) << zuvin_error(r);
  zuvin_free(r);

  EXPECT_EQ(zuvin_new((dir() + "/none").c_str()), nullptr);
  EXPECT_EQ(std::string(zuvin_last_error()), "data directory " + dir() + "/none: not found");
  zuvin_free(nullptr);
  zuvin_string_free(nullptr);
  EXPECT_STREQ(zuvin_version(), zuvin::Version());
}

// What a C caller learns of a conversion that went on without something:
// what the C++ API's messages and notice say, for the last call alone.
TEST_F(Library, TheCApiTellsWhatAConversionWentOnWithout) {
  zuvin_romanizer* r = zuvin_new(dir().c_str());
  ASSERT_NE(r, nullptr) << zuvin_last_error();
  size_t count = 99;
  EXPECT_EQ(zuvin_messages(r, &count), nullptr);  // no call yet
  EXPECT_EQ(count, 0u);
  EXPECT_STREQ(zuvin_notice(r), "");

  fs::remove(dir() + "/change.txt");
  const std::string text = "국어 같이\n\xff";
  size_t n = 0;
  char* s = zuvin_romanize(r, text.data(), text.size(), "general", &n);
  ASSERT_NE(s, nullptr) << zuvin_error(r);
  EXPECT_STREQ(zuvin_error(r), "");
  const zuvin::Conversion expected = zuvin::Romanizer(dir()).Convert(text, Mode::General);
  EXPECT_EQ(std::string(s, n), expected.text);
  zuvin_string_free(s);
  const zuvin_message* messages = zuvin_messages(r, &count);
  ASSERT_EQ(count, 2u);
  ASSERT_EQ(expected.messages.size(), 2u);
  for (size_t k = 0; k < count; ++k) {
    EXPECT_EQ(messages[k].severity, ZUVIN_PROBLEM);
    EXPECT_EQ(messages[k].line, expected.messages[k].line);
    EXPECT_EQ(messages[k].text, expected.messages[k].text);
  }
  EXPECT_EQ(messages[0].line, 0u);  // the table: the whole call's
  EXPECT_NE(std::string(messages[0].text).find(dir() + "/change.txt"), std::string::npos) << messages[0].text;
  EXPECT_EQ(messages[1].line, 2u);  // the byte: its line's
  EXPECT_NE(std::string(messages[1].text).find("0xFF"), std::string::npos) << messages[1].text;

  // Each call's own: a call that meets nothing clears them, a failure
  // too, and the name mode's notice comes and goes with its call.
  s = zuvin_romanize_ex(r, "김민준", std::strlen("김민준"), "name", nullptr, &n);
  ASSERT_NE(s, nullptr) << zuvin_error(r);
  zuvin_string_free(s);
  EXPECT_EQ(zuvin_messages(r, nullptr), nullptr);
  EXPECT_EQ(zuvin_notice(r), zuvin::Romanizer(dir()).Convert("김민준", Mode::Name).notice);
  EXPECT_STRNE(zuvin_notice(r), "");
  s = zuvin_romanize(r, "\xff", 1, "general", &n);
  zuvin_string_free(s);
  EXPECT_NE(zuvin_messages(r, &count), nullptr);
  EXPECT_STREQ(zuvin_notice(r), "");
  EXPECT_EQ(zuvin_romanize(r, "\xff", 1, "bogus", &n), nullptr);
  EXPECT_EQ(zuvin_messages(r, &count), nullptr);
  EXPECT_EQ(count, 0u);

  // Another thread's calls leave this thread's messages as they were.
  s = zuvin_romanize(r, "\xff", 1, "general", &n);
  zuvin_string_free(s);
  const zuvin_message* mine = zuvin_messages(r, &count);
  ASSERT_EQ(count, 1u);
  std::thread([r] {
    size_t k = 0;
    EXPECT_EQ(zuvin_messages(r, &k), nullptr);
    char* other = zuvin_romanize(r, "한국", 6, "general", nullptr);
    EXPECT_NE(other, nullptr);
    zuvin_string_free(other);
    const zuvin_message* theirs = zuvin_messages(r, &k);
    ASSERT_EQ(k, 1u);
    EXPECT_EQ(theirs[0].line, 0u);  // change.txt
  }).join();
  EXPECT_EQ(zuvin_messages(r, &count), mine);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(mine[0].line, 1u);

  EXPECT_EQ(zuvin_messages(nullptr, &count), nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_STREQ(zuvin_notice(nullptr), "");
  zuvin_free(r);
}

}  // namespace

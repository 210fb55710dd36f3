// The command-line tool, run as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "support/fixture.h"

namespace zuvin {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

// Runs zuvin with arguments (passed as an argument vector) and stdin text.
Outcome Zuvin(const std::vector<std::string>& args, const std::string& input = "") {
  test::TempDir io;
  io.Write("in", input, true);
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(ZUVIN_CLI)};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    freopen((io.path() + "/in").c_str(), "rb", stdin);
    freopen((io.path() + "/out").c_str(), "wb", stdout);
    freopen((io.path() + "/err").c_str(), "wb", stderr);
    execv(ZUVIN_CLI, argv.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, io.Read("out"), io.Read("err")};
}

struct CliTest : ::testing::Test {
  CliTest() {
    for (auto& e : std::filesystem::directory_iterator(ZUVIN_TEST_DATA_DIR))
      if (e.path().filename() != "dataorg.txt")
        std::filesystem::copy_file(e.path(), std::filesystem::path(data.path()) / e.path().filename());
  }
  Outcome With(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), {"--data-dir", data.path()});
    return Zuvin(args, input);
  }
  test::TempDir data;
};

TEST_F(CliTest, ConvertsArgumentsAndStandardInput) {
  struct Case {
    std::vector<std::string> args;
    std::string input, out;
  } cases[] = {
      {{"한국"}, "", "hanguk\n"},
      {{"--mode", "proper", "부산"}, "", "Busan\n"},
      {{"--mode=translit", "한국"}, "", "hangug\n"},
      {{"-m", "5", "한국"}, "", "hangug\n"},
      {{"한국", "사람"}, "", "hanguk saram\n"},
      {{}, "한국 사람\n", "hanguk saram\n"},
      {{}, "한국\r\n부산", "hanguk\r\nbusan"},
      {{"--mode", "reverse"}, "han-gug\n", "한국\n"},
      {{"--", "-한국"}, "", "-hanguk\n"},
  };
  for (auto& c : cases) {
    Outcome r = With(c.args, c.input);
    EXPECT_EQ(r.out, c.out) << c.input;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CliTest, LeavesTheWorkTableOfTheLastWord) {
  ASSERT_EQ(With({"한국"}).status, 0);
  EXPECT_EQ(data.Read("dataorg.txt"), test::K("N1 F1\r\n0|한\r\n2|국\r\n4|★\r\n"));
}

TEST_F(CliTest, UsageAndFailures) {
  Outcome r = Zuvin({"--mode", "nonsense", "x"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown mode"), std::string::npos);
  EXPECT_EQ(Zuvin({"--bogus"}).status, 2);
  EXPECT_EQ(Zuvin({"--mode"}).status, 2);
  r = Zuvin({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Usage: zuvin"), std::string::npos);
  EXPECT_EQ(Zuvin({"--version"}).out, "zuvin 1.0\n");

  r = Zuvin({"--data-dir", data.path() + "/missing", "한국"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "한국\n");
  EXPECT_NE(r.err.find("zuvin: [connection error] strIn:"), std::string::npos);
  EXPECT_NE(r.err.find("zuvin: " + data.path() + "/missing/dataorg.txt"), std::string::npos);

  r = With({"가😀나"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "gana\n");
  EXPECT_NE(r.err.find("U+1F600"), std::string::npos);
}

}  // namespace
}  // namespace zuvin

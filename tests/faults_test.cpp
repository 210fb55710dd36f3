// Faults from outside: broken table files, data directories and settings
// that point nowhere, file conversions whose input or output fails, and
// texts at and past each byte limit. Each must end in its message (or run
// through unharmed), keep what was there, never crash or hang, and the
// command-line tool must exit non-zero when a message was shown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "support/unprivileged.h"
#include "support/view_fixture.h"

namespace zuvin {
namespace {

namespace fs = std::filesystem;
using test::K;
using test::TempDir;
using test::U;

struct Outcome {
  int status;  // -1 when killed by a signal
  std::string out, err;
};

// Runs the command-line tool with standard input from /dev/null, in `cwd`
// when given, with XDG_CONFIG_HOME set to `config` when given; as a user whom
// permission bits bind when `unprivileged`.
Outcome Zuvin(const std::vector<std::string>& args, const std::string& cwd = "", const std::string& config = "",
              bool unprivileged = false) {
  TempDir io;
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(ZUVIN_CLI)};
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (!config.empty()) setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if ((!cwd.empty() && chdir(cwd.c_str()) != 0) || !freopen("/dev/null", "rb", stdin) ||
        !freopen((io.path() + "/out").c_str(), "wb", stdout) || !freopen((io.path() + "/err").c_str(), "wb", stderr) ||
        (unprivileged && !test::DropToUnprivileged()))
      _exit(126);
    execv(ZUVIN_CLI, argv.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, io.Read("out"), io.Read("err")};
}

using test::CopyShippedData;

std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
    s.replace(at, from.size(), to);
  return s;
}

// ---------------------------------------------------------------------------
// Table files.

enum class Fault {
  kMissing,
  kEmpty,
  kNotAFile,    // a directory of that name: cannot be read as a file
  kUnreadable,  // no read permission (not for root, who reads anyway)
  kCrOnly,      // old Macintosh line ends: read as lines all the same
  kNoColumn,    // the header lacks its last column
  kCutMidLine,  // the file ends in the middle of its last line
  kCutMidChar,  // the file ends in the middle of a two-byte character
  kLongLine,    // a 10,000-byte line among the rows
};

const char* Name(Fault f) {
  static const char* names[] = {"missing",   "empty",        "not a file",   "unreadable", "CR only",
                                "no column", "cut mid-line", "cut mid-char", "long line"};
  return names[static_cast<int>(f)];
}

// Breaks `file` in the data directory `dir`.
void Break(const std::string& dir, const std::string& file, Fault fault) {
  const std::string path = dir + "/" + file;
  std::string text = ReadBytes(path);
  switch (fault) {
    case Fault::kMissing:
      fs::remove(path);
      break;
    case Fault::kEmpty:
      WriteBytes(path, "");
      break;
    case Fault::kNotAFile:
      fs::remove(path);
      fs::create_directory(path);
      break;
    case Fault::kUnreadable:
      chmod(path.c_str(), 0);
      break;
    case Fault::kCrOnly:
      WriteBytes(path, Replace(Replace(text, "\r\n", "\n"), "\n", "\r"));
      break;
    case Fault::kNoColumn: {
      std::size_t end = text.find_first_of("\r\n");
      std::size_t cut = text.find_last_of("|:", end);
      WriteBytes(path, text.substr(0, cut) + text.substr(end));
      break;
    }
    case Fault::kCutMidLine: {
      std::size_t body = text.find_last_not_of("\r\n");
      std::size_t start = text.find_last_of('\n', body) + 1;
      WriteBytes(path, text.substr(0, start + (body + 1 - start) / 2));
      break;
    }
    case Fault::kCutMidChar:
      WriteBytes(path, text + K("가") + "|" + K("가").substr(0, 1));
      break;
    case Fault::kLongLine: {
      std::size_t first = text.find('\n') + 1;
      WriteBytes(path, text.substr(0, first) + std::string(10000, 'Q') + "\n" + text.substr(first));
      break;
    }
  }
}

struct TableCase {
  std::string file, mode, input;
  // What is lost without the file, as its message ends.
  std::string loss;
  bool token_list;  // a plain word list, read without columns
  bool letters;     // a letter table: without it nothing converts
};

const TableCase kTables[] = {
    {"spell.txt", "general", "한국어", "Hangul cannot be converted", false, true},
    {"sound1.txt", "general", "한국어", "Hangul cannot be converted", false, true},
    {"sound2.txt", "proper", "한국어", "Hangul cannot be converted", false, true},
    {"sound3.txt", "name", "한국어", "Hangul cannot be converted", false, true},
    {"sounda1.txt", "translit", "한국어", "the transliteration cannot be made", false, true},
    {"sounda3.txt", "translit", "한국어", "the transliteration cannot be made", false, true},
    {"spelleng.txt", "reverse", "han-gug-eo", "Roman letters cannot be read back into Hangul", false, true},
    {"change.txt", "general", "국물 신라", "sound-change rules not applied", false, false},
    {"presear.txt", "general", "대한민국", "the pre-search dictionary is not used", false, false},
    {"addrexp2.txt", "address", "서울시 종로구", "address replacements not applied", false, false},
    {"dicsam.txt", "general", "복합 국물", "dictionary words not used", true, false},
    {"addrexp.txt", "address", "종로구 우도", "the exceptions to address unit hyphens not used", true, false},
    {"seong.txt", "name", "홍길동", "surnames not recognised (names are not split)", true, false},
};

// Every table, broken in every way: a file that cannot be used is told once
// by its path, with why and what is lost; without a letter table nothing is
// converted (status 3, nothing on standard output); rows cut short or an
// odd line end lose nothing else.
TEST(TableFaults, EveryFileEveryFault) {
  const bool root = geteuid() == 0;
  for (const TableCase& c : kTables) {
    TempDir intact_dir;
    CopyShippedData(intact_dir.path());
    const Outcome intact = Zuvin({"--data-dir", intact_dir.path(), "--mode", c.mode, c.input});
    ASSERT_EQ(intact.status, 0) << c.file << intact.err;

    for (Fault fault : {Fault::kMissing, Fault::kEmpty, Fault::kNotAFile, Fault::kUnreadable, Fault::kCrOnly,
                        Fault::kNoColumn, Fault::kCutMidLine, Fault::kCutMidChar, Fault::kLongLine}) {
      if (fault == Fault::kUnreadable && root) continue;  // see NotAFile
      if (fault == Fault::kNoColumn && c.token_list) continue;
      SCOPED_TRACE(c.file + ": " + Name(fault));
      TempDir dir;
      CopyShippedData(dir.path());
      Break(dir.path(), c.file, fault);
      const Outcome r = Zuvin({"--data-dir", dir.path(), "--mode", c.mode, c.input});
      ASSERT_TRUE(r.status == 0 || r.status == 1 || r.status == 3) << r.status << r.err;
      const std::string path = dir.path() + "/" + c.file;

      // change.txt's last column (a description) is read by no query.
      const bool unusable =
          fault == Fault::kMissing || fault == Fault::kNotAFile || fault == Fault::kUnreadable ||
          (!c.token_list && (fault == Fault::kEmpty || (fault == Fault::kNoColumn && c.file != "change.txt")));
      if (unusable) {
        // One message, naming the file, ending in what is lost (and maybe
        // a notice of the rules, when a dictionary word is missing).
        std::size_t notices = 0;
        for (std::size_t at = 0; (at = r.err.find("zuvin: notice: ", at)) != std::string::npos; ++at) ++notices;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n') - static_cast<long>(notices), 1) << r.err;
        EXPECT_EQ(r.err.rfind("zuvin: " + path + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("; " + c.loss + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.status, c.letters ? 3 : 1);
        if (c.letters) {
          EXPECT_EQ(r.out, "");
        } else {
          EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        }
      } else if (fault == Fault::kCutMidChar) {
        // A byte that begins no character: the line is told, the rest read.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("zuvin: " + path + ": line ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("is neither code page 949 nor UTF-8; read as code page 949"), std::string::npos);
        EXPECT_EQ(r.out, intact.out);
      } else if (fault == Fault::kEmpty || fault == Fault::kCutMidLine) {
        // An empty word list, or the last row cut short: the rest is
        // converted, one line for the one input.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(r.err.find("Hangul cannot be converted"), std::string::npos) << r.err;
      } else {
        // A long line, or line ends of CR alone, lose nothing.
        EXPECT_EQ(r.status, intact.status) << r.err;
        EXPECT_EQ(r.out, intact.out);
      }
    }
  }
}

// A letter table cut short (half the file) is told by the first character
// it lacks, once in a run, instead of words silently vanishing.
TEST(TableFaults, LetterTableCutShortIsTold) {
  TempDir dir;
  CopyShippedData(dir.path());
  const std::string spell = ReadBytes(dir.path() + "/spell.txt");
  WriteBytes(dir.path() + "/spell.txt", spell.substr(0, spell.find('\n', spell.size() / 2) + 1));
  const Outcome r = Zuvin({"--data-dir", dir.path(), "한국 하늘"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zuvin: " + dir.path() +
                       "/spell.txt: no row for '한' (is the file cut short?); such characters "
                       "are left out\n");
}

// A table that holds less than its kind needs is told once by its path,
// with what is lost, as a missing one is: empty, its header line alone, its
// header line gone, its last line cut inside a row, a letter table without
// the row of a syllable met (also when the forward rules meet it for the
// rr-reverse mode).
TEST(TableFaults, ShortOfItsKindIsToldByName) {
  // The shipped text of a table up to the end of the line that begins with
  // `row`, cut `cut` bytes before that line's end; and that line's number.
  auto cut_after = [](const std::string& text, const std::string& row, std::size_t cut, std::size_t* line) {
    const std::size_t at = text.find("\n" + K(row)) + 1;
    *line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    return text.substr(0, text.find('\r', at) - cut);
  };
  auto without = [](const std::string& text, const std::string& row) {
    const std::size_t at = text.find("\n" + K(row)) + 1;
    return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
  };
  struct Case {
    std::string file;
    std::function<std::string(const std::string& shipped, std::size_t* line)> damage;
    std::vector<std::string> args;
    int status;
    std::string out, why;  // why: after the path, with {line} for the line's number
  } cases[] = {
      {"change.txt",
       [](const std::string& t, std::size_t*) { return t.substr(0, t.find('\n') + 1); },
       {"국어", "같이"},
       1,
       "gukeo gati\n",
       "has no rows, only the line that names its columns; sound-change rules not applied"},
      {"spell.txt",
       [](const std::string& t, std::size_t*) { return t.substr(0, t.find('\n') + 1); },
       {"한국"},
       3,
       "",
       "has no rows, only the line that names its columns; Hangul cannot be converted"},
      {"spell.txt",
       [](const std::string& t, std::size_t*) { return t.substr(t.find('\n') + 1); },
       {"한국"},
       3,
       "",
       "its first line names none of its columns F1|F2|F3|F4 (is that line missing?); Hangul cannot be converted"},
      {"presear.txt",
       [](const std::string& t, std::size_t*) { return t.substr(0, t.find('\n') + 1); },
       {"대한민국"},
       1,
       "daehanminguk\n",
       "has no rows, only the line that names its columns; the pre-search dictionary is not used"},
      {"seongeng.txt",
       [](const std::string&, std::size_t*) { return std::string(); },
       {"--mode", "name", "--surname", "customary", "김민준"},
       1,
       "Gim Minjun\n",
       "is empty; surnames in their Revised Romanization spelling, not the customary one"},
      {"addrunit.txt",
       [&](const std::string& t, std::size_t* l) { return cut_after(t, "번길:", 6, l); },
       {"--mode", "address", "선릉로14길"},
       1,
       "",
       "line {line}, '번길:branch:beo', is no whole unit:kind:letters:short entry, and the file ends inside it (is the "
       "file cut short?); it is read as it stands"},
      {"sound1.txt",
       [&](const std::string& t, std::size_t* l) { return cut_after(t, "B|", 1, l); },
       {"한국"},
       1,
       "hanguk\n",
       "line {line}, 'B|', has an empty field, and the file ends inside it (is the file cut short?); it is read as "
       "it stands"},
      {"spelleng.txt",
       [&](const std::string& t, std::size_t* l) { return cut_after(t, "han|", 3, l); },
       {"--mode", "reverse", "gug"},
       1,
       "국\n",
       "line {line}, 'han', has 1 of the 2 fields a row needs, and the file ends inside it (is the file cut "
       "short?); it is read as it stands"},
      {"spelleng.txt",
       [&](const std::string& t, std::size_t*) { return without(t, "han|"); },
       {"--mode", "reverse", "han-gug"},
       1,
       "국\n",
       "no row for 'han' (is the file cut short?); such characters are left out"},
      {"lexicon.txt",
       [](const std::string& t, std::size_t*) { return t.substr(0, t.find('\n') + 1); },
       {"--mode", "rr-reverse", "hanguk"},
       1,
       "한국\n",
       "is empty; Roman letters are read back without its words, syllable by syllable"},
      {"spell.txt",
       [&](const std::string& t, std::size_t*) { return without(t, "종|"); },
       {"--mode", "rr-reverse", "jongno"},
       1,
       "",
       "no row for '종' (is the file cut short?); such characters are left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + ": " + c.why);
    TempDir dir;
    CopyShippedData(dir.path());
    const std::string path = dir.path() + "/" + c.file;
    std::size_t line = 0;
    WriteBytes(path, c.damage(ReadBytes(path), &line));
    std::vector<std::string> args{"--data-dir", dir.path()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = Zuvin(args);
    EXPECT_EQ(r.status, c.status);
    if (!c.out.empty() || c.status == 3) {
      EXPECT_EQ(r.out, c.out);
    }
    EXPECT_EQ(r.err, "zuvin: " + path + ": " + Replace(c.why, "{line}", std::to_string(line)) + "\n");
  }
}

// Tables saved as UTF-8 by a modern editor read as the shipped code page
// 949 ones do; a table in neither is told with its line.
TEST(TableFaults, TablesInUtf8ReadAsTheirCodePage949Selves) {
  TempDir dir;
  CopyShippedData(dir.path());
  for (const char* file : {"dicsam.txt", "spell.txt", "change.txt", "seong.txt"}) {
    const std::string path = dir.path() + "/" + file;
    WriteBytes(path, (std::string(file) == "spell.txt" ? "\xEF\xBB\xBF" : "") + U(ReadBytes(path)));
  }
  TempDir shipped;
  CopyShippedData(shipped.path());
  for (const char* mode : {"general", "name", "translit"}) {
    SCOPED_TRACE(mode);
    const std::string words = "복합 국물 신라 홍길동 한국어";
    const Outcome want = Zuvin({"--data-dir", shipped.path(), "--mode", mode, words});
    const Outcome got = Zuvin({"--data-dir", dir.path(), "--mode", mode, words});
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, want.out);
    EXPECT_EQ(got.err, want.err);
  }
}

// ---------------------------------------------------------------------------
// The data directory and the settings file.

TEST(DataDirectoryFaults, MissingOrNotADirectoryConvertsNothing) {
  TempDir t;
  WriteBytes(t.path() + "/plain", "x");
  struct Case {
    std::string dir, why;
  } cases[] = {{t.path() + "/none", "not found"}, {t.path() + "/plain", "not a directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    Outcome r = Zuvin({"--data-dir", c.dir, "한국 서울"}, "", t.path());
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zuvin: data directory " + c.dir + ": " + c.why + " (set [Directory] DataDir in " + t.path() +
                         "/zuvin01.ini or pass --data-dir)\n");
  }
}

// A read-only data directory (an installed one, a container's) converts in
// every front end; the work table is skipped with one notice.
TEST(DataDirectoryFaults, ReadOnlyDirectoryConvertsWithOneNotice) {
  TempDir t, files;
  CopyShippedData(t.path());
  files.Write("in.txt", "한국\n부산\n", true);
  test::GiveToUnprivileged(t.path());
  test::GiveToUnprivileged(files.path());
  chmod(t.path().c_str(), 0555);
  const std::string notice = "zuvin: notice: the work table " + t.path() +
                             "/dataorg.txt is not written (no permission); the conversion " + "does not need it\n";
  const Outcome one = Zuvin({"--data-dir", t.path(), "한국 부산"}, "", "", /*unprivileged=*/true);
  const Outcome file = Zuvin({"--data-dir", t.path(), "--file", files.path() + "/in.txt", "--jobs", "3"}, "", "",
                             /*unprivileged=*/true);
  chmod(t.path().c_str(), 0755);
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, "hanguk busan\n");
  EXPECT_EQ(one.err, notice);
  EXPECT_EQ(file.status, 0) << file.err;
  EXPECT_EQ(std::count(file.err.begin(), file.err.end(), '\n'), 2) << file.err;  // the notice, the completion
  EXPECT_NE(file.err.find(notice), std::string::npos) << file.err;
  EXPECT_FALSE(fs::exists(t.path() + "/dataorg.txt"));
}

TEST(SettingsFaults, DataDirectoryNamedBySettings) {
  TempDir home;
  const std::string config = home.path() + "/config";
  fs::create_directories(config);
  const std::string odd = home.path() + "/내 자료 dir";  // spaces and Hangul
  fs::create_directories(odd);
  CopyShippedData(odd);
  fs::create_directories(home.path() + "/cwd/rel");
  CopyShippedData(home.path() + "/cwd/rel");
  struct Case {
    std::string value;
    int status;
    std::string out;
  } cases[] = {
      {home.path() + "/none", 3, ""},
      {odd, 0, "hanguk\n"},
      {odd + "/", 0, "hanguk\n"},
      // A relative or empty value names no place of its own: the default
      // data directory, never the working one (nor the root).
      {"rel", 0, "hanguk\n"},
      {"", 0, "hanguk\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    WriteBytes(config + "/zuvin01.ini", "[Directory]\r\nDataDir = " + c.value + "\r\n");
    Outcome r = Zuvin({"한국"}, home.path() + "/cwd", config);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    if (c.status != 0) {
      EXPECT_EQ(r.err.rfind("zuvin: data directory " + c.value + ": not found", 0), 0u) << r.err;
    }
  }
  // The relative directory was not used: no work table was written there.
  EXPECT_FALSE(fs::exists(home.path() + "/cwd/rel/dataorg.txt"));
}

// ---------------------------------------------------------------------------
// File conversion.

struct FileFixture : test::ViewFixture {
  FileFixture() {
    view.OnInitialUpdate();
    chooser.path = dir.path() + "/in.txt";
  }
};

TEST(FileConversionFaults, InputThatIsNoRegularFileIsRefusedWithoutWaiting) {
  FileFixture f;
  const std::string sub = f.dir.path() + "/folder.txt", fifo = f.dir.path() + "/pipe.txt";
  fs::create_directory(sub);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& in : {sub, fifo}) {
    SCOPED_TRACE(in);
    f.sink.messages.clear();
    f.chooser.path = in;
    f.view.OnFileConvert();  // a pipe with no writer must not block
    EXPECT_EQ(f.view.m_nLineTotal, -1);
    EXPECT_EQ(f.sink.messages, (std::vector<std::string>{in + (in == sub ? ": cannot be read (a directory, not a file)"
                                                                         : ": cannot be read (not a regular file)")}));
    EXPECT_TRUE(f.sink.done.empty());
    EXPECT_FALSE(fs::exists(CZuvinView::OutputPathFor(in)));
  }
  EXPECT_TRUE(f.shell.opened.empty());
}

TEST(FileConversionFaults, InputGoneBetweenCountingAndConverting) {
  FileFixture f;
  f.dir.Write("in.txt", "한국\r\n");
  f.dir.Write("in_zuv.txt", "earlier", true);
  // The input disappears while the method dialog is open.
  test::ViewFixture* self = &f;
  HeadlessMethodDialog remover([self](HeadlessRadioSet&, HeadlessComboBox&) {
    fs::remove(self->dir.path() + "/in.txt");
    return true;
  });
  CZuvinView view(
      {f.list, f.combo, f.output, f.input, f.radios, f.progress, f.notice, f.sink, f.ime, f.shell, f.chooser, remover});
  view.SetDataDirectory(f.dir.path());
  view.OnInitialUpdate();
  view.OnFileConvert();
  EXPECT_EQ(view.m_nLineTotal, 2);
  EXPECT_EQ(f.sink.messages, std::vector<std::string>{f.dir.path() + "/in.txt: cannot be read (not found)"});
  EXPECT_EQ(f.dir.Read("in_zuv.txt"), "earlier");
  EXPECT_TRUE(f.sink.done.empty());
}

// An input box that runs an action when the n-th line is put into it, so a
// fault can strike in the middle of a conversion.
class TrippingEditBox : public HeadlessEditBox {
 public:
  TrippingEditBox(Clipboard& c, int at, std::function<void()> action)
      : HeadlessEditBox(c), at_(at), action_(std::move(action)) {}
  void SetText(std::string_view utf8) override {
    if (++calls_ == at_) action_();
    HeadlessEditBox::SetText(utf8);
  }

 private:
  int at_, calls_ = 0;
  std::function<void()> action_;
};

TEST(FileConversionFaults, OutputFolderRemovedMidway) {
  FileFixture f;
  TempDir out_home;
  const std::string folder = out_home.path() + "/out", out = folder + "/in_zuv.txt";
  fs::create_directory(folder);
  f.dir.Write("in.txt", "한국\r\n서울\r\n부산\r\n");
  const std::string before = f.dir.Read("in.txt");
  TrippingEditBox input(f.clipboard, 2, [&] { fs::remove_all(folder); });
  CZuvinView view(
      {f.list, f.combo, f.output, input, f.radios, f.progress, f.notice, f.sink, f.ime, f.shell, f.chooser, f.dialog});
  view.SetDataDirectory(f.dir.path());
  view.OnInitialUpdate();
  EXPECT_FALSE(view.ConvertFile(f.dir.path() + "/in.txt", out));
  ASSERT_EQ(f.sink.messages.size(), 1u);
  EXPECT_EQ(f.sink.messages[0].rfind(out + ": ", 0), 0u) << f.sink.messages[0];
  EXPECT_TRUE(f.sink.done.empty());
  EXPECT_TRUE(f.shell.opened.empty());
  EXPECT_EQ(f.dir.Read("in.txt"), before);
}

TEST(FileConversionFaults, CommandLineExitStatusAndWhatIsKept) {
  TempDir data, files;
  CopyShippedData(data.path());
  files.Write("in.txt", "한국\n", true);
  files.Write("in_zuv.txt", "earlier", true);
  fs::create_directory(files.path() + "/folder.txt");
  mkfifo((files.path() + "/pipe.txt").c_str(), 0600);
  // An output path that is a directory cannot be created.
  files.Write("dirout.txt", "x", true);
  fs::create_directory(files.path() + "/dirout_zuv.txt");
  struct Case {
    std::string input, err;
  } cases[] = {
      {files.path() + "/folder.txt",
       "zuvin: " + files.path() + "/folder.txt: cannot be read (a directory, not a file)\n"},
      {files.path() + "/pipe.txt", "zuvin: " + files.path() + "/pipe.txt: cannot be read (not a regular file)\n"},
      {files.path() + "/dirout.txt", "zuvin: " + files.path() + "/dirout_zuv.txt: cannot be written ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Outcome r = Zuvin({"--data-dir", data.path(), "--file", c.input});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("conversion complete"), std::string::npos) << r.err;
  }
  EXPECT_EQ(files.Read("in_zuv.txt"), "earlier");
  EXPECT_EQ(files.Read("dirout.txt"), "x");
  EXPECT_TRUE(fs::is_directory(files.path() + "/dirout_zuv.txt"));
}

// ---------------------------------------------------------------------------
// Limits: at and just past each byte limit.

TEST(Limits, WordsSegmentsAndChunksConvertWhole) {
  test::EngineFixture f;
  // 나 is two bytes: 49 and 50 syllables are 98 and 100 bytes (a segment and
  // a chunk of 99 bytes and past it, a word of 100 and past it); the longer
  // ones pass every limit. Names have their own limit (below).
  for (int n : {49, 50, 51, 60, 400}) {
    SCOPED_TRACE(n);
    std::string word, roman;
    for (int k = 0; k < n; ++k) word += "나", roman += "na";
    for (int mode : {1, 2, 4, 5}) {
      f.messages.clear();
      std::string expected = roman;
      if (mode == 2 || mode == 4) expected[0] = 'N';
      EXPECT_EQ(f.Convert(word, static_cast<ConversionMode>(mode)), expected + " ") << mode;
      EXPECT_TRUE(f.messages.empty()) << mode << ::testing::PrintToString(f.messages);
    }
  }
}

TEST(Limits, NamesAtAndPastThirtyTwoBytes) {
  test::EngineFixture f;
  f.dir.CopyLetterTables();
  f.dir.Write("seong.txt", "김\n");
  std::string name = "김";
  while (name.size() < 3 * 16) name += "가";  // 16 syllables: 32 bytes
  f.Convert(name, ConversionMode::kPersonalName);
  EXPECT_TRUE(f.messages.empty()) << ::testing::PrintToString(f.messages);
  EXPECT_NE(f.Notice(), "");
  f.Convert(name + "가", ConversionMode::kPersonalName);  // 34 bytes
  EXPECT_EQ(f.messages,
            std::vector<std::string>{"'" + name + "가': too long for a name; not split into surname and given name"});
}

TEST(Limits, FileLinesAtAndPastTheLineBuffer) {
  for (std::size_t bytes : {9998u, 9999u, 10000u, 10001u}) {
    SCOPED_TRACE(bytes);
    FileFixture f;
    std::string line(bytes, 'a');
    for (std::size_t k = 4; k < bytes; k += 5) line[k] = ' ';
    f.dir.Write("in.txt", line + "\r\n", true);
    ASSERT_TRUE(f.view.ConvertFile(f.dir.path() + "/in.txt", f.dir.path() + "/in_zuv.txt"));
    std::string out = f.dir.Read("in_zuv.txt");
    // Every byte of the line comes back (a converts to a), with its line
    // end, and nothing is added, wherever the line was cut.
    EXPECT_TRUE(out == line + "\r\n");
    EXPECT_EQ(f.sink.messages.size(), bytes > 9999 ? 1u : 0u);
  }
}

}  // namespace
}  // namespace zuvin

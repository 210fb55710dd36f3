// Every front end's list of modes against the modes' catalogue: the ones
// derived from it (the command line's names and numbers, the form's
// controls, the library and its C API), and the texts that are written by
// hand (the command line's help, the README, the help pages, the headers'
// and the Python module's documentation).
#include "engine/catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "workspace/mode_controls.h"
#include "zuvin/zuvin.h"
#include "zuvin/zuvin_c.h"

namespace zuvin {
namespace {

std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(ZUVIN_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

TEST(Catalogue, NamesAndNumbersReadBack) {
  for (const ModeInfo& m : kModes) {
    EXPECT_EQ(ParseModeName(m.name), m.mode) << m.name;
    EXPECT_EQ(ParseModeName(std::to_string(NumberOf(m.mode))), m.mode);
    EXPECT_EQ(ModeName(m.mode), m.name);
  }
  for (const char* unknown : {"", "0", "8", "General", "rr", "reverse ", "10"})
    EXPECT_FALSE(ParseModeName(unknown)) << unknown;
  EXPECT_EQ(ModeNameList(), "general, address, name, proper, translit, reverse, rr-reverse, or 1 to 7");
}

TEST(Catalogue, TheFormShowsEachModeByItsControls) {
  for (const ModeInfo& m : kModes) {
    const ModeControls c = ControlsForMode(m.mode);
    EXPECT_EQ(ModeFromControls(c.radio, c.direction), m.mode) << m.name;
    // A direction that the radio has no mode for reads as its first one.
    EXPECT_EQ(ModeFromControls(c.radio, 7), ModeFromControls(c.radio, 0));
  }
  EXPECT_EQ(ModeFromControls(0, 0), ConversionMode::kGeneral);
  EXPECT_EQ(DirectionItems().size(), kDirectionItems.size());
}

TEST(Catalogue, TheLibraryHasEveryMode) {
  ASSERT_EQ(static_cast<std::size_t>(kModeCount), kModes.size());
  for (int k = 0; k < kModeCount; ++k) {
    const ModeInfo& m = kModes[static_cast<std::size_t>(k)];
    EXPECT_EQ(ModeName(static_cast<Mode>(k)), m.name);
    Mode parsed{};
    ASSERT_TRUE(ModeFromName(m.name, &parsed));
    EXPECT_EQ(static_cast<int>(parsed), k);
  }
  zuvin_romanizer* r = zuvin_new(ZUVIN_TEST_DATA_DIR);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(zuvin_romanize(r, "a", 1, "braille", nullptr), nullptr);
  EXPECT_EQ(std::string(zuvin_error(r)), "unknown mode 'braille' (" + ModeNameList() + ")");
  zuvin_free(r);
}

// Each hand-written list of the modes names every mode: `after` is where
// the list begins, and it ends within `span` characters.
struct HandList {
  const char* file;  // relative to the source tree, or "zuvin --help"
  const char* after;
  std::size_t span;
  bool quoted;  // the names in backquotes, as the README writes them
};

TEST(Catalogue, HandWrittenListsNameEveryMode) {
  const HandList lists[] = {
      {"zuvin --help", "-m, --mode M", 420, false},
      {"README.md", "Modes: `general`", 160, true},
      {"README.md", "the\nmode's name (`general`", 160, true},
      {"README.md", "The modes are those of `zuvin --mode` (`general`", 160, true},
      {"include/zuvin/zuvin.h", "as the command line names them (general", 160, false},
      {"include/zuvin/zuvin_c.h", "converted in `mode` (\"general\"", 160, false},
      {"python/zuvin/__init__.py", "Modes, as the command line names them: general", 160, false},
  };
  for (const HandList& list : lists) {
    const std::string text =
        list.file == std::string("zuvin --help") ? Output(std::string(ZUVIN_CLI) + " --help") : ReadSource(list.file);
    const std::size_t at = text.find(list.after);
    ASSERT_NE(at, std::string::npos) << list.file << ": no list after '" << list.after << "'";
    const std::string span = text.substr(at, list.span);
    for (const ModeInfo& m : kModes) {
      const std::string name = list.quoted ? "`" + std::string(m.name) + "`" : std::string(m.name);
      EXPECT_NE(span.find(name), std::string::npos) << list.file << " lists no " << m.name << " in:\n" << span;
    }
  }
  EXPECT_NE(Output(std::string(ZUVIN_CLI) + " --help").find("numbers 1 to " + std::to_string(kModes.size())),
            std::string::npos);
}

// The help pages' tables of modes: a row for each mode, the Korean page's
// in the words of the form's controls.
TEST(Catalogue, HelpPagesHaveARowForEachMode) {
  for (const char* page : {"data/help1.htm", "data/help1_ko.htm"}) {
    const std::string html = ReadSource(page);
    const std::size_t begin = html.find("<table", html.find("<h2>"));
    const std::string table = html.substr(begin, html.find("</table>", begin) - begin);
    std::size_t rows = 0;
    for (std::size_t at = 0; (at = table.find("<tr><td>", at)) != std::string::npos; ++at) ++rows;
    EXPECT_EQ(rows, kModes.size()) << page;
    if (std::string(page).ends_with("_ko.htm")) {
      for (const ModeInfo& m : kModes) {
        // A radio button of one mode names it; of several, the direction does.
        std::size_t sharing = 0;
        for (const ModeInfo& o : kModes) sharing += o.radio == m.radio;
        std::string words;
        for (const FormRadio& r : kFormRadios)
          if (r.id == m.radio) words = r.text;
        if (sharing > 1) words = kDirectionItems[static_cast<std::size_t>(m.direction_item)];
        EXPECT_NE(table.find(words), std::string::npos) << page << " has no row for " << m.name;
      }
    }
  }
}

// The engine and the dictionaries work on Unicode text: no code page 949
// conversion is made there (the table store reads the tables, the work
// table's file is written in the table store, the front ends read and write
// what the user's files hold).
TEST(Layers, TheEngineAndTheDictionariesConvertNoCodePage949) {
  for (const char* dir : {"src/engine", "src/dictionaries"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZUVIN_SOURCE_DIR) + "/" + dir)) {
      const std::string file = std::string(dir) + "/" + entry.path().filename().string();
      const std::string text = ReadSource(file);
      for (const char* word : {"Cp949ToUtf8", "Utf8ToCp949", "AppendCp949AsUtf8", "platform/codec.h", "iconv"})
        EXPECT_EQ(text.find(word), std::string::npos) << file << " uses " << word;
    }
  }
}

}  // namespace
}  // namespace zuvin

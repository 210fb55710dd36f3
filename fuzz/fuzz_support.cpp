#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "engine/letters.h"
#include "platform/codec.h"
#include "platform/helpers.h"

namespace zuvin::fuzz {

namespace {

// The two-byte characters of a text that are no letter, as whole
// characters, and how many characters of it code page 949 cannot read.
struct Characters {
  std::map<std::string, int> symbols;
  std::size_t unreadable = 0;
};

Characters Read(std::string_view text) {
  Characters c;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    const std::string_view one = text.substr(i, n);
    if (n == 2 && !IsLetterPair(static_cast<unsigned char>(text[i]), static_cast<unsigned char>(text[i + 1])))
      ++c.symbols[std::string(one)];
    // Each character read on its own, as the engine takes it: a decoder
    // that resynchronises after a byte it cannot read would pair the bytes
    // of damaged text differently.
    if (Cp949ToUtf8(one).find("\xEF\xBF\xBD") != std::string::npos) ++c.unreadable;
    i += n;
  }
  return c;
}

}  // namespace

void CheckCharactersKept(std::string_view input, std::string_view output) {
  const Characters in = Read(input), out = Read(output);
  if (out.symbols != in.symbols) Fail("a symbol was lost, cut or made", output);
  if (out.unreadable > in.unreadable) Fail("a character that code page 949 cannot read was made", output);
}

namespace fs = std::filesystem;

namespace {

std::vector<std::string>& Dirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

void RemoveDirs() {
  std::error_code ec;
  for (const auto& d : Dirs()) fs::remove_all(d, ec);
}

std::string MakeDir() {
  std::string t = (fs::temp_directory_path() / "zuvin-fuzz.XXXXXX").string();
  if (!mkdtemp(t.data())) Fail("cannot create a temporary directory");
  if (Dirs().empty()) std::atexit(RemoveDirs);
  Dirs().push_back(t);
  return t;
}

}  // namespace

std::string CopyOfShippedData() {
  std::string dir = MakeDir();
  for (const auto& e : fs::directory_iterator(ZUVIN_SOURCE_DATA_DIR))
    if (e.path().filename() != "dataorg.txt") fs::copy_file(e.path(), fs::path(dir) / e.path().filename());
  return dir;
}

std::string EmptyTempDir() { return MakeDir(); }

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) Fail("cannot write", path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "fuzz invariant: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace zuvin::fuzz

#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "pipeline/engine_text.h"
#include "platform/codec.h"
#include "platform/hangul.h"

namespace zuvin::fuzz {

namespace {

// The characters of a text that are neither ASCII nor a letter, as whole
// characters, and how many of its bytes are no UTF-8.
struct Characters {
  std::map<std::string, int> symbols;
  std::size_t invalid = 0;
};

Characters Read(std::string_view text) {
  Characters c;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t n = DecodeUtf8(text, i, &cp);
    if (n == 0) {
      ++c.invalid;
      ++i;
      continue;
    }
    if (n > 1 && !hangul::IsLetterAt(text, i)) ++c.symbols[std::string(text.substr(i, n))];
    i += n;
  }
  return c;
}

}  // namespace

std::string EngineTextOf(std::string_view bytes) {
  EngineText map;
  std::string room;
  return std::string(map.FromUtf8(bytes, &room, nullptr, {}));
}

void CheckCharactersKept(std::string_view input, std::string_view output) {
  const Characters in = Read(input), out = Read(output);
  if (in.invalid > 0) Fail("the engine was handed text that is no UTF-8", input);
  if (out.invalid > 0) Fail("the engine made text that is no UTF-8", output);
  if (out.symbols != in.symbols) Fail("a symbol was lost, cut or made", output);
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

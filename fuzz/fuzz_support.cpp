#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace zuvin::fuzz {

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

#include "platform/settings.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zuvin {
namespace {

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : ".";
}

std::string XdgDir(const char* var, const char* fallback_under_home) {
  const char* v = std::getenv(var);
  if (v && *v) return v;
  return HomeDir() + "/" + fallback_under_home;
}

}  // namespace

std::string SettingsFilePath() { return XdgDir("XDG_CONFIG_HOME", ".config") + "/zuvin01.ini"; }

std::optional<std::string> ReadProfileString(const std::string& path, const std::string& section,
                                             const std::string& key) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  bool in_section = false;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t.front() == '[') {
      std::size_t close = t.find(']');
      in_section = close != std::string::npos && SameName(Trim(t.substr(1, close - 1)), section);
      continue;
    }
    if (!in_section) continue;
    std::size_t eq = t.find('=');
    if (eq == std::string::npos || !SameName(Trim(t.substr(0, eq)), key)) continue;
    std::string value = Trim(t.substr(eq + 1));
    if (value.size() >= 2 &&
        ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\'')))
      value = value.substr(1, value.size() - 2);
    return value;
  }
  return std::nullopt;
}

std::string DefaultDataDirectory() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // An installed program finds its data beside its prefix; a build uses the
  // source tree's data/.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  fs::path installed = ZUVIN_INSTALLED_DATA_DIR;
  bool is_installed =
      !ec && fs::exists(installed, ec) &&
      fs::equivalent(exe.parent_path().parent_path(), installed.parent_path().parent_path().parent_path(), ec);
  if (!is_installed) return std::string(ZUVIN_SOURCE_DATA_DIR) + "/";
  if (access(installed.c_str(), W_OK) == 0) return installed.string() + "/";
  fs::path copy = fs::path(XdgDir("XDG_DATA_HOME", ".local/share")) / "zuvin";
  if (!fs::exists(copy / "spell.txt", ec)) {
    fs::create_directories(copy, ec);
    fs::copy(installed, copy, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
  }
  return copy.string() + "/";
}

std::string ConfiguredDataDirectory() {
  std::optional<std::string> v = ReadProfileString(SettingsFilePath(), "Directory", "DataDir");
  std::string value = v ? *v : DefaultDataDirectory();
  if (value.size() > 254) value.resize(254);  // the profile value buffer
  return value;
}

}  // namespace zuvin

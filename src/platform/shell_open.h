// Handing a file to the desktop to be opened with the program its type is
// associated with.
#pragma once

#include <string>
#include <vector>

namespace zuvin {

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // Asks the desktop to open `path`. Whether that worked is not examined.
  virtual void Open(const std::string& path) = 0;
};

// Runs xdg-open with an argument vector (fork and exec, never a shell
// string). The program does not wait for it: a second fork detaches it, so
// no child is left behind unreaped.
class XdgOpener : public ShellOpener {
 public:
  void Open(const std::string& path) override;
};

// Opens nothing.
class NullOpener : public ShellOpener {
 public:
  void Open(const std::string&) override {}
};

// The argument vector that opens `path`: the path is made absolute, so a
// name that begins with '-' can never be read as an option.
std::vector<std::string> OpenCommand(const std::string& path);

}  // namespace zuvin

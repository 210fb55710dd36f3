#include "platform/shell_open.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace zuvin {

std::vector<std::string> OpenCommand(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  std::string arg = ec ? path : p.string();
  if (!arg.empty() && arg[0] == '-') arg = "./" + arg;
  return {"xdg-open", arg};
}

void XdgOpener::Open(const std::string& path) {
  std::vector<std::string> args = OpenCommand(path);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    // The grandchild runs xdg-open; the child ends at once, so the opener
    // belongs to init and needs no reaping here.
    pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(argv[0], argv.data());
      _exit(127);
    }
    _exit(0);
  }
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace zuvin

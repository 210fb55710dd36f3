// Shared pieces of the fuzz harnesses: a host that only counts, and private
// copies of the shipped data directory that live as long as the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace zuvin::fuzz {

// A host whose form holds a given mode and input text; messages are counted.
class FuzzHost : public Host {
 public:
  void ShowMessage(std::string_view) override { ++messages; }
  void RefreshStatus() override {}
  void SetWaitCursor(bool) override {}
  std::string InputText() override { return input; }
  void SetOutputText(std::string_view text) override { output.assign(text); }
  int CheckedModeRadio() override { return radio; }
  int DirectionSelection() override { return direction; }
  // Shows a mode (1 to 6) on the radio buttons and the direction combo.
  void SetMode(int mode);

  std::string input, output;
  int radio = 1020, direction = 0;
  int messages = 0;
};

// A fresh directory holding a copy of the shipped data (without the work
// table), removed when the process ends.
std::string CopyOfShippedData();
// An empty temporary directory, removed when the process ends.
std::string EmptyTempDir();
// Writes bytes to a file, replacing it.
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);

// Aborts with a message; a broken invariant is a finding like a crash.
[[noreturn]] void Fail(const char* what, std::string_view detail = {});

}  // namespace zuvin::fuzz

// Test support: a host that records what the engine shows, and a temporary
// data directory filled with tables written in UTF-8 by the test (stored as
// code page 949, as the program reads them).
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/host.h"

namespace zuvin::test {

class RecordingHost : public Host {
 public:
  void ShowMessage(std::string_view text) override;
  void RefreshStatus() override { ++refreshes; }
  void SetWaitCursor(bool on) override { wait_cursor = on; }
  std::string InputText() override { return input; }
  void SetOutputText(std::string_view text) override { output.assign(text); }
  int CheckedModeRadio() override { return radio; }
  int DirectionSelection() override { return direction; }

  std::vector<std::string> messages;  // UTF-8
  std::string input, output;          // code page 949
  int radio = 1020, direction = 0, refreshes = 0;
  bool wait_cursor = false;
};

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // Writes a file; `utf8` is converted to code page 949 unless `raw`.
  void Write(const std::string& name, const std::string& utf8, bool raw = false) const;
  std::string Read(const std::string& name) const;
  // Copies the shipped letter tables (spell, sound*, spelleng) and writes
  // header-only rule and dictionary tables.
  void CopyLetterTables() const;

 private:
  std::string path_;
};

// An engine on a temporary data directory, with a recording host.
struct EngineFixture {
  EngineFixture();
  // Converts UTF-8 text in a mode as a request and returns the output box
  // (UTF-8).
  std::string Convert(const std::string& utf8, int mode);
  // Converts one word through ConvertWord alone and returns m_strWord (UTF-8).
  std::string Word(const std::string& utf8, int mode);
  std::string Notice() const;

  TempDir dir;
  RecordingHost host;
  ConversionEngine engine{host};
};

std::string K(const std::string& utf8);  // UTF-8 -> code page 949
std::string U(const std::string& cp949);  // code page 949 -> UTF-8

}  // namespace zuvin::test

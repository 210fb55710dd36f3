// The command-line tool's stand-in for the form: an input box and an output
// box held as text, the mode shown as radio and combo as the form shows it,
// messages as lines on standard error.
#pragma once

#include <cstdio>
#include <string>

#include "platform/host.h"

namespace zuvin {

class CliHost : public Host {
 public:
  explicit CliHost(std::FILE* err = stderr) : err_(err) {}

  void ShowMessage(std::string_view text) override;
  void RefreshStatus() override {}
  void SetWaitCursor(bool) override {}
  std::string InputText() override { return input_; }
  void SetOutputText(std::string_view text) override { output_.assign(text); }
  int CheckedModeRadio() override { return radio_; }
  int DirectionSelection() override { return direction_; }

  void SetInput(std::string text) { input_ = std::move(text); }
  const std::string& output() const { return output_; }
  void SetMode(int mode);
  // Writes "zuvin: " and the text (UTF-8) as one line.
  void Say(const std::string& utf8);

  bool message_shown() const { return message_shown_; }

 private:
  std::FILE* err_;
  std::string input_, output_;
  int radio_ = 1020, direction_ = 0;
  bool message_shown_ = false;
};

}  // namespace zuvin

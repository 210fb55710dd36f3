// Test support for the workspace: the form's logic over headless controls,
// with a recorded message sink, shell and input method, on a temporary data
// directory holding the shipped letter tables.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless_controls.h"
#include "support/fixture.h"
#include "workspace/mode_controls.h"
#include "workspace/view.h"

namespace zuvin::test {

class RecordingSink : public MessageSink {
 public:
  using MessageSink::ShowMessage;
  void ShowMessage(std::string_view utf8, Kind kind, std::string_view detail) override {
    (kind == Kind::kDone ? done : messages).emplace_back(utf8);
    kinds.push_back(kind);
    details.emplace_back(detail);
  }
  void SetBusy(bool on) override {
    busy = on;
    ++busy_changes;
  }
  std::vector<std::string> messages;  // failures, warnings and notices
  std::vector<std::string> done;      // completion messages
  std::vector<Kind> kinds;            // of every message, in order
  std::vector<std::string> details;   // of every message, in order
  bool busy = false;
  int busy_changes = 0;
};

class RecordingShell : public ShellOpener {
 public:
  void Open(const std::string& path) override { opened.push_back(path); }
  std::vector<std::string> opened;
};

class FakeInputMethod : public InputMethod {
 public:
  bool IsHangulOn() override { return hangul; }
  void SwitchHangulOn() override {
    hangul = true;
    ++switches;
  }
  bool hangul = false;
  int switches = 0;
};

class FixedChooser : public FileChooser {
 public:
  std::optional<std::string> ChooseFile() override { return path; }
  std::optional<std::string> path;
};

// Records every change of a static text.
class RecordingStatic : public StaticText {
 public:
  void SetText(std::string_view utf8) override {
    if (history.empty() || history.back() != utf8) history.emplace_back(utf8);
    text.assign(utf8);
  }
  bool Shown() const override { return shown; }
  bool shown = true;
  std::string text;
  std::vector<std::string> history;  // distinct successive texts
};

struct ViewFixture {
  // `presear` is the text of presear.txt (UTF-8, stored as code page 949).
  explicit ViewFixture(const std::string& presear = "W1:W2\n~:~\n") {
    dir.CopyLetterTables();
    dir.Write("presear.txt", presear);
    view.SetDataDirectory(dir.path());
  }

  std::string Input() const { return input.Text(); }
  std::string Output() const { return output.Text(); }

  TempDir dir;
  MemoryClipboard clipboard;
  HeadlessListBox list;
  HeadlessComboBox combo{DirectionItems()};
  HeadlessEditBox output{clipboard};
  HeadlessEditBox input{clipboard};
  HeadlessRadioSet radios;
  RecordingStatic progress, notice;
  RecordingSink sink;
  FakeInputMethod ime;
  RecordingShell shell;
  FixedChooser chooser;
  std::optional<ConversionMode> dialog_mode;  // nothing: the user keeps the preset and presses OK
  bool dialog_cancels = false;
  std::vector<ConversionMode> dialog_presets;  // the mode each dialog showed
  HeadlessMethodDialog dialog{[this](HeadlessRadioSet& r, HeadlessComboBox& c) {
    dialog_presets.push_back(ModeFromControls(r.Checked(), c.Selection()));
    if (dialog_cancels) return false;
    if (dialog_mode) {
      // As a user does it: a direction checks 1024 by itself.
      ModeControls mc = ControlsForMode(*dialog_mode);
      if (mc.radio == 1024)
        c.Choose(mc.direction);
      else
        r.Click(mc.radio);
    }
    return true;
  }};
  CZuvinView view{{list, combo, output, input, radios, progress, notice, sink, ime, shell, chooser, dialog}};
};

}  // namespace zuvin::test

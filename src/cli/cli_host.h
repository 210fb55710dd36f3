// What `zuvin --file` writes on standard error: the form's message boxes,
// progress line and notice line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"

namespace zuvin {

// The progress line for `done` of `total` lines (total < 0: unknown) in at
// most `width` - 1 columns, so that it never reaches the last column and
// never wraps: "[#####.....]  45%  1234/2742 lines", the bar as wide as
// the room leaves it (at most 50), left out where there is too little room,
// and then the rest cut to fit.
std::string ProgressText(std::int64_t total, std::int64_t done, int width);

// The width of the terminal `fd` in columns; 80 when it tells none.
int TerminalWidth(int fd);

// Standard error as seen by `zuvin --file`: messages as "zuvin: " lines, and
// the progress line of the form drawn as a bar when standard error is a
// terminal, fitted to its width and drawn anew when the window is resized
// (SIGWINCH). A message first clears the bar's line.
class CliTerminal {
 public:
  explicit CliTerminal(std::FILE* err = stderr);
  // Writes "zuvin: " and the text (UTF-8) as one line.
  void Say(const std::string& utf8);
  // Draws the bar for `done` of `total` lines; total < 0 when unknown.
  // Drawn anew only when what it shows changes: the bar's thousandth, or
  // without a total the first three digits of the count, so that a file of
  // billions of lines draws it a few thousand times, not once a line.
  void Progress(std::int64_t total, std::int64_t done);
  void ClearProgress();
  bool is_terminal() const { return terminal_; }

 private:
  std::FILE* err_;
  bool terminal_;
  bool shown_ = false;
  int width_ = 80;
  int last_permille_ = -1;
  std::int64_t last_step_ = -1;
};

// The message boxes of the form on the terminal, in their plain words (the
// engine's own texts, their details, are for the window): a problem makes
// the run fail (exit status 1), a failure makes it convert nothing (3); a
// notice ("zuvin: notice: ...") and the completion message do neither.
// With `quiet`, notices and the completion message are left out (problems
// never are). The form's Korean texts are told in English (see
// texts::ForCommandLine).
class CliMessageSink : public MessageSink {
 public:
  explicit CliMessageSink(CliTerminal& t, bool quiet = false) : t_(t), quiet_(quiet) {}
  using MessageSink::ShowMessage;
  void ShowMessage(std::string_view utf8, Kind kind, std::string_view detail) override;
  void SetBusy(bool) override {}
  bool problem_shown() const { return problem_; }
  bool failure_shown() const { return failure_; }
  bool done_shown() const { return done_; }

 private:
  CliTerminal& t_;
  bool quiet_;
  bool problem_ = false, failure_ = false, done_ = false;
};

// The notice line: each notice is told once, as "zuvin: notice: ...", in
// English; none with `quiet`.
class CliNoticeLine : public StaticText {
 public:
  explicit CliNoticeLine(CliTerminal& t, bool quiet = false) : t_(t), quiet_(quiet) {}
  void SetText(std::string_view utf8) override;

 private:
  CliTerminal& t_;
  bool quiet_;
  std::vector<std::string> told_;
};

}  // namespace zuvin

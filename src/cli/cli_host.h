// What the command-line tool writes on standard error: the filter's
// messages, and for `zuvin --file` the form's message boxes, progress line
// and notice line.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls.h"

namespace zuvin {

// The filter's messages: lines on standard error, or kept for a worker
// thread's lines to be told in input order.
class CliMessages {
 public:
  explicit CliMessages(std::FILE* err = stderr) : err_(err) {}

  // Writes "zuvin: " and the text (UTF-8) as one line.
  void Say(const std::string& utf8);
  // Keeps the lines in `buffer` instead of writing them, or writes them
  // again when null: a worker thread's messages are told in input order.
  void CaptureInto(std::string* buffer) { capture_ = buffer; }
  // Each notice is told once per run: `told` holds those told already (one
  // set for all the runners of a run, consulted where lines are written).
  void TellNoticesOnce(std::set<std::string>* told) { told_ = told; }
  // Writes captured lines, leaving out notices told before.
  static void WriteCaptured(const std::string& lines, std::set<std::string>* told, std::FILE* err);

 private:
  std::FILE* err_;
  std::string* capture_ = nullptr;
  std::set<std::string>* told_ = nullptr;
};

// Standard error as seen by `zuvin --file`: messages as "zuvin: " lines, and
// the progress line of the form drawn as a bar when standard error is a
// terminal. A message first clears the bar's line.
class CliTerminal {
 public:
  explicit CliTerminal(std::FILE* err = stderr);
  // Writes "zuvin: " and the text (UTF-8) as one line.
  void Say(const std::string& utf8);
  // Draws the bar for `done` of `total` lines; total < 0 when unknown.
  void Progress(int total, int done);
  void ClearProgress();
  bool is_terminal() const { return terminal_; }

 private:
  std::FILE* err_;
  bool terminal_;
  bool shown_ = false;
  int last_permille_ = -1;
  int last_done_ = -1;
};

// The message boxes of the form on the terminal; a problem makes the run
// fail (exit status 1), the completion message does not.
class CliMessageSink : public MessageSink {
 public:
  explicit CliMessageSink(CliTerminal& t) : t_(t) {}
  void ShowMessage(std::string_view utf8, Kind kind) override;
  void SetBusy(bool) override {}
  bool problem_shown() const { return problem_; }
  bool done_shown() const { return done_; }

 private:
  CliTerminal& t_;
  bool problem_ = false, done_ = false;
};

// The notice line: each notice is told once, as "zuvin: notice: ...".
class CliNoticeLine : public StaticText {
 public:
  explicit CliNoticeLine(CliTerminal& t) : t_(t) {}
  void SetText(std::string_view utf8) override;

 private:
  CliTerminal& t_;
  std::vector<std::string> told_;
};

}  // namespace zuvin

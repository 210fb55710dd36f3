// What `zuvin --file` writes on standard error: the file job's messages,
// its progress as a bar, and the rules' notices.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/file_job.h"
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
// the job's progress drawn as a bar when standard error is a terminal,
// fitted to its width and drawn anew when the window is resized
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

// The messages on the terminal, in their plain words (the engine's own
// texts, their details, are for the desktop's boxes): a problem makes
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

// A file job told on the terminal as it runs: each line's messages where
// they are met, the bar drawn before each line, each of the rules' notices
// once, as "zuvin: notice: ...", in English (none with `quiet`).
class CliFileJobListener : public FileJobListener {
 public:
  CliFileJobListener(CliTerminal& t, CliMessageSink& sink, const FileJob& job, bool quiet = false)
      : t_(t), sink_(sink), job_(job), quiet_(quiet) {}
  // What stands in the way before the first line (FileJob::Check): a fault
  // that lets nothing be converted is a failure. True when there is one.
  bool TellCheck(const std::vector<Problem>& problems);
  void Progress(long done) override { t_.Progress(job_.lines_total(), done); }
  void Tell(FileJobNote note) override;
  void Notice(std::string_view text) override;

 private:
  void Show(const std::vector<MessageSink::Message>& messages);

  CliTerminal& t_;
  CliMessageSink& sink_;
  const FileJob& job_;
  bool quiet_;
  ProblemTeller teller_;
  std::vector<std::string> notices_;  // told, UTF-8
  std::string notice_;                // the room of one
};

}  // namespace zuvin

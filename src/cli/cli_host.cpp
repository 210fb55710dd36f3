#include "cli/cli_host.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <limits>

#include "messages/texts.h"
#include "platform/codec.h"

namespace zuvin {

namespace {

// Set by SIGWINCH: the terminal's size has changed since it was asked.
volatile std::sig_atomic_t g_resized = 0;

extern "C" void OnResize(int) { g_resized = 1; }

// The thousandth of `total` that `done` has reached (0 to 1000).
int Permille(std::int64_t total, std::int64_t done) {
  done = std::clamp<std::int64_t>(done, 0, total);
  // Exact, and without overflow below 9 * 10^15 lines (above, near enough).
  if (total > std::numeric_limits<std::int64_t>::max() / 1000)
    return static_cast<int>(static_cast<long double>(done) * 1000 / static_cast<long double>(total));
  return static_cast<int>(done * 1000 / total);
}

}  // namespace

std::string ProgressText(std::int64_t total, std::int64_t done, int width) {
  const std::size_t room = static_cast<std::size_t>(std::max(width - 1, 1));
  std::string tail;
  int permille = -1;
  if (total > 0) {
    permille = Permille(total, done);
    const std::string percent = std::to_string(permille / 10);
    tail = std::string(3 - std::min<std::size_t>(3, percent.size()), ' ') + percent + "%  " + std::to_string(done) +
           "/" + std::to_string(total) + " lines";
  } else {
    tail = std::to_string(done) + " lines";
  }
  constexpr std::size_t kLeast = 10, kMost = 50;
  // "[" bar "] " tail
  if (permille >= 0 && room >= tail.size() + 3 + kLeast) {
    const std::size_t bar = std::min(kMost, room - tail.size() - 3);
    const auto filled = static_cast<std::size_t>(permille) * bar / 1000;
    return "[" + std::string(filled, '#') + std::string(bar - filled, '.') + "] " + tail;
  }
  if (tail.size() > room) tail.resize(room);
  return tail;
}

int TerminalWidth(int fd) {
  struct winsize ws {};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

CliTerminal::CliTerminal(std::FILE* err) : err_(err), terminal_(isatty(fileno(err)) == 1) {
  if (!terminal_) return;
  width_ = TerminalWidth(fileno(err_));
  struct sigaction sa {};
  sa.sa_handler = OnResize;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, nullptr);
}

void CliTerminal::Say(const std::string& utf8) {
  ClearProgress();
  std::string line = "zuvin: " + utf8 + "\n";
  std::fwrite(line.data(), 1, line.size(), err_);
  std::fflush(err_);
}

void CliTerminal::Progress(std::int64_t total, std::int64_t done) {
  if (!terminal_) return;
  const bool resized = g_resized != 0;
  if (resized) {
    g_resized = 0;
    width_ = TerminalWidth(fileno(err_));
  }
  const int permille = total > 0 ? Permille(total, done) : -1;
  // Without a total: the count in steps of its third digit (1 up to 999,
  // then 10s up to 9,990, and so on).
  std::int64_t unit = 1;
  for (std::int64_t v = done; v >= 1000; v /= 10) unit *= 10;
  const std::int64_t step = total > 0 ? permille : done / unit * unit;
  // Redrawn only when it changes visibly, or when the window's width has
  // changed.
  if (shown_ && !resized && permille == last_permille_ && step == last_step_) return;
  last_permille_ = permille;
  last_step_ = step;
  const std::string line = "\r" + ProgressText(total, done, width_) + "\033[K";
  std::fputs(line.c_str(), err_);
  std::fflush(err_);
  shown_ = true;
}

void CliTerminal::ClearProgress() {
  if (!shown_) return;
  std::fputs("\r\033[K", err_);
  std::fflush(err_);
  shown_ = false;
}

void CliMessageSink::ShowMessage(std::string_view utf8, Kind kind, std::string_view) {
  const std::string text(texts::ForCommandLine(utf8));
  if (!quiet_ || (kind != Kind::kNotice && kind != Kind::kDone))
    t_.Say(kind == Kind::kNotice ? "notice: " + text : text);
  switch (kind) {
    case Kind::kProblem:
      problem_ = true;
      break;
    case Kind::kFailure:
      failure_ = problem_ = true;
      break;
    case Kind::kDone:
      done_ = true;
      break;
    case Kind::kNotice:
      break;
  }
}

bool CliFileJobListener::TellCheck(const std::vector<Problem>& problems) {
  std::vector<MessageSink::Message> messages;
  teller_.Describe(problems, {}, /*converting=*/false, &messages);
  Show(messages);
  return std::any_of(problems.begin(), problems.end(),
                     [](const Problem& p) { return SeverityOf(p) == Severity::kFatal; });
}

void CliFileJobListener::Tell(FileJobNote note) {
  if (note.problems.empty()) {
    sink_.ShowMessage(note.text, note.kind, note.detail);
    return;
  }
  std::vector<MessageSink::Message> messages;
  teller_.Describe(note.problems, note.where, /*converting=*/true, &messages);
  Show(messages);
}

void CliFileJobListener::Notice(std::string_view text) {
  if (quiet_) return;
  notice_.assign(text);
  if (std::find(notices_.begin(), notices_.end(), notice_) != notices_.end()) return;
  notices_.push_back(notice_);
  t_.Say("notice: " + std::string(texts::ForCommandLine(notice_)));
}

void CliFileJobListener::Show(const std::vector<MessageSink::Message>& messages) {
  for (const MessageSink::Message& m : messages) sink_.ShowMessage(m.text, m.kind, m.detail);
}

}  // namespace zuvin

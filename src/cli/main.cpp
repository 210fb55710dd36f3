// zuvin: Korean in Roman letters from the command line.
//
//   zuvin [--mode M] [--data-dir D] TEXT...   convert TEXT (words joined by spaces)
//   zuvin [--mode M] [--data-dir D]           filter: one result line per input line
//   zuvin --file F [--mode M] [--encoding E] [--open]
//                                             convert file F into F's name with
//                                             "_zuv." before its extension
#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <cstdio>
#include <optional>
#include <cstring>
#include <string>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "cli/cli_host.h"
#include "engine/engine.h"
#include "platform/settings.h"
#include "platform/bytes.h"
#include "platform/codec.h"
#include "platform/headless_controls.h"
#include "platform/input_method.h"
#include "platform/shell_open.h"
#include "tablestore/file_cache.h"
#include "workspace/method_dialog.h"
#include "workspace/mode_controls.h"
#include "workspace/options.h"
#include "workspace/view.h"

namespace {

constexpr const char* kUsage =
    "Usage: zuvin [OPTION]... [TEXT]...\n"
    "  or:  zuvin --file FILE [OPTION]...\n"
    "Write Korean (Hangul) in Roman letters by the Revised Romanization of Korean.\n"
    "With TEXT, convert it (several arguments are joined by single spaces);\n"
    "without, convert standard input line by line.\n"
    "\n"
    "  -m, --mode M       general (default), address, name, proper, translit,\n"
    "                     reverse, or their numbers 1 to 6\n"
    "  -d, --data-dir D   the data directory (default: the settings file's\n"
    "                     [Directory] DataDir, else the one that ships)\n"
    "  -f, --file FILE    convert FILE line by line into a file beside it, named\n"
    "                     with \"_zuv.\" before the extension (words.txt gives\n"
    "                     words_zuv.txt), replacing an earlier one; its path is\n"
    "                     printed on standard output\n"
    "  -e, --encoding E   with --file: read and write FILE as utf-8 or cp949\n"
    "                     (default: utf-8 when FILE is valid UTF-8, else cp949)\n"
    "      --open         with --file: open both files with the desktop's\n"
    "                     programs for them (xdg-open) when done\n"
    "  -j, --jobs N       convert with N threads (default 1; 0: one per\n"
    "                     processor), in the filter and with --file; the\n"
    "                     output is the same, in input order\n"
    "\n"
    "A note of the rules (the notice line of the desktop program) is told on\n"
    "standard error as \"zuvin: notice: ...\", once per run.\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "Messages go to standard error; with --file a progress bar too, when it is a\n"
    "terminal. Exit status: 0 on success, 1 when a message was shown, 2 for bad\n"
    "usage.\n";

// The processors this process may run on (at most 256).
int ProcessorsAvailable() {
  cpu_set_t set;
  int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
  if (n < 1) n = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(n, 1, 256);
}

int Usage(const std::string& why) {
  std::fprintf(stderr, "zuvin: %s\nTry 'zuvin --help' for more information.\n", why.c_str());
  return 2;
}

// One engine of the filter, converting line by line: each line's result
// and messages are told as the command line tells them.
class Runner {
 public:
  Runner(zuvin::ConversionMode mode, const std::string* data_dir)
      : engine_(data_dir ? *data_dir : zuvin::ConfiguredDataDirectory()), mode_(mode) {
    // The run is one batch: the work table is written once, at the end.
    engine_.BeginWorkTableBatch();
    // The changes of the data directory are taken in once for every read
    // of the input (see Filter), not for every line.
    engine_.set_refresh_per_request(false);
  }

  // Ends the run: the work table gets the last word's rows.
  void Finish() {
    if (std::optional<std::string> message = engine_.EndWorkTableBatch()) Tell(*message);
  }

  // Converts one text (UTF-8) and returns what the output box shows, less the
  // space the word loop appends after the last word.
  std::string Convert(std::string_view utf8, std::size_t line) {
    std::string out;
    ConvertInto(utf8, line, &out);
    return out;
  }
  // The same, appended to *into.
  void ConvertInto(std::string_view utf8, std::size_t line, std::string* into) {
    problems_.clear();
    zuvin::Utf8ToCp949(utf8, &input_, &problems_, line);
    for (const auto& p : problems_) {
      out_.Say(zuvin::DescribeProblem(p) + ": not a character of code page 949; left out");
      problem_ = true;
    }
    engine_.Convert({mode_, input_}, result_);
    for (const std::string& message : result_.messages) Tell(message);
    // A notice is told once a run; this runner hands each on once (the
    // first of every runner is kept, so the earliest in the input is too).
    if (!result_.notice.empty() && noticed_.insert(result_.notice).second)
      out_.Say("notice: " + zuvin::Cp949ToUtf8(result_.notice));
    zuvin::AppendCp949AsUtf8(result_.Text(), into);
  }

  bool failed() const { return problem_ || message_shown_; }
  void CaptureMessages(std::string* buffer) { out_.CaptureInto(buffer); }
  void TellNoticesOnce(std::set<std::string>* told) { out_.TellNoticesOnce(told); }

 private:
  void Tell(const std::string& cp949) {
    out_.Say(zuvin::Cp949ToUtf8(cp949));
    message_shown_ = true;
  }

  zuvin::CliMessages out_;
  zuvin::ConversionEngine engine_;
  zuvin::ConversionMode mode_;
  bool problem_ = false, message_shown_ = false;
  std::string input_;
  zuvin::Result result_;
  std::vector<zuvin::EncodeProblem> problems_;  // kept from line to line
  std::set<std::string> noticed_;  // code page 949
};

// One line of the filter: its line end (LF or CR LF) comes back as it came.
void ConvertLine(Runner& runner, std::string_view text, bool has_end, std::size_t number, std::string& into) {
  bool crlf = has_end && !text.empty() && text.back() == '\r';
  if (crlf) text.remove_suffix(1);
  runner.ConvertInto(text, number, &into);
  if (has_end) into += crlf ? "\r\n" : "\n";
}

// Whole lines, each with its line end; `first` numbers the first.
void ConvertLines(Runner& runner, std::string_view text, std::size_t first, std::string& into) {
  std::size_t number = first, from = 0, nl;
  while ((nl = text.find('\n', from)) != std::string_view::npos) {
    ConvertLine(runner, text.substr(from, nl - from), true, number++, into);
    from = nl + 1;
  }
}

// The filter with several runners: the reading thread cuts what it reads
// into pieces of whole lines and queues them; each runner has a thread of
// its own, for the whole run (so each keeps its caches), that takes the
// next piece queued. The reading thread writes the pieces that are done, in
// input order, with their messages, while it reads on.
class LinePipeline {
 public:
  LinePipeline(std::vector<std::unique_ptr<Runner>>& runners, std::set<std::string>* told)
      : runners_(runners), told_(told) {
    for (std::size_t j = 0; j < runners_.size(); ++j) threads_.emplace_back([this, j] { Work(j); });
  }
  ~LinePipeline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (auto& t : threads_) t.join();
  }

  void Push(std::string_view lines, std::size_t first_line) {
    auto piece = std::make_unique<Piece>();
    piece->text.assign(lines);
    piece->first_line = first_line;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(piece));
    }
    work_.notify_one();
  }
  std::size_t queued() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
  }

  // Writes the pieces done at the head of the queue, waiting for more until
  // no more than `keep` are left; false once a write failed.
  bool WriteDone(std::size_t keep) {
    while (true) {
      std::unique_ptr<Piece> piece;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (queue_.empty()) return write_ok_;
        if (!queue_.front()->done) {
          if (queue_.size() <= keep) return write_ok_;
          done_.wait(lock, [this] { return queue_.front()->done; });
        }
        piece = std::move(queue_.front());
        queue_.pop_front();
        --claimed_;
      }
      last_runner_ = piece->runner;
      if (!piece->out.empty() && std::fwrite(piece->out.data(), 1, piece->out.size(), stdout) != piece->out.size())
        write_ok_ = false;
      if (!piece->err.empty()) {
        // The messages after the lines before them.
        if (std::fflush(stdout) != 0) write_ok_ = false;
        zuvin::CliMessages::WriteCaptured(piece->err, told_, stderr);
      }
    }
  }

  // The runner that converted the last piece written.
  std::size_t last_runner() const { return last_runner_; }

 private:
  struct Piece {
    std::string text;
    std::size_t first_line = 0;
    std::string out, err;  // the lines converted, the messages told
    std::size_t runner = 0;
    bool done = false;
  };

  void Work(std::size_t j) {
    Runner& runner = *runners_[j];
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
      work_.wait(lock, [this] { return stop_ || claimed_ < queue_.size(); });
      if (claimed_ >= queue_.size()) return;  // stopped with nothing left
      Piece& piece = *queue_[claimed_++];
      lock.unlock();
      runner.CaptureMessages(&piece.err);
      ConvertLines(runner, piece.text, piece.first_line, piece.out);
      runner.CaptureMessages(nullptr);
      piece.runner = j;
      lock.lock();
      piece.done = true;
      done_.notify_one();
    }
  }

  std::vector<std::unique_ptr<Runner>>& runners_;
  std::set<std::string>* told_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  // The pieces not yet written, in input order; the first claimed_ of
  // them are taken (or done).
  std::deque<std::unique_ptr<Piece>> queue_;
  std::size_t claimed_ = 0;
  bool stop_ = false;
  bool write_ok_ = true;
  std::size_t last_runner_ = 0;
};

// Standard input line by line. Output is buffered, and flushed whenever the
// input has nothing more ready, so that the filter answers each line at once
// when used interactively or through a pipe pair. With several runners the
// lines are converted at the same time, in pieces, and written (with their
// messages) in input order.
bool Filter(std::vector<std::unique_ptr<Runner>>& runners) {
  std::string pending, out;
  char buf[1 << 16];
  std::size_t line = 1;
  bool write_ok = true;
  auto flush = [&] {
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) write_ok = false;
    if (std::fflush(stdout) != 0) write_ok = false;
    out.clear();
  };
  auto input_ready = [] {
    struct pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & (POLLIN | POLLHUP));
  };
  // The runner that converted the last line ends the run last, so that the
  // work table holds the last word converted.
  std::size_t last_runner = 0;
  // A notice is told once in a run, not for every line that has it.
  std::set<std::string> told;
  for (auto& r : runners) r->TellNoticesOnce(&told);
  std::unique_ptr<LinePipeline> pipeline;
  if (runners.size() > 1) pipeline = std::make_unique<LinePipeline>(runners, &told);
  // With several runners: pieces of about this size, and at most this many
  // queued before the edits of the data directory are taken in again (when
  // every piece queued is done, so that each line sees one state of it).
  constexpr std::size_t kPiece = 1 << 14, kPiecesPerRefresh = 256;
  std::size_t since_refresh = 0;
  bool converted_any = false;
  while (true) {
    ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // An edit of the data directory made before these lines were written
    // counts for them (with several runners, once the lines before them
    // are all done).
    if (!pipeline || pipeline->queued() == 0) {
      zuvin::FileCache::Global().Refresh();
      since_refresh = 0;
    }
    pending.append(buf, static_cast<std::size_t>(n));
    // The complete lines read so far.
    const std::size_t nl = pending.rfind('\n');
    const std::size_t start = nl == std::string::npos ? 0 : nl + 1;
    const std::string_view ready = std::string_view(pending).substr(0, start);
    if (!pipeline) {
      ConvertLines(*runners[0], ready, line, out);
      line += zuvin::CountByte(ready, '\n');
      if (start) last_runner = 0;
      pending.erase(0, start);
      flush();
      continue;
    }
    for (std::size_t at = 0; at < ready.size();) {
      if (since_refresh == kPiecesPerRefresh) {
        write_ok = pipeline->WriteDone(0) && write_ok;
        zuvin::FileCache::Global().Refresh();
        since_refresh = 0;
      }
      std::size_t end = std::min(ready.size(), at + kPiece);
      if (end < ready.size()) end = ready.find('\n', end - 1) + 1;
      const std::string_view piece = ready.substr(at, end - at);
      pipeline->Push(piece, line);
      line += zuvin::CountByte(piece, '\n');
      ++since_refresh;
      converted_any = true;
      at = end;
    }
    pending.erase(0, start);
    write_ok = pipeline->WriteDone(2 * runners.size()) && write_ok;
    // Nothing more to read now: every line read is answered.
    if (!input_ready()) {
      write_ok = pipeline->WriteDone(0) && write_ok;
      if (std::fflush(stdout) != 0) write_ok = false;
    }
  }
  if (pipeline) {
    write_ok = pipeline->WriteDone(0) && write_ok;
    if (converted_any) last_runner = pipeline->last_runner();
    // Written out before a message of the last line can be told.
    if (std::fflush(stdout) != 0) write_ok = false;
  }
  if (!pending.empty()) {
    zuvin::FileCache::Global().Refresh();
    ConvertLine(*runners[0], pending, false, line, out);
    last_runner = 0;
  }
  flush();
  pipeline.reset();  // its threads end
  for (std::size_t j = 0; j < runners.size(); ++j)
    if (j != last_runner) runners[j]->Finish();
  runners[last_runner]->Finish();
  return write_ok;
}

// The progress line of the form, drawn as a bar on the terminal.
class ProgressLine : public zuvin::StaticText {
 public:
  explicit ProgressLine(zuvin::CliTerminal& t) : t_(t) {}
  void SetText(std::string_view utf8) override {
    if (!view) return;
    if (utf8.empty())
      t_.ClearProgress();
    else
      t_.Progress(view->m_nLineTotal, view->lines_done());
  }
  bool Shown() const override { return t_.is_terminal(); }
  const zuvin::CZuvinView* view = nullptr;

 private:
  zuvin::CliTerminal& t_;
};

class GivenFile : public zuvin::FileChooser {
 public:
  explicit GivenFile(std::string path) : path_(std::move(path)) {}
  std::optional<std::string> ChooseFile() override { return path_; }

 private:
  std::string path_;
};

// The file command, run through the form's own file conversion: the mode
// is put on the form, and the method dialog is confirmed as shown.
int ConvertFileCommand(const std::string& path, zuvin::ConversionMode mode, const std::string* data_dir,
                       zuvin::FileEncoding encoding, bool open, int jobs) {
  zuvin::CliTerminal terminal;
  zuvin::CliMessageSink sink(terminal);
  zuvin::MemoryClipboard clipboard;
  zuvin::HeadlessListBox list;
  zuvin::HeadlessComboBox combo(zuvin::DirectionItems());
  zuvin::HeadlessEditBox output(clipboard), input(clipboard);
  zuvin::HeadlessRadioSet radios;
  ProgressLine progress(terminal);
  zuvin::CliNoticeLine notice(terminal);
  zuvin::NullInputMethod ime;
  zuvin::XdgOpener xdg;
  zuvin::NullOpener no_shell;
  GivenFile chooser(path);
  zuvin::HeadlessMethodDialog dialog(nullptr);  // "확인" on what it shows
  zuvin::CZuvinView view({list, combo, output, input, radios, progress, notice, sink, ime,
                          open ? static_cast<zuvin::ShellOpener&>(xdg) : no_shell, chooser,
                          dialog});
  progress.view = &view;
  if (data_dir) view.SetDataDirectory(*data_dir);
  view.SetFileEncoding(encoding);
  view.SetFileJobs(jobs);
  view.ShowModeOnForm(mode);

  view.OnFileConvert();
  terminal.ClearProgress();
  if (sink.done_shown()) std::printf("%s\n", zuvin::CZuvinView::OutputPathFor(path).c_str());
  if (std::fflush(stdout) != 0) return 1;
  return sink.done_shown() && !sink.problem_shown() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const zuvin::ParsedOptions o = zuvin::ParseZuvinOptions({argv + 1, argv + argc});
  if (!o.error.empty()) return Usage(o.error);
  if (o.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (o.version) {
    std::printf("zuvin %s\n", ZUVIN_VERSION);
    return 0;
  }
  const std::string* data_dir = o.data_dir ? &*o.data_dir : nullptr;
  const int jobs = o.jobs == 0 ? ProcessorsAvailable() : o.jobs;
  if (o.file)
    return ConvertFileCommand(*o.file, o.mode, data_dir, o.encoding.value_or(zuvin::FileEncoding::kDetect), o.open,
                              jobs);

  const std::vector<std::string>& words = o.operands;
  std::vector<std::unique_ptr<Runner>> runners;
  for (int j = 0; j < (words.empty() ? jobs : 1); ++j) runners.push_back(std::make_unique<Runner>(o.mode, data_dir));
  Runner& runner = *runners[0];
  bool write_ok = true, failed = false;
  if (words.empty()) {
    write_ok = Filter(runners);
    for (auto& r : runners) failed = failed || r->failed();
  } else {
    std::string text;
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (k) text += ' ';
      text += words[k];
    }
    zuvin::FileCache::Global().Refresh();
    std::string out = runner.Convert(text, 1) + "\n";
    write_ok = std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
    runner.Finish();
    failed = runner.failed();
  }
  if (!write_ok) {
    std::fprintf(stderr, "zuvin: cannot write the output: %s\n", std::strerror(errno));
    return 1;
  }
  return failed ? 1 : 0;
}

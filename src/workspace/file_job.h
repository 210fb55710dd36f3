// A file conversion on a thread of its own, while the form goes on
// answering: the desktop's file command. It reads, converts and writes as
// the form's own file conversion does (the same reading of the file, the
// same line pipeline with its threads, the same output), counts the lines
// done for the progress shown, and can be cancelled at any time: then the
// output is dropped, and an earlier file of that name stays as it was.
//
// What it finds to tell is kept for the form, which tells it by its own
// rules (see CZuvinView); nothing of it touches a control.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "pipeline/columns.h"
#include "platform/controls.h"
#include "workspace/view.h"

namespace zuvin {

struct FileJobRequest {
  std::string input, output;  // paths; the output is replaced once complete
  std::string data_dir;
  ConversionOptions conversion;
  FileEncoding encoding = FileEncoding::kDetect;
  int jobs = 1;        // conversion threads
  ColumnSpec columns;  // one column of a delimited file, or whole lines
  HanjaReading hanja = HanjaReading::kKeep;
};

// The column dialog of a delimited file: which column to convert, shown
// after the file is picked. `columns` names them ("1: name", ...); the
// answer's column counts from 1, 0 for whole lines; nothing when the user
// cancels.
class ColumnDialogRunner {
 public:
  struct Choice {
    std::size_t column = 0;
    bool header = false, add = false;
  };
  virtual ~ColumnDialogRunner() = default;
  virtual std::optional<Choice> Choose(const std::string& file, const std::vector<std::string>& columns,
                                       const Choice& preset) = 0;
};

// One thing the job has to tell, in the order met: the problems of an
// engine (a line's, after `where`: "words.txt: line 7: "; the data
// directory's), or a message of its own.
struct FileJobNote {
  std::string where;
  std::vector<Problem> problems;
  std::string text;  // UTF-8; used when there are no problems
  MessageSink::Kind kind = MessageSink::Kind::kProblem;
  std::string detail;
};

class FileJob {
 public:
  enum class State { kRunning, kDone, kCancelled, kFailed };

  // Starts at once. `changed` is called on the job's threads whenever there
  // is something new to show (a step of the progress, the end); once called
  // it is not called again until Acknowledge.
  FileJob(FileJobRequest request, std::function<void()> changed);
  // Cancels the job and waits for its end.
  ~FileJob();
  FileJob(const FileJob&) = delete;
  FileJob& operator=(const FileJob&) = delete;

  // Asks the job to stop; it ends soon after, as kCancelled (unless it had
  // finished already).
  void Cancel() { cancel_.store(true); }
  // The form has seen the last change: the next one is told again.
  void Acknowledge() { told_.store(false); }

  const FileJobRequest& request() const { return request_; }
  // The file's line count, -1 until it is known; the lines converted.
  long lines_total() const { return total_.load(); }
  long lines_done() const { return done_.load(); }
  // Those of them that could not be converted: written as they stand.
  long lines_left() const { return left_.load(); }
  bool finished() const { return state_.load() != State::kRunning; }
  State state() const { return state_.load(); }
  // What the job found to tell since the last call.
  std::vector<FileJobNote> TakeNotes();
  // The rules' notice of the first line that had one (UTF-8), for
  // the form's notice line once the job is over; empty when none had.
  std::string notice() const;

 private:
  void Run();
  // Converts the open input into the output; the state it ended in.
  State Convert();
  void Note(FileJobNote note);
  void Changed();

  FileJobRequest request_;
  std::function<void()> changed_;
  std::atomic<bool> cancel_{false}, told_{false};
  std::atomic<long> total_{-1}, done_{0}, left_{0};
  std::atomic<State> state_{State::kRunning};
  mutable std::mutex mutex_;
  std::vector<FileJobNote> notes_;
  std::string notice_;  // under mutex_
  std::thread thread_;
};

}  // namespace zuvin

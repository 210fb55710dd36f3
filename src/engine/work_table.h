// The work table dataorg.txt: the rows of the last word converted, written
// in its data directory for whoever wants to read how the word was cut.
//
// Outside a batch every word's table is written as soon as it is made.
// Inside a batch (a filter run, a file conversion) each word only makes sure
// the table can be written, and EndBatch writes the table of the last word
// converted. The file is always replaced whole (a temporary file swapped or
// renamed into place), so that concurrent runs on one data directory never
// leave a mixed table. A directory that cannot take it (read-only, another
// user's) only loses the table: the conversion never needs the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tablestore/connection.h"

namespace zuvin {

// The rows of a Hangul word: a row per syllable or jamo, per ASCII
// character, per any other character; CR LF is "#", a space "$" then " ",
// and ★ ends the word.
void BuildHangulRows(std::string_view word, std::vector<WorkRow>& rows);

class WorkTable {
 public:
  WorkTable() = default;
  ~WorkTable();
  WorkTable(const WorkTable&) = delete;
  WorkTable& operator=(const WorkTable&) = delete;

  // The rows to fill for the next word.
  std::vector<WorkRow>& rows() {
    deferred_ = false;
    return rows_;
  }
  // Inside a batch, a word of syllables alone keeps its rows unmade until
  // someone needs them (the end of the batch, or the full assembly).
  void Defer(std::string_view word) {
    deferred_word_.assign(word);
    deferred_ = true;
  }
  // The rows of the last word, made now if they were deferred.
  const std::vector<WorkRow>& Rows() const;

  // Switched off, the table is never written (Write and EndBatch succeed
  // without touching the directory): for callers whose user never asked
  // for the file, a program linking the library.
  void set_enabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

  bool in_batch() const { return batch_; }
  void BeginBatch() { batch_ = true; }
  // The word's table in `dir`: written now, or (inside a batch) made sure
  // of. False when it cannot be.
  bool Write(const std::string& dir) {
    // Most words of a batch: its file is open already.
    if (enabled_ && batch_ && !batch_failed_ && temp_fd_ >= 0) {
      batch_has_rows_ = true;
      return true;
    }
    return OpenAndWrite(dir);
  }
  // Ends a batch: the last word's table is written. False when it cannot
  // be.
  bool EndBatch(const std::string& dir);

  static std::string PathIn(const std::string& dir) { return dir + "/dataorg.txt"; }
  // The system's error number of the last write that failed.
  int error() const { return error_; }

 private:
  bool OpenTemp(const std::string& dir);
  bool Commit(const std::string& dir);

  mutable std::vector<WorkRow> rows_;
  mutable bool deferred_ = false;
  std::string deferred_word_;
  bool OpenAndWrite(const std::string& dir);

  bool enabled_ = true;
  bool batch_ = false;
  bool batch_has_rows_ = false;
  bool batch_failed_ = false;  // the batch's file could not be made
  int error_ = 0;
  int temp_fd_ = -1;
  std::string temp_path_;
};

}  // namespace zuvin

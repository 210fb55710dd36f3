// The output file of a file conversion, written so that a conversion that
// fails midway never leaves an earlier file of that name half overwritten:
// the text goes to a temporary file beside it, which replaces the old file
// only when everything has been written. A path that names an existing
// device or pipe (not a regular file) is written directly. An existing file
// that its user may not write into is refused, as the shell's redirection
// refuses it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/codec.h"

namespace zuvin {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates the file (its temporary stand-in); false when it cannot be.
  bool Create(const std::string& path);
  // Writes directly to a descriptor open already (standard output), through
  // a copy of it: Commit flushes the text and closes the copy alone, and
  // what was written stays written whatever happens.
  bool Open(int fd);
  // Appends bytes; false (and error() set) on a write error.
  bool Write(std::string_view bytes);
  // From now on what Write is given is UTF-8 (as WideDecoder writes it),
  // and the file gets it in `form` (kNone: as it stands).
  void WriteAs(WideForm form) { wide_ = form; }
  // Finishes the file and puts it in place; false on any error, in which
  // case an earlier file of that name is left as it was.
  bool Commit();
  // Drops what was written; an earlier file is left as it was.
  void Discard();

  // The system's text for the first error.
  std::string error() const;

 private:
  // Takes the descriptor as f_, buffered; false (and it closed) when it
  // cannot be.
  bool Stream(int fd);
  // The complete temporary copied into the file it could not replace.
  bool CopyInPlace();
  void CloseInPlace();

  std::FILE* f_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // f_'s, while it is open
  std::string target_, temp_;       // temp_ empty when writing directly
  int in_place_fd_ = -1;            // the file replaced, open for writing
  int errno_ = 0;
  WideForm wide_ = WideForm::kNone;
  std::string encoded_;  // the room of what is written in wide_
};

}  // namespace zuvin

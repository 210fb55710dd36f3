#include "engine/work_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "engine/letters.h"
#include "engine/marks.h"
#include "platform/temp_files.h"

namespace zuvin {
namespace {

// Puts the written temporary file in the work table's place.
bool ReplaceWorkTable(const std::string& temp, const std::string& target) {
  // Over an existing file, the names are swapped and the old table (now
  // under the temporary name) removed: as atomic as a rename for every
  // reader, and on ext4 far cheaper, since a rename that replaces a file
  // writes the new file's data out before it returns. Only a file (or a
  // link) is swapped; anything else, and a file system that cannot swap,
  // takes the rename, which refuses what it must.
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
      renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    RemoveTemporary(temp);
    return true;
  }
  if (rename(temp.c_str(), target.c_str()) != 0) return false;
  ForgetTemporary(temp);
  return true;
}

}  // namespace

void BuildHangulRows(std::string_view w, std::vector<WorkRow>& rows) {
  WorkRowWriter writer(rows);
  auto emit = [&](std::uint32_t n1, std::string_view f1, bool literal = false, std::string_view text = {}) {
    WorkRow& r = writer.Next();
    r.n1 = n1;
    r.f1.assign(f1);
    r.literal = literal;
    r.text.assign(text);
  };
  auto u = [&](std::size_t k) { return static_cast<unsigned char>(w[k]); };
  auto literal = [&](std::size_t at, std::string_view f1) {
    emit(static_cast<std::uint32_t>(at), f1, true, w.substr(at, 1));
  };
  const std::size_t n = w.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = u(i);
    if (i + 1 < n) {
      unsigned char t = u(i + 1);
      if (IsLetterPair(c, t)) {
        emit(static_cast<std::uint32_t>(i), w.substr(i, 2));
        i += 2;
        continue;
      }
      if (c == 0x0D && t == 0x0A) {
        emit(static_cast<std::uint32_t>(i), "#");
        i += 2;
        continue;
      }
      // Any other two-byte character (a symbol, Hanja) is two rows of one
      // byte each, both taken here, so that its second byte never pairs with
      // the next character's first.
      if (c >= 0x81 && c <= 0xFE && t >= 0x41 && t <= 0xFE) {
        literal(i, w.substr(i, 1));
        literal(i + 1, w.substr(i + 1, 1));
        i += 2;
        continue;
      }
    }
    const auto n1 = static_cast<std::uint32_t>(i);
    switch (c) {
      case ' ':
        emit(n1, "$");
        emit(n1, " ");
        break;
      case '"':
        literal(i, "'");
        break;
      case '\t':
        literal(i, "^");
        break;
      case '#':
      case '$':
      case '^':
      case '@':
        literal(i, w.substr(i, 1));
        break;
      default:
        // A cut character and the control bytes (a lone carriage return
        // among them) have no letters of their own: they stay as they are.
        if (c >= 0x80 || c < 0x20 || c == 0x7F)
          literal(i, w.substr(i, 1));
        else
          emit(n1, w.substr(i, 1));
    }
    ++i;
  }
  emit(static_cast<std::uint32_t>(n), marks::kWordEnd);
}

WorkTable::~WorkTable() {
  if (temp_fd_ >= 0) {
    close(temp_fd_);
    RemoveTemporary(temp_path_);
  }
}

const std::vector<WorkRow>& WorkTable::Rows() const {
  if (deferred_) {
    deferred_ = false;
    BuildHangulRows(deferred_word_, rows_);
  }
  return rows_;
}

bool WorkTable::OpenTemp(const std::string& dir) {
  if (temp_fd_ >= 0) return true;
  temp_path_ = dir + "/.dataorg.txt.XXXXXX";
  temp_fd_ = MakeTemporary(temp_path_);
  if (temp_fd_ < 0) {
    error_ = errno;
    return false;
  }
  // The permissions an ordinary create would give.
  static const mode_t mask = [] {
    mode_t m = umask(0);
    umask(m);
    return m;
  }();
  fchmod(temp_fd_, 0666 & ~mask);
  return true;
}

bool WorkTable::Commit(const std::string& dir) {
  // Text-mode lines: CR LF on disk.
  std::string out = "N1 F1\r\n";
  for (const WorkRow& r : Rows()) {
    out += std::to_string(r.n1);
    out += '|';
    out += r.f1;
    out += "\r\n";
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < out.size();) {
    ssize_t n = write(temp_fd_, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  if (!ok) error_ = errno;
  if (close(temp_fd_) != 0 && ok) {
    error_ = errno;
    ok = false;
  }
  temp_fd_ = -1;
  if (ok && !ReplaceWorkTable(temp_path_, PathIn(dir))) {
    error_ = errno;
    ok = false;
  }
  if (!ok) RemoveTemporary(temp_path_);
  return ok;
}

bool WorkTable::Write(const std::string& dir) {
  if (!enabled_) return true;
  // In a batch that could not open its file, no word tries again.
  if (batch_ && batch_failed_) return false;
  if (!OpenTemp(dir)) {
    batch_failed_ = batch_;
    return false;
  }
  if (batch_) {
    batch_has_rows_ = true;
    return true;
  }
  return Commit(dir);
}

bool WorkTable::EndBatch(const std::string& dir) {
  batch_ = false;
  if (!enabled_) return true;
  if (batch_failed_) {
    batch_failed_ = false;
    return false;
  }
  if (temp_fd_ < 0) return true;
  if (!batch_has_rows_) {
    close(temp_fd_);
    temp_fd_ = -1;
    RemoveTemporary(temp_path_);
    return true;
  }
  batch_has_rows_ = false;
  return Commit(dir);
}

}  // namespace zuvin

#include "workspace/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace zuvin {

namespace fs = std::filesystem;

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Create(const std::string& path) {
  Discard();
  errno_ = 0;
  target_ = path;
  // Through a symbolic link to the file it names, so the link stays.
  std::error_code ec;
  if (fs::is_symlink(path, ec) && fs::exists(path, ec)) {
    fs::path real = fs::canonical(path, ec);
    if (!ec) target_ = real.string();
  }

  struct stat st {};
  bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    f_ = std::fopen(target_.c_str(), "wb");
    if (!f_) errno_ = errno;
    return f_ != nullptr;
  }

  fs::path t(target_);
  std::string dir = t.has_parent_path() ? t.parent_path().string() : ".";
  std::string name = dir + "/." + t.filename().string() + ".XXXXXX";
  int fd = mkstemp(name.data());
  if (fd < 0) {
    errno_ = errno;
    return false;
  }
  // The permissions a newly created file gets, or those of the file replaced.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  if (!Stream(fd)) {
    unlink(name.c_str());
    return false;
  }
  temp_ = name;
  return true;
}

bool OutputFile::Open(int fd) {
  Discard();
  errno_ = 0;
  target_.clear();
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) {
    errno_ = errno;
    return false;
  }
  return Stream(copy);
}

bool OutputFile::Stream(int fd) {
  f_ = fdopen(fd, "wb");
  if (!f_) {
    errno_ = errno;
    close(fd);
    return false;
  }
  // Written in large blocks: a converted file is written whole, and each
  // write to the file system has its own cost.
  constexpr std::size_t kBuffer = 1 << 18;
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBuffer);
  std::setvbuf(f_, buffer_.get(), _IOFBF, kBuffer);
  return true;
}

bool OutputFile::Write(std::string_view bytes) {
  if (!f_) return false;
  if (bytes.empty()) return errno_ == 0;
  if (wide_ != WideForm::kNone) {
    encoded_.clear();
    AppendWide(bytes, wide_, &encoded_);
    bytes = encoded_;
  }
  // One thread writes an output file: the stream's lock is not needed.
  if (fwrite_unlocked(bytes.data(), 1, bytes.size(), f_) != bytes.size()) {
    if (!errno_) errno_ = errno ? errno : EIO;
    return false;
  }
  return errno_ == 0;
}

bool OutputFile::Commit() {
  if (!f_) return false;
  bool ok = errno_ == 0;
  if (ok && std::fflush(f_) != 0) {
    errno_ = errno;
    ok = false;
  }
  // Not forced to the disk: like other converters (and the work table), the
  // file is handed to the system whole and then renamed into place. It is
  // made again from its input at will, and a flush to the disk per file
  // cost about a sixth of a conversion's time.
  if (std::fclose(f_) != 0 && ok) {
    errno_ = errno;
    ok = false;
  }
  f_ = nullptr;
  if (ok && !temp_.empty() && std::rename(temp_.c_str(), target_.c_str()) != 0) {
    errno_ = errno;
    ok = false;
  }
  if (ok) temp_.clear();
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
  return ok;
}

void OutputFile::Discard() {
  if (f_) {
    std::fclose(f_);
    f_ = nullptr;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
}

std::string OutputFile::error() const { return std::strerror(errno_ ? errno_ : EIO); }

}  // namespace zuvin

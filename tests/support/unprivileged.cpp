#include "support/unprivileged.h"

#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

namespace zuvin::test {

namespace {

namespace fs = std::filesystem;

constexpr uid_t kUid = 65534;  // nobody
constexpr gid_t kGid = 65534;  // nogroup

void WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

void WriteString(int fd, const std::string& s) {
  const std::uint32_t size = static_cast<std::uint32_t>(s.size());
  WriteAll(fd, &size, sizeof size);
  WriteAll(fd, s.data(), s.size());
}

// A failure as it crosses the pipe: type, line, then the file name and the
// message, each after its length.
void WriteFailure(int fd, int type, const char* file, int line, const std::string& message) {
  const std::int32_t head[2] = {type, line};
  WriteAll(fd, head, sizeof head);
  WriteString(fd, file ? file : "");
  WriteString(fd, message);
}

bool ReadAll(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool ReadString(int fd, std::string& s) {
  std::uint32_t size = 0;
  if (!ReadAll(fd, &size, sizeof size)) return false;
  s.resize(size);
  return ReadAll(fd, s.data(), size);
}

// Runs in the child: drops privileges, runs the body with its failures caught
// and sends them down `fd`; exits with 0 once all are sent.
[[noreturn]] void RunChild(int fd, const std::function<void()>& body) {
  using ::testing::TestPartResult;
  if (!DropToUnprivileged()) {
    WriteFailure(fd, TestPartResult::kFatalFailure, __FILE__, __LINE__,
                 std::string("cannot become the unprivileged user: ") + std::strerror(errno));
    _exit(0);
  }
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
    try {
      body();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "exception thrown: " << e.what();
    } catch (...) {
      ADD_FAILURE() << "unknown exception thrown";
    }
  }
  for (int i = 0; i < results.size(); ++i) {
    const TestPartResult& r = results.GetTestPartResult(i);
    WriteFailure(fd, r.type(), r.file_name(), r.line_number(), r.message());
  }
  std::fflush(nullptr);
  _exit(0);
}

// Reports a failure of the child as one of this test, of the same kind.
void Report(int type, const std::string& file, int line, const std::string& message) {
  using ::testing::TestPartResult;
  const char* f = file.empty() ? "unknown file" : file.c_str();
  switch (type) {
    case TestPartResult::kSuccess:
      break;
    case TestPartResult::kSkip:
      [&] { GTEST_SKIP() << message; }();
      break;
    case TestPartResult::kFatalFailure:
      [&] { GTEST_FAIL_AT(f, line) << message; }();
      break;
    default:
      ADD_FAILURE_AT(f, line) << message;
  }
}

}  // namespace

bool PermissionsHold() { return geteuid() != 0; }

void GiveToUnprivileged(const std::string& path) {
  if (PermissionsHold()) return;
  std::error_code ec;
  if (lchown(path.c_str(), kUid, kGid) != 0) ADD_FAILURE() << "chown " << path << ": " << std::strerror(errno);
  for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
    if (lchown(it->path().c_str(), kUid, kGid) != 0)
      ADD_FAILURE() << "chown " << it->path() << ": " << std::strerror(errno);
  if (ec) ADD_FAILURE() << path << ": " << ec.message();
}

bool DropToUnprivileged() {
  if (PermissionsHold()) return true;
  // Groups first: after setuid there is no right left to change them.
  return setgroups(0, nullptr) == 0 && setgid(kGid) == 0 && setuid(kUid) == 0 && geteuid() == kUid && getegid() == kGid;
}

void RunUnprivileged(const std::function<void()>& body) {
  if (PermissionsHold()) {
    body();
    return;
  }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0) << std::strerror(errno);
  std::fflush(nullptr);  // nothing buffered is written twice
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    FAIL() << "fork: " << std::strerror(errno);
  }
  if (pid == 0) {
    close(fds[0]);
    RunChild(fds[1], body);
  }
  close(fds[1]);
  std::int32_t head[2];
  std::string file, message;
  while (ReadAll(fds[0], head, sizeof head) && ReadString(fds[0], file) && ReadString(fds[0], message))
    Report(head[0], file, head[1], message);
  close(fds[0]);
  int st = 0;
  while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(st))
    ADD_FAILURE() << "the unprivileged part was killed by signal " << WTERMSIG(st);
  else if (WEXITSTATUS(st) != 0)
    ADD_FAILURE() << "the unprivileged part exited with status " << WEXITSTATUS(st);
}

}  // namespace zuvin::test

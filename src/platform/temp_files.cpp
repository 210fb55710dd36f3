#include "platform/temp_files.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zuvin {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// Enough for every converter thread (at most 256) with an output file and
// more; a temporary made when all are taken is only not registered.
constexpr std::size_t kSlots = 1024;

std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
// The registered paths, each a copy of its own; null where free. Read and
// written under g_lock only.
std::array<char*, kSlots> g_paths{};

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kSignals) sigaddset(&set, s);
  return set;
}

// Holds g_lock with the handled signals blocked on this thread.
class Locked {
 public:
  Locked() {
    const sigset_t set = HandledSignals();
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
    while (g_lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Locked() {
    g_lock.clear(std::memory_order_release);
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  sigset_t saved_;
};

extern "C" void RemoveAndEnd(int sig) {
  // Held for good: the program ends here.
  while (g_lock.test_and_set(std::memory_order_acquire)) {
  }
  for (char* path : g_paths)
    if (path) unlink(path);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
  // The signal is blocked while its handler runs: let it in.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  _exit(128 + sig);
}

}  // namespace

int MakeTemporary(std::string& templ, int flags) {
  // Allocated before the lock is taken: a handler may have stopped another
  // thread inside the allocator.
  auto copy = std::make_unique<char[]>(templ.size() + 1);
  int fd;
  {
    Locked lock;
    fd = mkostemp(templ.data(), flags);
    if (fd < 0) return -1;
    for (char*& slot : g_paths) {
      if (slot) continue;
      std::memcpy(copy.get(), templ.c_str(), templ.size() + 1);
      slot = copy.release();
      break;
    }
  }
  return fd;
}

void ForgetTemporary(const std::string& path) {
  std::unique_ptr<char[]> gone;
  {
    Locked lock;
    for (char*& slot : g_paths) {
      if (slot && path == slot) {
        gone.reset(slot);
        slot = nullptr;
        break;
      }
    }
  }
}

void RemoveTemporary(const std::string& path) {
  unlink(path.c_str());
  ForgetTemporary(path);
}

void RemoveTemporariesOnSignals() {
  for (int sig : kSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = RemoveAndEnd;
    // Another of these signals waits until the program has ended.
    sa.sa_mask = HandledSignals();
    sigaction(sig, &sa, nullptr);
  }
}

}  // namespace zuvin

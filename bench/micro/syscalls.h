// The read system calls a benchmark's loop makes, per iteration, as the
// kernel counts them for the whole process (syscr of /proc/self/io): shown
// as the counter reads/call. Made before the loop, by every thread; the
// first thread counts for all (the threads start and end their loops
// together).
#pragma once

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace zuvin::bench {

class ReadCalls {
 public:
  explicit ReadCalls(benchmark::State& state) : state_(state) {
    if (state_.thread_index() == 0) before_ = Now();
  }
  ~ReadCalls() {
    if (state_.thread_index() != 0 || before_ < 0) return;
    const long long after = Now();
    const double calls = static_cast<double>(state_.iterations()) * state_.threads();
    if (after >= 0 && calls > 0) state_.counters["reads/call"] = static_cast<double>(after - before_) / calls;
  }
  ReadCalls(const ReadCalls&) = delete;
  ReadCalls& operator=(const ReadCalls&) = delete;

 private:
  // The process's read calls so far; -1 where the kernel does not count them.
  static long long Now() {
    std::ifstream io("/proc/self/io");
    for (std::string key; io >> key;) {
      long long value = -1;
      io >> value;
      if (key == "syscr:") return value;
    }
    return -1;
  }

  benchmark::State& state_;
  long long before_ = -1;
};

}  // namespace zuvin::bench

// The file cache's Refresh, which every library call, every request of the
// desktop's form and every run of the filter's lines makes, on a data
// directory already watched: its time, and the read system calls it makes
// (as the kernel counts them for the process, /proc/self/io).
#include "tablestore/file_cache.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "syscalls.h"
#include "tablestore/snapshot.h"

namespace {

void BM_CacheRefresh(benchmark::State& state) {
  zuvin::FileCache& cache = zuvin::FileCache::Global();
  if (state.thread_index() == 0) {
    // A table read and a few looks at the disk, some time apart: the
    // watch is on from the second.
    for (int k = 0; k < 3; ++k) {
      cache.Refresh();
      zuvin::Snapshot::Current(ZUVIN_BENCH_DATA_DIR)->Table(zuvin::TableFile::kSpell);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  const zuvin::bench::ReadCalls reads(state);
  for (auto _ : state) {
    cache.Refresh();
    benchmark::DoNotOptimize(cache.generation());
  }
}

BENCHMARK(BM_CacheRefresh)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

// A fixed set of threads for work cut into parts: part j always runs on
// thread j, so that what a thread keeps for itself (its engine's caches)
// stays warm from one batch to the next.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zuvin {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::size_t size() const { return threads_.size(); }
  // Runs part(j) for every j below `parts` (at most size()), part j on
  // thread j, and returns when all have ended.
  void Run(std::size_t parts, const std::function<void(std::size_t)>& part);

 private:
  void Loop(std::size_t j);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(std::size_t)>* part_ = nullptr;
  std::size_t parts_ = 0, running_ = 0;
  unsigned long long batch_ = 0;
  bool stop_ = false;
};

}  // namespace zuvin

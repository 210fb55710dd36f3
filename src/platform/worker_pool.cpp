#include "platform/worker_pool.h"

namespace zuvin {

WorkerPool::WorkerPool(std::size_t threads) {
  for (std::size_t j = 0; j < threads; ++j) threads_.emplace_back([this, j] { Loop(j); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::Run(std::size_t parts, const std::function<void(std::size_t)>& part) {
  if (parts > threads_.size()) parts = threads_.size();
  if (parts == 0) return;
  std::unique_lock<std::mutex> lock(mutex_);
  part_ = &part;
  parts_ = parts;
  running_ = parts;
  ++batch_;
  start_.notify_all();
  done_.wait(lock, [this] { return running_ == 0; });
  part_ = nullptr;
}

void WorkerPool::Loop(std::size_t j) {
  unsigned long long seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    start_.wait(lock, [&] { return stop_ || batch_ != seen; });
    if (stop_) return;
    seen = batch_;
    if (j >= parts_) continue;
    const auto* part = part_;
    lock.unlock();
    (*part)(j);
    lock.lock();
    if (--running_ == 0) done_.notify_one();
  }
}

}  // namespace zuvin

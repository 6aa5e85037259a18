/*
 * Runs submitted jobs one after another on a worker thread and queues what they return until
 * deliver() runs it on its caller's thread. One mutex guards both queues, the wake function and
 * the busy and stopping flags. Jobs, results and the wake function are called with it released, so
 * they may call submit() or post() themselves.
 */
#include "recorder/session/background_runner.h"

#include <utility>

namespace ravelo {

BackgroundRunner::BackgroundRunner(std::function<void()> wake)
    : wake_(std::move(wake)), worker_(&BackgroundRunner::work, this) {}

BackgroundRunner::~BackgroundRunner() {
  std::deque<Queued> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    std::deque<Queued> kept;
    for (Queued& queued : jobs_) {
      (queued.at_exit == AtExit::run ? kept : dropped).push_back(std::move(queued));
    }
    jobs_ = std::move(kept);
  }
  changed_.notify_all();
  // A job still running posts its result and calls the wake function before the join returns, so
  // whatever that function uses must live until then.
  worker_.join();
  // Outside the lock: a dropped job may own a recording, which finishes its
  // file as it is destroyed.
  dropped.clear();
  results_.clear();
}

void BackgroundRunner::submit(Job job, AtExit at_exit) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Queued{std::move(job), at_exit});
  }
  changed_.notify_all();
}

void BackgroundRunner::post(Result result) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    results_.push_back(std::move(result));
    wake = wake_;
  }
  changed_.notify_all();
  if (wake) wake();
}

bool BackgroundRunner::deliver() {
  std::deque<Result> arrived;
  {
    std::lock_guard lock(mutex_);
    // Swapped out whole: a result posted while these run waits for the next deliver().
    arrived.swap(results_);
  }
  for (Result& result : arrived) {
    if (result) result();
  }
  if (!arrived.empty()) changed_.notify_all();
  return !arrived.empty();
}

bool BackgroundRunner::idle() const {
  std::lock_guard lock(mutex_);
  return jobs_.empty() && !busy_;
}

bool BackgroundRunner::wait_idle(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, limit,
                           [this] { return jobs_.empty() && !busy_; });
}

void BackgroundRunner::set_wake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void BackgroundRunner::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, nothing left to run
    Queued queued = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    Result result = queued.job();
    queued = {};  // what the job owned goes before the result is handed over
    // Posted while busy_ is still set, so once idle() is true the job's result has already been
    // queued for deliver().
    post(std::move(result));
    lock.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace ravelo

#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ravelo {

// One worker thread that runs slow jobs (FFmpeg probes, listings, starts,
// stops) in the order given, and the results they hand back, which run on
// the thread that calls deliver() (the frame update). Each result that
// arrives calls the wake function, so a sleeping frame loop can look.
class BackgroundRunner {
 public:
  using Result = std::move_only_function<void()>;
  using Job = std::move_only_function<Result()>;
  // Whether a job still queued when the runner goes away is run (the end of
  // a recording) or dropped (a listing, a start).
  enum class AtExit { run, drop };

  explicit BackgroundRunner(std::function<void()> wake = {});
  // Drops or runs the queued jobs as they ask, waits for the running one,
  // and destroys the undelivered results.
  ~BackgroundRunner();
  BackgroundRunner(const BackgroundRunner&) = delete;
  BackgroundRunner& operator=(const BackgroundRunner&) = delete;

  void submit(Job job, AtExit at_exit = AtExit::drop);
  // Hands a result to the delivering thread without a job (progress from
  // inside a job). Any thread.
  void post(Result result);
  // Runs the results that have arrived, in order; true when there were any.
  bool deliver();
  // No job queued or running; results may still wait for deliver() (tests,
  // benchmarks).
  bool idle() const;
  // Waits until idle() or the time has passed; true when idle.
  bool wait_idle(std::chrono::milliseconds limit) const;
  // The function results call; may be changed (or cleared) at any time.
  void set_wake(std::function<void()> wake);

 private:
  struct Queued {
    Job job;
    AtExit at_exit;
  };
  void work();

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Queued> jobs_;
  std::deque<Result> results_;
  std::function<void()> wake_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace ravelo

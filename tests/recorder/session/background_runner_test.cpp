#include "recorder/session/background_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace ravelo {
namespace {

using namespace std::chrono_literals;

TEST(BackgroundRunner, RunsJobsInOrderOffTheCallerAndTheirResultsOnDeliver) {
  std::atomic<int> wakes{0};
  BackgroundRunner runner([&wakes] { ++wakes; });
  const auto caller = std::this_thread::get_id();
  std::vector<int> order;          // written by results only, on this thread
  std::vector<bool> on_worker(3);  // written by the jobs
  for (int i = 0; i < 3; ++i) {
    runner.submit([&, i]() -> BackgroundRunner::Result {
      on_worker[static_cast<std::size_t>(i)] = std::this_thread::get_id() != caller;
      return [&order, i, caller] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        order.push_back(i);
      };
    });
  }
  ASSERT_TRUE(runner.wait_idle(30s));
  EXPECT_TRUE(order.empty()) << "a result ran before deliver";
  EXPECT_EQ(wakes.load(), 3);
  EXPECT_TRUE(runner.deliver());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(on_worker, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(runner.deliver()) << "each result runs once";
}

TEST(BackgroundRunner, PostedResultsArriveBetweenJobsResults) {
  BackgroundRunner runner;
  std::vector<std::string> seen;
  runner.submit([&runner, &seen]() -> BackgroundRunner::Result {
    runner.post([&seen] { seen.push_back("progress"); });
    return [&seen] { seen.push_back("done"); };
  });
  ASSERT_TRUE(runner.wait_idle(30s));
  runner.deliver();
  EXPECT_EQ(seen, (std::vector<std::string>{"progress", "done"}));
}

// Going away, the runner finishes the running job, runs the queued jobs that
// ask for it (the end of a recording) and drops the rest; the results it
// never delivered are destroyed, not run.
TEST(BackgroundRunner, AtExitRunsOnlyTheJobsThatAskForIt) {
  std::atomic<bool> started{false};
  std::atomic<bool> release{false};
  std::vector<std::string> ran;  // jobs run one after another on the worker
  auto result_runs = std::make_shared<std::atomic<int>>(0);
  std::thread releaser;
  {
    BackgroundRunner runner;
    runner.submit([&]() -> BackgroundRunner::Result {
      started = true;
      while (!release) std::this_thread::sleep_for(1ms);
      ran.push_back("running");
      return [result_runs] { ++*result_runs; };
    });
    runner.submit([&]() -> BackgroundRunner::Result {
      ran.push_back("dropped");
      return {};
    });
    runner.submit(
        [&]() -> BackgroundRunner::Result {
          ran.push_back("kept");
          return [result_runs] { ++*result_runs; };
        },
        BackgroundRunner::AtExit::run);
    while (!started) std::this_thread::sleep_for(1ms);
    // Released only once the runner is going away.
    releaser = std::thread([&] {
      std::this_thread::sleep_for(100ms);
      release = true;
    });
  }
  releaser.join();
  EXPECT_EQ(ran, (std::vector<std::string>{"running", "kept"}));
  EXPECT_EQ(result_runs->load(), 0);
}

}  // namespace
}  // namespace ravelo

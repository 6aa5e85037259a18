#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"
#include "ui_harness.h"

namespace ravelo::testing {

// A window's frames against the fake FFmpeg (recording by default), with
// the configuration and the output folder inside a temporary folder.
class UiTest : public ::testing::Test {
 protected:
  explicit UiTest(float width = 820, float height = 620);

  // For the rest of the test; the variables are restored in reverse order.
  // Waits for the background jobs first, which read the environment.
  void set(const std::string& name, const std::optional<std::string>& value);
  // Runs frames until no recording and no background job is left (true)
  // or `limit` has passed.
  bool frames_until_idle(std::chrono::milliseconds limit);
  // Waits for the background jobs and hands over their results without a
  // frame (which could start new jobs), until nothing runs and nothing is
  // left to hand over (true) or `limit` has passed.
  bool jobs_quiet(std::chrono::milliseconds limit);
  // Waits until the running recording has run `span` by the real clock:
  // at least that, however slowly the machine goes. False without one.
  bool recording_ran_for(std::chrono::milliseconds span);
  // The texts drawn in the last frame that start with `prefix`.
  std::vector<std::string> texts_starting(const std::string& prefix) const;

  class EnvStack {
   public:
    ~EnvStack() {
      while (!guards_.empty()) guards_.pop_back();
    }
    void push(const std::string& name, const std::optional<std::string>& value) {
      guards_.push_back(std::make_unique<EnvGuard>(name, value));
    }

   private:
    std::vector<std::unique_ptr<EnvGuard>> guards_;
  };

  TempDir dir_;
  EnvStack env_;
  UiHarness ui_;
};

bool starts_with(const std::string& text, const std::string& start);

}  // namespace ravelo::testing

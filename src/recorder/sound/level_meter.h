#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/error.h"

namespace ravelo {

// One running level helper FFmpeg (level_meter_arguments) and the thread
// that reads its output. Ends the process and joins the thread when
// destroyed. The readings are shared with that thread under a lock.
class LevelMeter {
 public:
  struct Reading {
    double db = 0;
    platform::MonoTime at;
  };

  static Result<LevelMeter> start(std::string_view program, const std::vector<std::string>& args);

  LevelMeter(LevelMeter&&) noexcept;
  LevelMeter& operator=(LevelMeter&&) noexcept;
  ~LevelMeter();

  // The newest level, nothing before the first one.
  std::optional<Reading> latest() const;
  // True once the helper has ended (its output closed); `last_line` then
  // usually says why.
  bool ended() const;
  std::string last_line() const;

 private:
  struct Impl;
  explicit LevelMeter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ravelo

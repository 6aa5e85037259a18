#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "recorder/ffmpeg/ffmpeg_stats.h"

namespace ravelo {

// How the recording keeps up, over the last seconds.
struct HealthFigures {
  double pictures_per_second = 0;  // distinct pictures: new frames that are not duplicates
  std::uint64_t dropped = 0;       // since the start
  std::uint64_t duplicated = 0;    // since the start
  std::optional<double> speed;     // output time per wall time, of the moment
  std::optional<double> bitrate_kbits;  // output growth of the moment, kbit/s
};

// Judges FFmpeg's statistics lines as they arrive. Pure: the caller passes
// the time (seconds on any steady clock) at which it saw each line and the
// time of each check. Falling behind means, continuously for `hold_seconds`:
// speed below 0.95, fewer than 90 % of the wanted pictures per second,
// drops rising, or no new line at all.
class RecordingHealth {
 public:
  static constexpr double window_seconds = 2.0;
  static constexpr double hold_seconds = 3.0;
  static constexpr double stall_seconds = 2.0;

  explicit RecordingHealth(std::uint32_t wanted_fps) : wanted_fps_(wanted_fps) {}

  // A line seen at `now`; a repeat of the last line is ignored.
  void add(double now, const FfmpegStats& stats);
  // Re-judges at `now` (lines that stop coming count as falling behind).
  void check(double now);

  // Nothing until two lines span a moment.
  std::optional<HealthFigures> figures() const { return figures_; }
  bool falling_behind() const { return falling_behind_; }
  std::uint32_t wanted_fps() const { return wanted_fps_; }

 private:
  struct Sample {
    double seen_at;
    FfmpegStats stats;
  };
  bool bad_now(double now) const;

  std::uint32_t wanted_fps_;
  std::deque<Sample> samples_;
  std::optional<HealthFigures> figures_;
  std::uint64_t window_drops_ = 0;
  std::optional<double> bad_since_;
  bool falling_behind_ = false;
};

}  // namespace ravelo

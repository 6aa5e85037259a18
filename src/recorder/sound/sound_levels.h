#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/ffmpeg/capture_backend.h"
#include "recorder/ffmpeg/level_lines.h"

// Sound levels of a source, measured by a small FFmpeg of its own, and the
// watch for a source that stays silent. Pure functions and values.
namespace ravelo {

// A helper FFmpeg that reads one source and prints its loudness ten times a
// second on its error output, writing no file.
std::vector<std::string> level_meter_arguments(const CaptureBackend& backend,
                                               std::string_view device);

// Below this a source counts as silent.
inline constexpr double silence_db = -60.0;
inline constexpr std::chrono::seconds silence_warning_after{10};

// 0 (silence) to 1 (full scale) for a meter bar over the range -60..0 dB.
float meter_fraction(double db);

// Tracks since when one source has given nothing above `silence_db`.
class SilenceWatch {
 public:
  using Time = std::chrono::steady_clock::time_point;

  // From `start` on, a source with no sound counts as silent.
  explicit SilenceWatch(Time start) : last_sound_(start) {}
  void observe(double db, Time at) {
    if (db > silence_db) last_sound_ = at;
  }
  // True once nothing louder than silence came for `silence_warning_after`.
  bool silent(Time now) const { return now - last_sound_ >= silence_warning_after; }

 private:
  Time last_sound_;
};

}  // namespace ravelo

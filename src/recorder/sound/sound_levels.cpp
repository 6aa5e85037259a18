/*
 * Builds the command line of a measuring FFmpeg and maps decibels to the length of a meter bar.
 */
#include "recorder/sound/sound_levels.h"

#include <algorithm>
#include <cmath>

namespace ravelo {

std::vector<std::string> level_meter_arguments(const CaptureBackend& backend,
                                               std::string_view device) {
  return {"-hide_banner", "-nostdin", "-nostats", "-loglevel", "info",
          "-f", backend.audio_format, "-i", backend.audio_device_prefix + std::string(device),
          "-af", level_filters(""),
          "-f", "null", "-"};
}

// Linear between the ends: -45 dB gives 15 / 60 = 0.25, and levels above 0 dB stay at 1.
float meter_fraction(double db) {
  if (!(db > silence_db)) return 0.0f;  // also NaN
  return static_cast<float>(std::clamp((db - silence_db) / -silence_db, 0.0, 1.0));
}

}  // namespace ravelo

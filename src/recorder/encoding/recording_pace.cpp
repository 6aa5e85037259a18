/*
 * Judges from FFmpeg's last statistics whether too many frames were repeats.
 */
#include "recorder/encoding/recording_pace.h"

#include "recorder/ffmpeg/ffmpeg_stats.h"

namespace ravelo {

bool recording_fell_behind(std::string_view ffmpeg_log) {
  const auto stats = latest_stats(ffmpeg_log);
  if (!stats || stats->frames == 0) return false;
  // Of 1800 frames, 36 repeats still pass and 37 do not.
  return stats->duplicated * 50 > stats->frames;
}

}  // namespace ravelo

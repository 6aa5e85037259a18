#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/ffmpeg/ffmpeg_capabilities.h"
#include "recorder/encoding/x264_presets.h"

namespace ravelo {

// What is known of the FFmpeg program that records: what it can do and
// which hardware encoders passed their trial on this machine.
struct EncoderSurveyResult {
  FfmpegCapabilities capabilities;
  std::vector<std::string> working_hardware;
  bool windows = false;
};

// How one recording captures and encodes its picture.
struct VideoPlan {
  std::string encoder = "libx264";  // FFmpeg's name
  std::string preset;               // x264's; empty: the level's own
  bool desktop_duplication = false;
  PresetChoice choice;              // what the measurement made of the level's preset
  // Beside the quality level: why another preset is used, or that even the
  // fastest cannot keep up (empty when the level's own preset is used).
  std::string note;
  // Offered when the rate is not kept: the highest that is (0: none).
  std::uint32_t lower_rate = 0;

  bool operator==(const VideoPlan&) const = default;
};

// The plan for a recording at `quality` and `fps` with the encoder setting
// `encoder_setting`; `speeds` are the preset measurements for this
// program, size and rate (nullptr, or not yet down to a preset that keeps
// up: a stand-in preset, see interim_preset).
VideoPlan plan_video(const EncoderSurveyResult& survey, std::string_view encoder_setting,
                     std::string_view quality, std::uint32_t fps, const PresetSpeeds* speeds);

// Whether a recording with `encoder` wants the measured presets at all.
bool needs_preset_measurement(std::string_view encoder);

}  // namespace ravelo

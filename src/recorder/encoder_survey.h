#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/process.h"
#include "recorder/ffmpeg_capabilities.h"
#include "recorder/x264_presets.h"

namespace ravelo {

// Runs one FFmpeg to its end; the caller decides how long it may take.
using FfmpegRun = std::function<Result<platform::CompletedProcess>(
    std::string_view program, std::span<const std::string> arguments)>;

// What this FFmpeg build is, for keying measurements: the first line of its
// "-version" output ("ffmpeg version 5.1.9-0+deb12u1 ..."). Empty when it
// does not run.
std::string ffmpeg_identity(std::string_view program, const FfmpegRun& run);

struct EncoderSurvey {
  FfmpegCapabilities capabilities;
  std::vector<std::string> working_hardware;  // passed the one-frame trial
};

// Lists encoders and filters, then tries each hardware H.264 encoder the
// platform may have. Failing runs only leave things out.
EncoderSurvey survey_encoders(std::string_view program, bool windows, const FfmpegRun& run);

// Measures the level's preset and then faster ones until one keeps up with
// margin (the ones after it would too). A run that fails or prints no speed
// counts as not keeping up.
PresetSpeeds measure_preset_speeds(std::string_view program, std::string_view slowest_allowed,
                                   std::string_view crf, std::uint32_t width,
                                   std::uint32_t height, std::uint32_t fps, const FfmpegRun& run);

}  // namespace ravelo

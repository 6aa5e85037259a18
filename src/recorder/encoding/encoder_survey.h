#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/run_to_completion.h"
#include "recorder/ffmpeg/ffmpeg_capabilities.h"
#include "recorder/encoding/x264_presets.h"

namespace ravelo {

// Runs one FFmpeg to its end; the caller decides how long it may take.
using FfmpegRunner = std::function<Result<platform::CompletedProcess>(
    std::string_view program, std::span<const std::string> arguments)>;

// Runs at low priority within `time_limit` (the bounds of the other
// queries otherwise): for the survey and the measurements, which must not
// slow down the window or a recording.
FfmpegRunner low_priority_ffmpeg_run(std::chrono::milliseconds time_limit,
                                     std::shared_ptr<const std::atomic<bool>> cancel = nullptr);
// The survey's bound: a trial or a list takes well under a second; a trial
// of a driver that hangs must not hold up a start for long.
constexpr std::chrono::milliseconds survey_run_limit{4000};

// What this FFmpeg build is, for keying measurements: the first line of its
// "-version" output ("ffmpeg version 5.1.9-0+deb12u1 ..."). Empty when it
// does not run.
std::string ffmpeg_identity(std::string_view program, const FfmpegRunner& run);

struct EncoderSurvey {
  FfmpegCapabilities capabilities;
  std::vector<std::string> working_hardware;  // passed the one-frame trial
};

// Lists encoders and filters, then tries each hardware H.264 encoder the
// platform may have. Failing runs only leave things out.
EncoderSurvey survey_encoders(std::string_view program, bool windows, const FfmpegRunner& run);
// The two halves: the lists alone, and the trials of what they name.
FfmpegCapabilities list_capabilities(std::string_view program, const FfmpegRunner& run);
std::vector<std::string> try_hardware_encoders(std::string_view program,
                                               const FfmpegCapabilities& capabilities,
                                               bool windows, const FfmpegRunner& run);

// Measures the level's preset and then faster ones until one keeps up with
// margin (the ones after it would too). A run that fails or prints no speed
// counts as not keeping up. Presets in `known` are not run again (another
// level measured them); the result holds them too.
PresetSpeeds measure_preset_speeds(std::string_view program, std::string_view slowest_allowed,
                                   std::string_view crf, std::uint32_t width,
                                   std::uint32_t height, std::uint32_t fps, const FfmpegRunner& run,
                                   const PresetSpeeds& known = {});
// Whether `speeds` hold what choose_preset needs for the level: each of its
// presets down to the first that keeps up.
bool preset_measurement_complete(std::string_view slowest_allowed, const PresetSpeeds& speeds);

}  // namespace ravelo

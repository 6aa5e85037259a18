/*
 * Asks an FFmpeg program what it is, what it lists, which hardware encoders run and how fast x264
 * presets are. Each question goes through the runner the caller passes in, so time limit, priority
 * and cancelling are decided there. The listed capabilities choose the encoders to try; measured
 * speeds feed the check for completeness. A failed run yields an empty or zero result rather than
 * an error.
 */
#include "recorder/encoding/encoder_survey.h"

#include "recorder/encoding/encoder_calibration.h"
#include "recorder/ffmpeg/ffmpeg_probe.h"
#include "recorder/ffmpeg/ffmpeg_query.h"
#include "recorder/encoding/video_encoder.h"

namespace ravelo {
namespace {

std::string first_line(std::string_view text) {
  // Without a newline, find gives npos and the whole text is the line.
  std::string_view line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

FfmpegRunner low_priority_ffmpeg_run(std::chrono::milliseconds time_limit,
                                     std::shared_ptr<const std::atomic<bool>> cancel) {
  // The limits carry only a raw pointer to the flag; the shared pointer captured by value keeps
  // the flag alive as long as the runner.
  return [time_limit, cancel](std::string_view program, std::span<const std::string> arguments) {
    platform::RunLimits limits = ffmpeg_query_limits();
    limits.time_limit = time_limit;
    limits.low_priority = true;
    limits.cancel = cancel.get();
    return run_ffmpeg_query(program, arguments, limits);
  };
}

std::string ffmpeg_identity(std::string_view program, const FfmpegRunner& run) {
  const auto version = run(program, probe_arguments());
  if (!version || version->exit_code != 0) return {};
  return first_line(version->out);
}

FfmpegCapabilities list_capabilities(std::string_view program, const FfmpegRunner& run) {
  FfmpegCapabilities capabilities;
  // The two lists are independent: if one run fails, its part stays empty and the other is still
  // filled.
  if (auto encoders = run(program, encoder_list_arguments()); encoders && encoders->exit_code == 0) {
    capabilities.video_encoders = parse_video_encoders(encoders->out);
  }
  if (auto filters = run(program, filter_list_arguments()); filters && filters->exit_code == 0) {
    capabilities.filters = parse_filters(filters->out);
  }
  return capabilities;
}

std::vector<std::string> try_hardware_encoders(std::string_view program,
                                               const FfmpegCapabilities& capabilities,
                                               bool windows, const FfmpegRunner& run) {
  std::vector<std::string> working;
  // The candidates' order is kept, and resolve_encoder relies on it when it takes the first
  // working one.
  for (const auto& encoder : hardware_encoders_to_try(capabilities, windows)) {
    const auto trial = run(program, trial_encode_arguments(encoder));
    if (trial && trial->exit_code == 0) working.push_back(encoder);
  }
  return working;
}

EncoderSurvey survey_encoders(std::string_view program, bool windows, const FfmpegRunner& run) {
  EncoderSurvey survey;
  survey.capabilities = list_capabilities(program, run);
  survey.working_hardware = try_hardware_encoders(program, survey.capabilities, windows, run);
  return survey;
}

PresetSpeeds measure_preset_speeds(std::string_view program, std::string_view slowest_allowed,
                                   std::string_view crf, std::uint32_t width,
                                   std::uint32_t height, std::uint32_t fps, const FfmpegRunner& run,
                                   const PresetSpeeds& known) {
  PresetSpeeds speeds = known;
  for (const auto& preset : presets_to_measure(slowest_allowed)) {
    double speed = 0;
    // A known speed is not measured again but can still end the loop, just like a fresh one.
    if (const auto found = known.find(preset); found != known.end()) {
      speed = found->second;
    } else {
      const auto result = run(program, calibration_arguments(preset, crf, width, height, fps));
      if (result && result->exit_code == 0) speed = parse_final_speed(result->err).value_or(0);
      // A failed run is stored as 0, so preset_measurement_complete sees the preset as tried and
      // does not ask for it again.
      speeds[preset] = speed;
    }
    if (speed >= realtime_margin) break;
  }
  return speeds;
}

// Walks the same order as measure_preset_speeds. For "veryfast" that is veryfast, superfast,
// ultrafast: if veryfast keeps up, the other two may be absent.
bool preset_measurement_complete(std::string_view slowest_allowed, const PresetSpeeds& speeds) {
  for (const auto& preset : presets_to_measure(slowest_allowed)) {
    const auto found = speeds.find(preset);
    if (found == speeds.end()) return false;
    if (found->second >= realtime_margin) return true;
  }
  // Every preset was measured and none keeps up, which is a complete answer too.
  return true;
}

}  // namespace ravelo

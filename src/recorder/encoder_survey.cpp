/*
 * Learns what an FFmpeg program is and can do by running it through the caller's `run`. Output
 * counts only after exit code 0, and a failure becomes an empty text, a missing item or a speed of
 * 0, not an error.
 */
#include "recorder/encoder_survey.h"

#include "recorder/encoder_calibration.h"
#include "recorder/ffmpeg_invocations.h"
#include "recorder/video_encoder.h"

namespace ravelo {
namespace {

std::string first_line(std::string_view text) {
  // Without a newline find gives npos, and substr then takes the whole text.
  std::string_view line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

}  // namespace

std::string ffmpeg_identity(std::string_view program, const FfmpegRun& run) {
  const auto version = run(program, probe_arguments());
  if (!version || version->exit_code != 0) return {};
  return first_line(version->out);
}

EncoderSurvey survey_encoders(std::string_view program, bool windows, const FfmpegRun& run) {
  EncoderSurvey survey;
  if (auto encoders = run(program, encoder_list_arguments()); encoders && encoders->exit_code == 0) {
    survey.capabilities.video_encoders = parse_video_encoders(encoders->out);
  }
  if (auto filters = run(program, filter_list_arguments()); filters && filters->exit_code == 0) {
    survey.capabilities.filters = parse_filters(filters->out);
  }
  // Must follow both listings, which fill the capabilities read here. A listed encoder is only
  // built into FFmpeg; the trial shows whether it runs on this machine.
  for (const auto& encoder : hardware_encoders_to_try(survey.capabilities, windows)) {
    const auto trial = run(program, trial_encode_arguments(encoder));
    if (trial && trial->exit_code == 0) survey.working_hardware.push_back(encoder);
  }
  return survey;
}

PresetSpeeds measure_preset_speeds(std::string_view program, std::string_view slowest_allowed,
                                   std::string_view crf, std::uint32_t width,
                                   std::uint32_t height, std::uint32_t fps, const FfmpegRun& run) {
  PresetSpeeds speeds;
  for (const auto& preset : presets_to_measure(slowest_allowed)) {
    const auto result = run(program, calibration_arguments(preset, crf, width, height, fps));
    double speed = 0;
    if (result && result->exit_code == 0) speed = parse_final_speed(result->err).value_or(0);
    // A failed run is stored as 0, so a preset that was tried can be told from one after the
    // break, which has no entry.
    speeds[preset] = speed;
    if (speed >= realtime_margin) break;
  }
  return speeds;
}

}  // namespace ravelo

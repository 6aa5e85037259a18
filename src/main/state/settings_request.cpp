/*
 * Turns the stored settings into the values a recording is started with. The smaller conversions,
 * for the program and for the sound, can be called alone, and the full request is built from the
 * same ones, so both ways give equal values. Nothing is kept between calls.
 */
#include "main/state/settings_request.h"

#include "platform/text.h"
#include "recorder/capture/capture_choice.h"
#include "recorder/encoding/frame_rates.h"

namespace ravelo {
namespace {

std::string trimmed(std::string_view text) { return std::string(text::trim_whitespace(text)); }

}  // namespace

std::string ffmpeg_program(const ClientConfig& config) { return trimmed(config.ffmpeg_path); }

SoundChoice sound_choice(const ClientConfig& config, const CaptureBackend& backend) {
  SoundChoice sound{.mode = sound_mode(config.sound),
                    .device = trimmed(config.audio_input),
                    .system_device = trimmed(config.system_audio_input),
                    .separate_tracks = config.separate_tracks};
  // Runs after the trimming, so a device of nothing but spaces counts as empty too and becomes
  // "default".
  if (sound.device.empty()) sound.device = "default";
  if (sound.system_device.empty()) sound.system_device = backend.system_sound_default;
  return sound;
}

// The window title and the region go through as they stand; only the program, the folder and the
// sound devices are trimmed.
RecordingRequest recording_request(const ClientConfig& config, const CaptureBackend& backend) {
  return RecordingRequest{
      .program = ffmpeg_program(config),
      .output_dir = trimmed(config.output_dir),
      .fps = recording_fps(config.fps),
      .quality = config.quality,
      .level = quality_settings(config.quality),
      .area = area_kind(config.capture_area),
      .monitor = config.capture_monitor,
      .region = config.capture_region,
      .window_title = config.capture_window,
      .draw_mouse = config.draw_mouse,
      .sound = sound_choice(config, backend),
  };
}

RecordingRequest recording_request(const ClientConfig& config) {
  return recording_request(config, current_capture_backend());
}

}  // namespace ravelo

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/client_config.h"
#include "recorder/ffmpeg/capture_backend.h"
#include "recorder/capture/capture_choice.h"
#include "recorder/encoding/video_plan.h"

namespace ravelo {

// One recording's FFmpeg run.
struct CaptureCommand {
  std::string program;                 // ffmpeg_path, trimmed
  std::vector<std::string> arguments;  // the output path is the last
  std::string output_path;

  bool operator==(const CaptureCommand&) const = default;
};

// x264 settings for a quality label; unknown labels count as "Mittel".
struct QualitySettings {
  std::string_view preset;
  std::string_view crf;

  bool operator==(const QualitySettings&) const = default;
};

// The frame rate a recording uses for a configured one: clamped to 15…120.
inline constexpr std::uint32_t min_fps = 15;
inline constexpr std::uint32_t max_fps = 120;
std::uint32_t recording_fps(std::uint32_t configured);
// The rates the window offers, ascending.
std::span<const std::uint32_t> offered_frame_rates();

// "ravelo-<seconds>.mp4"
std::string recording_file_name(std::uint64_t unix_seconds);

// Compares the label exactly: no trimming, no case folding.
QualitySettings quality_settings(std::string_view quality);

// Never fails; nothing is checked beyond trimming the texts. Without
// `inputs`, the whole desktop and the configuration's sound.
CaptureCommand capture_command(const ClientConfig& config, std::uint64_t unix_seconds);
CaptureCommand capture_command(const ClientConfig& config, std::uint64_t unix_seconds,
                               const CaptureBackend& backend);
// With the encoder, preset and grabber of `video` (the level's own preset
// and x264 without one).
CaptureCommand capture_command(const ClientConfig& config, std::uint64_t unix_seconds,
                               const CaptureBackend& backend, const VideoPlan& video);
// With the chosen area and sound of `inputs` as well.
CaptureCommand capture_command(const ClientConfig& config, std::uint64_t unix_seconds,
                               const CaptureBackend& backend, const CaptureInputs& inputs,
                               const VideoPlan& video = {});

}  // namespace ravelo

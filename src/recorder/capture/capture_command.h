#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/ffmpeg/capture_backend.h"
#include "recorder/capture/capture_choice.h"
#include "recorder/capture/recording_request.h"
#include "recorder/encoding/frame_rates.h"
#include "recorder/encoding/video_plan.h"

namespace ravelo {

// One recording's FFmpeg run.
struct CaptureCommand {
  std::string program;                 // the request's
  std::vector<std::string> arguments;  // the output path is the last
  std::string output_path;

  bool operator==(const CaptureCommand&) const = default;
};

// "ravelo-<seconds>.mp4"
std::string recording_file_name(std::uint64_t unix_seconds);

// Never fails; nothing is checked. Without `inputs`, the whole desktop and
// the request's sound.
CaptureCommand capture_command(const RecordingRequest& request, std::uint64_t unix_seconds);
CaptureCommand capture_command(const RecordingRequest& request, std::uint64_t unix_seconds,
                               const CaptureBackend& backend);
// With the encoder, preset and grabber of `video` (the level's own preset
// and x264 without one).
CaptureCommand capture_command(const RecordingRequest& request, std::uint64_t unix_seconds,
                               const CaptureBackend& backend, const VideoPlan& video);
// With the chosen area and sound of `inputs` as well.
CaptureCommand capture_command(const RecordingRequest& request, std::uint64_t unix_seconds,
                               const CaptureBackend& backend, const CaptureInputs& inputs,
                               const VideoPlan& video = {});

}  // namespace ravelo

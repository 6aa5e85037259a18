/*
 * Builds the FFmpeg program, arguments and output path of one recording without running anything.
 * Each shorter overload fills in one missing piece and calls the next: the current backend, then
 * an empty video plan, then inputs for the whole desktop. The longest one merges request, inputs
 * and plan into RecordingSettings, from which recording_arguments makes the command line.
 */
#include "recorder/capture/capture_command.h"

#include <algorithm>
#include <array>

#include "platform/fs.h"
#include "recorder/capture/recording_arguments.h"

namespace ravelo {

// Two recordings named within the same second get the same file name.
std::string recording_file_name(std::uint64_t unix_seconds) {
  return "ravelo-" + std::to_string(unix_seconds) + ".mp4";
}

CaptureCommand capture_command(const RecordingRequest& request, std::uint64_t unix_seconds) {
  return capture_command(request, unix_seconds, current_capture_backend());
}

CaptureCommand capture_command(const RecordingRequest& request, std::uint64_t unix_seconds,
                               const CaptureBackend& backend) {
  return capture_command(request, unix_seconds, backend, VideoPlan{});
}

CaptureCommand capture_command(const RecordingRequest& request, std::uint64_t unix_seconds,
                               const CaptureBackend& backend, const VideoPlan& video) {
  // Written out directly instead of through area_input_arguments, which can fail and needs the
  // desktop's bounds.
  const CaptureInputs desktop{
      .video = {"-draw_mouse", request.draw_mouse ? "1" : "0", "-i", backend.video_input},
      .sound = sound_arguments(backend, request.sound),
      .area = AreaKind::desktop,
      .draw_mouse = request.draw_mouse,
  };
  return capture_command(request, unix_seconds, backend, desktop, video);
}

CaptureCommand capture_command(const RecordingRequest& request, std::uint64_t unix_seconds,
                               const CaptureBackend& backend, const CaptureInputs& inputs,
                               const VideoPlan& video) {
  std::string output_path = platform::join_path(request.output_dir, recording_file_name(unix_seconds));
  const QualitySettings& quality = request.level;

  // The plan's preset wins over the level's, while the CRF is the level's in either case. A plan
  // with Desktop Duplication and a window area ends up with it off, so `video_input` is used.
  RecordingSettings settings{
      .fps = request.fps,
      .video_input = inputs.video,
      .sound = inputs.sound,
      .preset = video.preset.empty() ? std::string(quality.preset) : video.preset,
      .crf = std::string(quality.crf),
      .output_path = output_path,
      .encoder = video.encoder,
      // Desktop Duplication takes the primary monitor whole; a part of the
      // desktop or a window goes through the backend's own grabber.
      .desktop_duplication = video.desktop_duplication && inputs.area == AreaKind::desktop,
      .draw_mouse = inputs.draw_mouse,
  };
  return {
      .program = request.program,
      .arguments = recording_arguments(backend, settings),
      .output_path = std::move(output_path),
  };
}

}  // namespace ravelo

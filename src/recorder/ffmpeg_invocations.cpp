#include "recorder/ffmpeg_invocations.h"

namespace ravelo {

std::vector<std::string> probe_arguments() { return {"-version"}; }

std::vector<std::string> listing_arguments(DeviceListing listing) {
  switch (listing) {
    case DeviceListing::dshow:
      return {"-hide_banner", "-list_devices", "true", "-f", "dshow", "-i", "dummy"};
    case DeviceListing::pulse_sources:
      return {"-hide_banner", "-sources", "pulse"};
  }
  return {};
}

std::vector<std::string> recording_arguments(const CaptureBackend& backend,
                                             const RecordingSettings& settings) {
  return {
      "-hide_banner",
      "-y",
      "-f", backend.video_format,
      "-framerate", settings.framerate,
      "-draw_mouse", "1",
      "-i", backend.video_input,
      "-f", backend.audio_format,
      "-thread_queue_size", "512",
      "-i", backend.audio_device_prefix + settings.audio_device,
      "-map", "0:v:0",
      "-map", "1:a:0",
      "-c:v", "libx264",
      "-preset", settings.preset,
      "-crf", settings.crf,
      "-pix_fmt", "yuv420p",
      "-c:a", "aac",
      "-b:a", "160k",
      // The index goes to the front when FFmpeg finishes the file on "q".
      "-movflags", "+faststart",
      settings.output_path,
  };
}

}  // namespace ravelo

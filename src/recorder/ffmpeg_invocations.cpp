/*
 * Builds FFmpeg argument lists without the program name, one element per argument, so no shell
 * quoting is involved.
 */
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
  // FFmpeg applies options to the next file named, so the format and frame rate must stand
  // directly before the screen input, and the codec options after all inputs.
  std::vector<std::string> args{"-hide_banner", "-y", "-f", backend.video_format, "-framerate",
                                settings.framerate};
  const auto append = [&args](const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
  };
  append(settings.video_input);
  append(settings.sound.inputs);
  // Input 0 has to be the screen, so the sound inputs are appended after it. An explicit map also
  // turns off FFmpeg's automatic choice of streams.
  append({"-map", "0:v:0"});
  append(settings.sound.maps);
  append({"-c:v", "libx264", "-preset", settings.preset, "-crf", settings.crf, "-pix_fmt",
          "yuv420p"});
  append(settings.sound.codec);
  // The index goes to the front when FFmpeg finishes the file on "q".
  append({"-movflags", "+faststart", settings.output_path});
  return args;
}

}  // namespace ravelo

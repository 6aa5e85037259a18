/*
 * Builds the FFmpeg command that times one x264 preset, and reads the speed back from what that
 * run printed. The caller runs the command in between and passes its output to the parser. Nothing
 * is kept between calls.
 */
#include "recorder/encoding/encoder_calibration.h"

#include <charconv>

#include "recorder/encoding/video_encoder.h"

namespace ravelo {

std::vector<std::string> calibration_arguments(std::string_view preset, std::string_view crf,
                                               std::uint32_t width, std::uint32_t height,
                                               std::uint32_t fps) {
  // The loop holds fps / 2 + 1 frames, 31 at 60 fps; the + 1 keeps it from being empty at 1 fps.
  // It repeats without end, so only the trim stops the run.
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string rate = std::to_string(fps);
  // Half a second of pictures, looped: the noise changes every frame within
  // it, so the encoder finds nothing to reuse, while the source stays cheap.
  const std::string source = "testsrc2=s=" + size + ":r=" + rate +
                             ",noise=alls=30:allf=t+u,format=bgr0,loop=loop=-1:size=" +
                             std::to_string(fps / 2 + 1) +
                             ",trim=duration=" + std::to_string(calibration_seconds);
  return {
      "-hide_banner", "-nostdin", "-f", "lavfi", "-i", source,
      "-vf", cpu_conversion("yuv420p"),
      "-c:v", "libx264", "-preset", std::string(preset), "-crf", std::string(crf),
      "-f", "null", "-",
  };
}

std::optional<double> parse_final_speed(std::string_view ffmpeg_output) {
  constexpr std::string_view key = "speed=";
  // Searching from the back skips the progress figures printed before the closing one.
  const std::size_t at = ffmpeg_output.rfind(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = ffmpeg_output.substr(at + key.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // The number must be followed by "x": "1.23x" gives 1.23, while "N/A" or a figure cut off at the
  // end gives nothing. The end is compared before it is read.
  if (ec != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != 'x') {
    return std::nullopt;
  }
  return value;
}

}  // namespace ravelo

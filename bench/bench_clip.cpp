/*
 * Makes the MP4 files that the finishing benchmarks work on. A short clip is encoded once, then
 * repeated by stream copy to the wanted length, so a long recording costs little more than writing
 * its bytes. Both steps go through run_ffmpeg, which ends the program on failure, so a caller that
 * gets control back has its file.
 */
#include "bench_clip.h"

#include "bench_support.h"
#include "platform/fs.h"
#include "platform/run_to_completion.h"
#include "recorder/capture/recording_arguments.h"
#include "recorder/encoding/x264_presets.h"

namespace ravelo::bench {

// Tells two failures apart: FFmpeg could not be run, which carries the platform's error, and
// FFmpeg ran but exited non-zero, which carries its own error output.
void run_ffmpeg(const std::vector<std::string>& arguments, std::string_view what) {
  auto done = platform::run_to_completion("ffmpeg", arguments);
  if (!done) give_up(std::string(what) + ": " + done.error().full_text());
  if (done->exit_code != 0) give_up(std::string(what) + " failed:\n" + done->err);
}

std::string make_clip(const std::string& dir, std::string_view size, int seconds) {
  const std::string clip = platform::join_path(dir, "clip.mp4");
  const QualitySettings high = quality_settings("Hoch");
  RecordingSettings settings{.fps = 30, .video_input = {}, .sound = {},
                             .preset = std::string(high.preset), .crf = std::string(high.crf),
                             .output_path = clip};
  // Both lavfi sources are endless, so the -t after them, an output option, is what ends the clip.
  // The picture rate of 30 matches settings.fps.
  std::vector<std::string> encode = {
      "-hide_banner", "-y", "-f", "lavfi", "-i", "testsrc2=size=" + std::string(size) + ":rate=30",
      "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", std::to_string(seconds)};
  for (const auto& part : {video_output_arguments(settings), sound_output_arguments()}) {
    encode.insert(encode.end(), part.begin(), part.end());
  }
  encode.push_back(clip);
  run_ffmpeg(encode, "encoding the clip");
  return clip;
}

void make_recording(const std::string& clip, int clip_seconds, int seconds, const std::string& path) {
  // -stream_loop counts the extra plays after the first, and -t cuts the surplus. For 600 s from a
  // 10 s clip, 599 / 10 gives 59 extra plays, 600 s in all; for 24 s, 23 / 10 gives 2, so 30 s are
  // cut to 24.
  std::vector<std::string> repeat = {"-hide_banner", "-y", "-stream_loop",
                                     std::to_string((seconds - 1) / clip_seconds), "-i", clip,
                                     "-t", std::to_string(seconds), "-map", "0", "-c", "copy"};
  const auto container = container_arguments();
  repeat.insert(repeat.end(), container.begin(), container.end());
  repeat.push_back(path);
  run_ffmpeg(repeat, "repeating the clip");
}

}  // namespace ravelo::bench

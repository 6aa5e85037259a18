/*
 * Times finish_recording_file on a synthesised fragmented recording against a plain FFmpeg stream
 * copy. The recording is made once and set aside, and each round derives a new working file from
 * it. The last finished file is checked before a figure is printed, so a finish that reports
 * success but leaves an incomplete file gives no result.
 */
#include "finish_bench.h"

#include <string>
#include <vector>

#include "bench_clip.h"
#include "bench_support.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "recorder/capture/capture_command.h"
#include "recorder/capture/recording_arguments.h"
#include "recorder/finishing/stream_copy_arguments.h"
#include "recorder/finishing/finishing_copy.h"
#include "recorder/mp4/mp4_file.h"

namespace ravelo::bench {
namespace {

constexpr int finish_rounds = 4;
constexpr int clip_seconds = 10;
// 60 plays of the 10 s clip make 600 s.
constexpr int repeats = 60;  // 10 minutes

// A fragmented 10-minute recording made as Ravelo's FFmpeg would write it.
std::string make_recording(const std::string& dir) {
  const std::string clip = make_clip(dir, "1920x1080", clip_seconds);
  const std::string recording = platform::join_path(dir, "ravelo-1.mp4");
  // The qualification is needed: the one-argument make_recording here hides the four-argument one
  // of the enclosing namespace.
  bench::make_recording(clip, clip_seconds, clip_seconds * repeats, recording);
  return recording;
}

}  // namespace

void bench_finish(const std::string& work_dir) {
  const std::string dir = platform::join_path(work_dir, "finish");
  if (!platform::create_directories(dir)) give_up("cannot create " + dir);
  const std::string source = make_recording(dir);
  // The summary is read once, before the rounds, because its duration is handed to every finishing
  // run.
  auto summary = read_mp4_file(source);
  if (!summary || !summary->fragmented) give_up("the synthesised recording is not fragmented");
  const std::uint64_t bytes = platform::file_length(source).value_or(0);

  const std::string kept = platform::join_path(dir, "fragmented.mp4");
  const std::string work = platform::join_path(dir, "ravelo-2.mp4");
  const std::string plain = platform::join_path(dir, "plain.mp4");
  // Moves the recording to a name that no round writes to, so it stays the unchanged source of all
  // the working copies.
  if (!platform::replace_file(source, kept)) give_up("cannot keep the recording");
  std::vector<Millis> finishing, references;
  for (int round = 0; round < finish_rounds; ++round) {
    // The finishing copy replaces its input: each round gets a fresh copy
    // of the fragmented file (outside the timing), which both then read;
    // the order alternates so that neither always meets the other's
    // writes still going to the disk.
    run_ffmpeg({"-hide_banner", "-y", "-i", kept, "-map", "0", "-c", "copy", "-f", "mp4",
                "-movflags", "+frag_keyframe+empty_moov+default_base_moof", work},
               "copying the recording");
    // Both lambdas end the program from within the timing when they fail, so a sample is stored
    // only for a run that succeeded.
    auto finish = [&] {
      finishing.push_back(time_once([&] {
        auto done = finish_recording_file("ffmpeg", work, summary->duration_seconds, {});
        if (!done) give_up("finishing failed: " + done.error().full_text());
      }));
    };
    auto reference = [&] {
      references.push_back(time_once([&] {
        run_ffmpeg({"-hide_banner", "-y", "-i", work, "-map", "0", "-c", "copy", "-movflags",
                    "+faststart", plain},
                   "the plain copy");
      }));
    };
    // With four rounds each order comes up twice.
    if (round % 2 == 0) {
      reference();
      finish();
    } else {
      finish();
      reference();
    }
  }
  // The reference writes to its own file, so after the loop the working file is still the one
  // finished in the last round.
  auto finished = read_mp4_file(work);
  if (!finished || !finished->complete || !finished->index_at_front) give_up("the finished file is not whole");
  const Millis took = median(finishing), reference = median(references);
  // The ratio is finishing over plain copy: 3 s against 2 s prints as 1.5. The byte count is that
  // of the fragmented source, divided by 1024 because format_mib takes KiB.
  print_figure("Finishing 10 min at \"Hoch\"", took / reference, "plain ffmpeg -c copy",
               "finishing " + format_ms(took) + ", plain copy " + format_ms(reference) + ", " +
                   format_mib(bytes / 1024) + " file, medians of " + std::to_string(finish_rounds));
}

}  // namespace ravelo::bench

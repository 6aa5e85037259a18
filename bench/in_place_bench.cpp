/*
 * Times the in-place finish together with the checks before and after it, for recordings of four
 * lengths. All of them are repeated from one short clip and written to the same path, each
 * overwriting the last. Every round times two states of the file, just written and synced to the
 * drive; the printed ratio uses the synced one and the other appears only in the detail.
 */
#include "in_place_bench.h"

#include <string>
#include <vector>

#include "bench_clip.h"
#include "bench_support.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/writable_file.h"
#include "recorder/capture/capture_command.h"
#include "recorder/capture/recording_arguments.h"
#include "recorder/finishing/in_place_finish.h"
#include "recorder/mp4/mp4_file.h"

namespace ravelo::bench {
namespace {

constexpr int rounds = 3;
constexpr int in_place_clip_seconds = 10;
constexpr double target_ms = 300;

// Covers reading the file, finishing it and reading it again. It turns a fragmented file into a
// plain one, so it cannot run twice on the same recording: the first check would give up.
Millis stop_work(const std::string& path) {
  return time_once([&] {
    auto summary = read_mp4_file(path);
    if (!summary || !summary->fragmented) give_up("the recording is not fragmented");
    if (auto done = finish_in_place(path); !done) give_up("the in-place finish failed: " + done.error().full_text());
    auto finished = read_mp4_file(path);
    if (!finished || !finished->complete || finished->fragmented) give_up("the finished file is not whole");
  });
}

}  // namespace

void bench_in_place_finish(const std::string& work_dir) {
  const std::string dir = platform::join_path(work_dir, "in-place");
  if (!platform::create_directories(dir)) give_up("cannot create " + dir);
  const std::string clip = make_clip(dir, "640x360", in_place_clip_seconds);
  const std::string path = platform::join_path(dir, "ravelo-1.mp4");
  for (const int seconds : {24, 120, 600, 3600}) {
    std::vector<Millis> settled, fresh;
    std::uint64_t bytes = 0;
    for (int round = 0; round < rounds; ++round) {
      make_recording(clip, in_place_clip_seconds, seconds, path);
      // Taken before the finish, so the printed size is that of the fragmented recording.
      bytes = platform::file_length(path).value_or(0);
      fresh.push_back(stop_work(path));
      // The timed finish has just rewritten the file, so the second state needs a new fragmented
      // recording.
      make_recording(clip, in_place_clip_seconds, seconds, path);
      auto file = platform::WritableFile::open_existing(path);
      // Flushing here, outside the timing, leaves the finish's own sync with only its own writes
      // to wait for.
      if (!file || !file->sync()) give_up("cannot sync the recording");
      settled.push_back(stop_work(path));
    }
    const Millis took = median(settled);
    // Whole minutes from 60 s up: 24 gives "24 s", 120 gives "2 min" and 3600 gives "60 min".
    const std::string name = "In-place finish " + (seconds < 60 ? std::to_string(seconds) + " s"
                                                                 : std::to_string(seconds / 60) + " min");
    // 150 ms against the 300 ms target prints as 0.5; above 1 the target is missed.
    print_figure(name, took.count() / target_ms, "the 0.3 s target",
                 "settled " + format_ms(took) + ", just written " + format_ms(median(fresh)) + ", " +
                     format_mib(bytes / 1024) + " file, medians of " + std::to_string(rounds));
  }
  (void)platform::remove_file(path);
}

}  // namespace ravelo::bench

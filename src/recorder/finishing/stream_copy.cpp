/*
 * Runs an FFmpeg stream copy under supervision and manages the temporary file it writes to. A name
 * is claimed by creating the file, and its guard object deletes it unless released. The run is
 * polled until the child exits, while log growth and the target's file stamp serve as signs of
 * life and the log's tail feeds the percentage shown.
 */
#include "recorder/finishing/stream_copy.h"

#include "platform/clock.h"
#include "platform/file_stamp.h"
#include "platform/fs.h"
#include "platform/this_process.h"
#include "recorder/ffmpeg/ffmpeg_failure.h"
#include "recorder/ffmpeg/ffmpeg_run.h"
#include "recorder/finishing/finishing_copy.h"

namespace ravelo {
namespace {

constexpr int copy_check_interval_ms = 100;

struct CopyProgress {
  std::uint64_t log_bytes = 0;
  std::optional<platform::FileStamp> file;
  bool operator==(const CopyProgress&) const = default;
};

}  // namespace

TemporaryFile::~TemporaryFile() {
  if (!path_.empty()) (void)platform::remove_file(path_);
}

// The outer result is a real error and ends the search; a false inside it means the name is taken,
// so the next number is tried, up to 100.
Result<std::string> claim_temporary_file(const std::string& path) {
  const std::int64_t pid = platform::current_process_id();
  for (int n = 0; n < 100; ++n) {
    std::string candidate = finishing_temporary_path(path, pid, n);
    auto created = platform::create_new_file(candidate);
    if (!created) return fail(Error("Hilfsdatei kann nicht angelegt werden").caused_by(created.error()));
    if (*created) return candidate;
  }
  return fail(Error("Hilfsdatei kann nicht angelegt werden: alle Namen belegt"));
}

Status run_stream_copy(const StreamCopy& copy, const ProgressSink& progress) {
  // Every way out ends FFmpeg and waits for it (`run`).
  auto run = FfmpegRun::start(copy.program, copy.arguments, platform::Stdio::null);
  if (!run) return fail(std::move(run.error().error));
  const FfmpegLog& log = run->log();

  auto progress_now = [&] {
    CopyProgress p{log.total_appended(), std::nullopt};
    // A stamp that cannot be read leaves `file` empty, and the log alone then shows progress.
    if (auto stamp = platform::file_stamp(copy.target)) p.file = *stamp;
    return p;
  };
  // However it seems to progress, a copy gets a time in proportion to the
  // file (a cached copy runs at several hundred MB/s).
  const platform::MonoTime give_up_at =
      platform::mono_now() + std::chrono::seconds(30 + copy.input_bytes / (20 * 1024 * 1024));
  CopyProgress last = progress_now();
  platform::MonoTime last_change = platform::mono_now();
  std::optional<int> shown;
  int exit_code = 0;
  for (;;) {
    auto state = run->child().try_wait();
    if (!state) return fail(Error("FFmpeg lässt sich nicht abfragen").caused_by(state.error()));
    if (state->has_value()) {
      exit_code = **state;
      break;
    }
    platform::sleep_ms(copy_check_interval_ms);
    const CopyProgress now = progress_now();
    const platform::MonoTime at = platform::mono_now();
    if (!(now == last)) {
      last = now;
      last_change = at;
    }
    // The quiet limit restarts with every change, the total one does not: 2 GiB of input get 30 +
    // 102 = 132 s.
    if (at - last_change >= finishing_quiet_limit || at >= give_up_at) {
      return fail(Error("FFmpeg kam beim Abschließen nicht voran"));
    }
    const std::optional<int> percent = finishing_percent(log.tail(400), copy.duration_seconds);
    if (progress && percent && percent != shown) {
      shown = percent;
      progress("Wird gespeichert … " + std::to_string(*percent) + " %");
    }
  }
  // The child's last output may arrive after its exit, so the log gets up to half a second to
  // close before it is searched for a reason.
  log.wait_closed(std::chrono::milliseconds(500));
  if (exit_code != 0) {
    return fail(Error(explain_ffmpeg_failure(log.text()).sentence));
  }
  return {};
}

}  // namespace ravelo

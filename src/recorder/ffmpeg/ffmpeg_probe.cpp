/*
 * Decides whether a program is a working FFmpeg by running it with a version argument, and
 * remembers the programs that passed. A cached pass counts only while the program text still leads
 * to the same file with the same stamp. Failures are not remembered, so each later check runs the
 * program again.
 */
#include "recorder/ffmpeg/ffmpeg_probe.h"

#include "platform/program_search.h"
#include "recorder/ffmpeg/ffmpeg_query.h"

namespace ravelo {

std::vector<std::string> probe_arguments() { return {"-version"}; }

namespace {

constexpr const char* not_found_message =
    "FFmpeg wurde nicht gefunden. Unter Linux bitte ffmpeg installieren; unter Windows "
    "ffmpeg.exe in den PATH legen oder den Pfad eintragen.";

// The file behind a program text and its stamp now; nothing when there is none.
std::optional<std::pair<std::string, platform::FileStamp>> program_file(std::string_view program) {
  auto file = platform::find_program(program);
  if (!file) return std::nullopt;
  auto stamp = platform::file_stamp(*file);
  if (!stamp) return std::nullopt;
  return std::pair(std::move(*file), *stamp);
}

}  // namespace

Status check_ffmpeg(std::string_view program, const platform::RunLimits& limits) {
  const auto run = platform::run_to_completion(program, probe_arguments(), limits);
  // A timeout is told apart first, since a program that hangs was found and needs another message
  // than a missing one.
  if (run && run->timed_out) return fail(ffmpeg_not_responding(program));
  if (!run || run->exit_code != 0) return fail(Error(not_found_message));
  return {};
}

Status check_ffmpeg(std::string_view program) { return check_ffmpeg(program, ffmpeg_query_limits()); }

bool probe_ffmpeg(std::string_view program) { return check_ffmpeg(program).has_value(); }

ProbeCache::ProbeCache(Check check) : check_(std::move(check)) {}

Status ProbeCache::check(std::string_view program) {
  const auto file = program_file(program);
  if (file) {
    std::lock_guard lock(mutex_);
    const auto known = passed_.find(program);
    if (known != passed_.end() && known->second.file == file->first &&
        known->second.stamp == file->second) {
      return {};
    }
  }
  // Runs without the lock, so a slow program does not block other callers; two threads may
  // therefore check the same program at once.
  Status checked = check_(program);
  std::lock_guard lock(mutex_);
  if (checked && file) {
    // Stores the stamp taken before the run: if the file was replaced meanwhile, the next lookup
    // sees a different stamp and checks again.
    passed_.insert_or_assign(std::string(program), Known{file->first, file->second});
  } else {
    passed_.erase(std::string(program));
  }
  return checked;
}

void ProbeCache::forget(std::string_view program) {
  std::lock_guard lock(mutex_);
  if (const auto known = passed_.find(program); known != passed_.end()) passed_.erase(known);
}

ProbeCache& ffmpeg_probes() {
  static ProbeCache cache;
  return cache;
}

}  // namespace ravelo

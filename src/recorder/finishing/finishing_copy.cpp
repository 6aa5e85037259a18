/*
 * Turns a recording into its finished form by copying the streams into a temporary file, reading
 * the copy back and only then putting it in the recording's place. Each step returns early on
 * failure, before the original is touched. The percentage is worked out separately from the text
 * of FFmpeg's log.
 */
#include "recorder/finishing/finishing_copy.h"

#include <algorithm>
#include <charconv>

#include "platform/fs.h"
#include "recorder/finishing/stream_copy_arguments.h"
#include "recorder/mp4/mp4_file.h"
#include "recorder/finishing/stream_copy.h"

namespace ravelo {

std::optional<int> finishing_percent(std::string_view log, double duration_seconds) {
  constexpr std::string_view key = "out_time_us=";
  // The log gathers many progress lines, and the last one is the current position.
  const std::size_t at = log.rfind(key);
  if (at == std::string_view::npos || duration_seconds <= 0) return std::nullopt;
  const char* begin = log.data() + at + key.size();
  long long micros = 0;
  const auto [end, ec] = std::from_chars(begin, log.data() + log.size(), micros);
  if (ec != std::errc() || end == begin) return std::nullopt;
  // 15000000 microseconds of a 30 second recording give 0.5, so 50. The cast cuts off fractions,
  // so 100 appears only once the full duration is reached.
  const double share = static_cast<double>(micros) / (duration_seconds * 1e6);
  return static_cast<int>(std::clamp(share, 0.0, 1.0) * 100);
}

std::string finishing_temporary_path(const std::string& path, std::int64_t process_id, int n) {
  return path + ".saving-" + std::to_string(process_id) + "-" + std::to_string(n);
}

Status finish_recording_file(const std::string& program, const std::string& path,
                             double duration_seconds, const ProgressSink& progress) {
  auto claimed = claim_temporary_file(path);
  if (!claimed) return fail(std::move(claimed.error()));
  TemporaryFile temporary(std::move(*claimed));

  const StreamCopy run{
      .program = program,
      .arguments = finishing_arguments(path, temporary.path()),
      .target = temporary.path(),
      .input_bytes = platform::file_length(path).value_or(0),
      .duration_seconds = duration_seconds,
  };
  if (auto copied = run_stream_copy(run, progress); !copied) return copied;
  auto copy = read_mp4_file(temporary.path());
  // A copy that ran through is still read back, since the replacement below gives up the original.
  if (!copy || !copy->complete || !copy->index_at_front) {
    return fail(Error("die Kopie ist unvollständig"));
  }
  if (auto replaced = platform::replace_file(temporary.path(), path); !replaced) {
    return fail(Error("die Kopie kann die Aufnahme nicht ersetzen").caused_by(replaced.error()));
  }
  // The temporary file has become the recording by now, so the guard must let go of it.
  temporary.release();
  return {};
}

}  // namespace ravelo

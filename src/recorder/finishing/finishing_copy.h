#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"
#include "recorder/finishing/recording_outcome.h"
#include "recorder/finishing/stream_copy.h"

// After a stop, when the in-place finish (in_place_finish.h) cannot be
// done: the fragmented recording becomes an ordinary MP4 with its index at
// the front, by a stream copy into a temporary file beside it that then
// replaces it. The original stays as it is unless the copy is whole.
namespace ravelo {

// How far the copy is, from FFmpeg's last "out_time_us=" progress line and
// the recording's duration; nothing before the first line.
std::optional<int> finishing_percent(std::string_view log, double duration_seconds);

// The temporary file's name for attempt `n`: beside the recording, ending
// in neither ".mp4" nor a name Ravelo gives, unique per process.
std::string finishing_temporary_path(const std::string& path, std::int64_t process_id, int n);

// Copies and replaces; blocks; bounded as run_stream_copy is. Fails with a
// short German reason; the temporary file is gone afterwards either way.
Status finish_recording_file(const std::string& program, const std::string& path,
                             double duration_seconds, const ProgressSink& progress);

}  // namespace ravelo

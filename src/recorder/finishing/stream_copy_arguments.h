#pragma once

#include <string>
#include <vector>

// The stream copies that run after a recording: the finishing copy, the cut
// of a piece and the join of the pieces.
namespace ravelo {

// The finishing copy after a stop: the fragmented recording `source` into
// an ordinary MP4 with its index at the front, at `target` (created
// beforehand, so "-y"). Progress lines ("out_time_us=…") go to the error
// output together with FFmpeg's messages.
std::vector<std::string> finishing_arguments(const std::string& source, const std::string& target);

// A piece of a paused recording cut at `seconds` (each track on its own, so
// no sound before the cut is lost), by a stream copy into `target`.
std::vector<std::string> piece_cut_arguments(const std::string& source, double seconds,
                                             const std::string& target);

// The pieces named in the concat list `list` joined by a stream copy into an
// ordinary MP4 at `target` (created beforehand), with progress lines as
// for the finishing copy.
std::vector<std::string> join_arguments(const std::string& list, const std::string& target);

}  // namespace ravelo

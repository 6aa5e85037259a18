#pragma once

#include <string>

// The files of a paused recording. The first piece is written under the
// recording's own name; the later ones beside it under names that are no
// "ravelo-<seconds>.mp4", so neither a new recording nor the list of recent
// recordings ever takes them for one.
namespace ravelo {

// "…/ravelo-1700000000.mp4", 2 → "…/ravelo-1700000000.part2.mp4"; a name
// without ".mp4" gets ".partN.mp4" appended.
std::string piece_path(const std::string& recording_path, int number);

// A piece cut to the end of its shorter track before the join.
std::string trimmed_piece_path(const std::string& piece_path);

// The concat demuxer's list of the pieces.
std::string join_list_path(const std::string& recording_path);

}  // namespace ravelo

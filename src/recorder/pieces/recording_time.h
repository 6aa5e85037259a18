#pragma once

#include <optional>
#include <span>

#include "platform/clock.h"
#include "recorder/mp4/mp4_reader.h"

// Time accounting of a recording made of pieces: the paused time between
// them never counts.
namespace ravelo {

// The seconds of the finished pieces, plus the running piece's since its
// start (nothing while paused); a start in the future counts as none.
double elapsed_recording_seconds(std::span<const double> finished_pieces,
                                 std::optional<platform::MonoTime> running_since,
                                 platform::MonoTime now);

// When a running piece's counted time begins: at FFmpeg's first frame,
// taken as half a second before its first statistics line (FFmpeg prints
// one each half second, the first half a second after its first frames,
// measured). Nothing before that line: opening the inputs may take FFmpeg
// seconds on a loaded machine, and none of that time is recorded.
std::optional<platform::MonoTime> counting_since(platform::MonoTime started,
                                                 std::optional<platform::MonoTime> first_statistics);

// A piece's seconds from FFmpeg's first frame to its asked pause, from its
// file: the picture runs to the "q", sent `overrun` seconds after the ask.
// Never more than the `ran` seconds from its start to the ask: a file that
// claims more is broken.
double kept_piece_seconds(const Mp4Summary& piece, double overrun, double ran);

// Where a piece is cut before the join: the end of its shorter track. The
// join lays each piece after the previous one's longest track, and a
// player plays the sound without gaps, so a sound track that ends early
// would shift every later piece's sound early by the difference (0.5-0.7 s
// after a stop, measured). Nothing for a piece without two tracks.
std::optional<double> piece_cut_seconds(const Mp4Summary& piece);

// Whether the joined file's length matches its pieces' (each cut as above):
// within 0.2 s plus a frame's worth per joint.
bool joined_length_matches(double joined_seconds, std::span<const double> piece_seconds);

}  // namespace ravelo

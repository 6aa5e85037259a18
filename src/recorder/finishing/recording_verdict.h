#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recorder/mp4/mp4_reader.h"
#include "recorder/finishing/recording_outcome.h"

// What a recording's end tells the user, decided from what was found: the
// file, FFmpeg's exit and output, and how the recording ended. Pure, so
// every case has its table row.
namespace ravelo {

enum class RecordingEnd {
  stopped,    // the user stopped it
  by_itself,  // FFmpeg ended without being asked
  low_disk,   // stopped because the drive was nearly full
};

struct RecordingFacts {
  std::string path;
  RecordingEnd end = RecordingEnd::stopped;
  double recorded_seconds = 0;  // from the start to the stop (or the end)
  bool file_exists = false;
  std::optional<Mp4Summary> file;  // nothing: not an MP4 (or unreadable)
  bool sound_expected = true;
  bool killed = false;             // FFmpeg did not exit in time and was ended
  std::optional<int> exit_code;    // when it exited by itself
  std::string ffmpeg_log;
  std::optional<std::uint64_t> free_bytes;   // for a stop on a full drive
  std::optional<std::string> finishing_failure;  // why the file stayed fragmented
  std::vector<std::string> lost_pieces;  // of a paused recording: pieces that do not open
  // A paused recording: its pieces and the time the window counted for them.
  std::size_t pieces = 1;
  std::optional<double> counted_seconds;
};

// A file holds a recording worth keeping when it has a picture track with
// at least one frame's worth of time in it.
bool holds_picture(const Mp4Summary& file);

// How much shorter than the recorded time a file may be and still count as
// the whole recording: FFmpeg needs a moment to open its inputs.
double allowed_shortfall_seconds(double recorded_seconds);
// The same against the time the window counted for a paused recording's
// pieces, each from FFmpeg's first frame to its pause.
double allowed_counted_shortfall_seconds(std::size_t pieces);

// One sentence naming pieces that do not open (at least one).
std::string lost_pieces_text(const std::vector<std::string>& paths);

RecordingOutcome judge_recording(const RecordingFacts& facts);

}  // namespace ravelo

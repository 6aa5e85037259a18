#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recorder/capture/capture_command.h"
#include "recorder/finishing/recording_verdict.h"
#include "recorder/session/session.h"

// A recording that has been paused is a list of pieces, each one FFmpeg
// run with the same command but for its output file. A pause ends the
// running piece as a stop does (without the finishing copy); a resume
// starts the next; the end joins them into the recording's one file.
namespace ravelo {

struct FinishedPiece {
  std::string path;
  double recorded_seconds = 0;  // as the check of a file counts it
  double shown_seconds = 0;     // from FFmpeg's first frame to the asked pause, as the window counts
  bool killed = false;          // FFmpeg did not end in time after "q"
  std::optional<double> end_seconds;  // where in its file the pause was asked; the join cuts there
};

// How long a piece's FFmpeg runs on after the asked pause: "q" drops the
// sound FFmpeg still holds (0.5-0.7 s measured), so the sound reaches the
// asked moment only when the "q" comes later.
inline constexpr std::chrono::milliseconds piece_run_on{1000};

struct RecordingPieces {
  CaptureCommand first;  // the first piece's command; its output is the recording's file
  std::string output_dir;
  DiskLimits limits;
  std::vector<FinishedPiece> finished;  // those that hold a picture
  int started = 1;                      // pieces started so far

  std::vector<double> shown_seconds() const;
};

RecordingPieces pieces_of(const RecordingSession& first);

// The next piece's command: the first one's, writing to the next piece file.
CaptureCommand next_piece_command(const RecordingPieces& pieces);

// Ends the running piece: FFmpeg runs on for `piece_run_on` unless it ends
// by itself, then "q" (bounded as a stop); a last fragment that was cut is
// mended (see playable_piece). A piece without a picture is dropped: nothing, and its file removed unless it is the
// recording's own (which keeps its name taken).
std::optional<FinishedPiece> end_piece(RecordingSession& session, const std::string& recording_path);

// Takes the piece's file (it must not exist yet) and starts FFmpeg for it.
Result<RecordingSession> begin_piece(const CaptureCommand& command, const std::string& output_dir,
                                     const DiskLimits& limits,
                                     const ThreadStarter& start_thread = start_detached_thread);

// The end of a paused recording: the running piece, if there is one, ends
// as `end` says, then the pieces that open (cut back to their last whole
// fragment where needed) are joined and the file is judged; those that do
// not are named as lost. When the join fails, the pieces stay and the
// status names them.
RecordingOutcome end_paused_recording(RecordingPieces pieces, std::optional<RecordingSession> running,
                                      RecordingEnd end, std::optional<std::uint64_t> free_bytes,
                                      const ProgressSink& progress = {});

}  // namespace ravelo

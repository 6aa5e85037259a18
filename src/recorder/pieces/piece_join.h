#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "recorder/mp4/mp4_reader.h"
#include "recorder/session/session.h"

// The pieces of a paused recording become its one file: each piece cut at
// its asked pause, each but the last also to its shorter track (so that no
// joint shifts the sound), then
// all joined by a stream copy into a temporary file beside the recording,
// which replaces the recording only when it checks out (complete, index at
// the front, picture and sound, the pieces' length). Only then are the
// other pieces removed; on a failure every piece stays as it was.
namespace ravelo {

struct PieceToJoin {
  std::string path;
  std::optional<double> end_seconds;  // where it is cut at the latest (its asked pause)
};

struct JoinedRecording {
  Mp4Summary file;
  double cut_away_seconds = 0;  // the picture past the sound's end, left out at the joints
};

// `pieces` in order; the recording's own file (`target`) may be the first.
Result<JoinedRecording> join_pieces(const std::string& program, const std::vector<PieceToJoin>& pieces,
                                    const std::string& target, const ProgressSink& progress);

}  // namespace ravelo

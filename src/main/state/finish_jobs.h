#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "main/state/app_state.h"

// The ends of a recording as background jobs, shared by the stop and the
// watch over a running recording.
namespace ravelo {

// What an ended recording tells the state.
void take_outcome(AppState& state, RecordingOutcome outcome);

// Moves the session out of the state into a job; the state shows
// "finishing" until the outcome is back.
void finish_in_background(AppState& state, std::function<RecordingOutcome(RecordingSession)> finish);

// The end of a paused recording: the running piece, if any, and the pieces
// leave the state for a job that joins them.
void finish_pieces_in_background(AppState& state, RecordingEnd end, std::optional<std::uint64_t> free_bytes,
                                 ProgressSink progress);

}  // namespace ravelo

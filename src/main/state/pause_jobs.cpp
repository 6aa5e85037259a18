#include <utility>

#include "main/state/background_actions.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "recorder/pieces/recording_time.h"

// Pause and resume: a pause ends the running piece as a stop does, a
// resume starts the next one with the first piece's command.
namespace ravelo {
namespace {

using AtExit = BackgroundRunner::AtExit;

void request_pause(AppState& state) {
  if (!state.recording || state.finishing || state.pausing || state.resuming) return;
  if (!state.pieces) state.pieces = pieces_of(*state.recording);
  // The window shows it until the piece's own count is in (FFmpeg runs on
  // a little after the asked pause).
  state.pausing_seconds = elapsed_recording_seconds(
      {}, counting_since(state.recording->started_at(), state.recording->log().first_progress_at()),
      platform::mono_now());
  RecordingSession session = std::move(*state.recording);
  state.recording.reset();
  state.pausing = true;
  state.status_details.clear();
  // Run at exit too: the piece's FFmpeg is ended the normal way and its
  // file stays playable beside the others.
  state.runner->submit(
      [&state, session = std::move(session),
       recording_path = state.pieces->first.output_path]() mutable -> BackgroundRunner::Result {
        std::optional<FinishedPiece> piece = end_piece(session, recording_path);
        return [&state, piece = std::move(piece)]() mutable {
          state.pausing = false;
          if (piece && state.pieces) state.pieces->finished.push_back(std::move(*piece));
          state.status = "Pausiert: " + text::path_to_text(state.pieces->first.output_path);
        };
      },
      AtExit::run);
}

void request_resume(AppState& state) {
  if (!is_paused(state) || state.finishing) return;
  CaptureCommand command = next_piece_command(*state.pieces);
  ++state.pieces->started;
  state.resuming = true;
  state.status_details.clear();
  state.runner->submit([&state, command = std::move(command), dir = state.pieces->output_dir,
                        limits = state.pieces->limits]() -> BackgroundRunner::Result {
    auto session = begin_piece(command, dir, limits);
    return [&state, session = std::move(session)]() mutable {
      state.resuming = false;
      if (!session) {
        state.status = "Aufnahme konnte nicht fortgesetzt werden: " + session.error().full_text();
        return;
      }
      state.recording.emplace(std::move(*session));
      state.status = "Aufnahme läuft: " + text::path_to_text(state.pieces->first.output_path);
    };
  });
}

}  // namespace

void toggle_pause(AppState& state) {
  if (state.recording) {
    request_pause(state);
  } else {
    request_resume(state);
  }
}

}  // namespace ravelo

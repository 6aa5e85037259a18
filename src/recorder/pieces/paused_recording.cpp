/*
 * Carries a recording through pauses: a running session becomes a RecordingPieces, end_piece
 * closes the running piece, next_piece_command and begin_piece start another, and
 * end_paused_recording joins what is there and has it judged. These functions do not update the
 * caller's list: after a pause the caller has to add the returned piece to `finished`, and after a
 * start raise `started`. Pieces stay on disk until a join has succeeded, apart from those without
 * a picture.
 */
#include "recorder/pieces/paused_recording.h"

#include <algorithm>

#include "platform/fs.h"
#include "platform/text.h"
#include "recorder/mp4/mp4_file.h"
#include "recorder/pieces/piece_join.h"
#include "recorder/pieces/piece_names.h"
#include "recorder/pieces/piece_repair.h"
#include "recorder/pieces/recording_time.h"
#include "recorder/sound/sound_arguments.h"

namespace ravelo {
namespace {

std::string piece_list_text(const std::vector<FinishedPiece>& pieces) {
  std::string text;
  for (const FinishedPiece& piece : pieces) {
    if (!text.empty()) text += ", ";
    text += text::path_to_text(piece.path);
  }
  return text;
}

}  // namespace

std::vector<double> RecordingPieces::shown_seconds() const {
  std::vector<double> seconds;
  for (const FinishedPiece& piece : finished) seconds.push_back(piece.shown_seconds);
  return seconds;
}

// The count starts at 1 because the session handed in is already the first piece.
RecordingPieces pieces_of(const RecordingSession& first) {
  return RecordingPieces{
      .first = {first.program(), first.arguments(), first.output_path()},
      .output_dir = first.output_dir(),
      .limits = first.limits(),
      .finished = {},
      .started = 1,
  };
}

CaptureCommand next_piece_command(const RecordingPieces& pieces) {
  CaptureCommand command = pieces.first;
  // With one piece started this names piece 2. The count is not raised here, so asking twice
  // without raising it gives the same name.
  command.output_path = piece_path(pieces.first.output_path, pieces.started + 1);
  // The output file has to be the last argument of the first command; only that one is exchanged.
  if (!command.arguments.empty()) command.arguments.back() = command.output_path;
  return command;
}

std::optional<FinishedPiece> end_piece(RecordingSession& session, const std::string& recording_path) {
  // Taken before the wait, because the run-on and the place of the cut are both measured from this
  // moment.
  const platform::MonoTime asked = platform::mono_now();
  while (!session.has_ended() && platform::mono_now() < asked + piece_run_on) platform::sleep_ms(20);
  (void)session.finish();
  // How far FFmpeg ran past the asked moment: asked at 100.0 s and ended at 101.2 s gives 1.2.
  // Without a known end the present time stands in.
  const double overrun =
      std::chrono::duration<double>(session.ended_at().value_or(platform::mono_now()) - asked).count();
  const std::string path = session.output_path();
  // Mended at once where a full disk cut its last fragment; one that holds
  // a picture but does not open stays, for the end to name it.
  std::optional<Mp4Summary> file = playable_piece(path);
  // Not playable is not yet lost: a file that can be read and holds a picture is still returned as
  // a piece.
  if (!file) {
    auto read = read_mp4_file(path);
    if (!read || !holds_picture(*read)) {
      if (path != recording_path) (void)platform::remove_file(path);
      return std::nullopt;
    }
    file = std::move(*read);
  }
  // The window counted from FFmpeg's first frame (about); the file knows it.
  const double ran = std::chrono::duration<double>(asked - session.started_at()).count();
  // The result serves twice, as the time shown for the piece and as the place where the join cuts
  // it.
  const double kept = kept_piece_seconds(*file, overrun, ran);
  return FinishedPiece{
      .path = path,
      .recorded_seconds = recorded_seconds(session),
      .shown_seconds = kept,
      .killed = session.was_killed(),
      // A picture that ended before the run-on began tells no asked moment:
      // a cut at nothing would lose the piece.
      .end_seconds = kept > 0 ? std::optional<double>(kept) : std::nullopt,
  };
}

Result<RecordingSession> begin_piece(const CaptureCommand& command, const std::string& output_dir,
                                     const DiskLimits& limits, const ThreadStarter& start_thread) {
  // Creating the file first claims its name before FFmpeg starts. This can fail with an error,
  // which is passed on as the cause, or with a plain false, which has no cause to add.
  auto created = platform::create_new_file(command.output_path);
  if (!created || !*created) {
    Error error("Die Datei für das nächste Stück kann nicht angelegt werden: " +
                text::path_to_text(command.output_path));
    if (!created) error = std::move(error).caused_by(created.error());
    return fail(std::move(error));
  }
  return spawn_recording(command, output_dir, limits, start_thread);
}

RecordingOutcome end_paused_recording(RecordingPieces pieces, std::optional<RecordingSession> running,
                                      RecordingEnd end, std::optional<std::uint64_t> free_bytes,
                                      const ProgressSink& progress) {
  const std::string& path = pieces.first.output_path;
  RecordingFacts facts;
  facts.path = path;
  facts.end = end;
  facts.free_bytes = free_bytes;
  facts.sound_expected = records_sound(pieces.first.arguments);
  std::string log;  // the last piece's, behind a failure
  if (running) {
    if (progress) progress("Aufnahme wird beendet …");
    std::optional<FinishedPiece> piece = end_piece(*running, path);
    // Asked only after end_piece, which finishes the session. They are kept even when the piece
    // itself is dropped, so a failure can still be explained.
    facts.exit_code = running->exit_code();
    facts.ffmpeg_log = running->log_tail();
    log = running->log().text();
    if (piece) pieces.finished.push_back(std::move(*piece));
  }
  facts.pieces = pieces.finished.size();
  // Set to a value first, because the loop adds through it.
  facts.counted_seconds = 0.0;
  for (const FinishedPiece& piece : pieces.finished) {
    facts.recorded_seconds += piece.recorded_seconds;
    *facts.counted_seconds += piece.shown_seconds;
    // One killed piece marks the whole recording.
    facts.killed = facts.killed || piece.killed;
  }
  if (pieces.finished.empty()) {
    // Paused and stopped before any picture: nothing is kept.
    (void)platform::remove_file(path);
    facts.file_exists = true;
    RecordingOutcome outcome = judge_recording(facts);
    outcome.log = std::move(log);
    return outcome;
  }

  // Only what opens is joined, or named as playing by itself.
  std::vector<FinishedPiece> playable;
  // end_piece also returns pieces that hold a picture but do not open; they are sorted out here,
  // since a single unreadable one would fail the whole join.
  for (const FinishedPiece& piece : pieces.finished) {
    if (playable_piece(piece.path)) {
      playable.push_back(piece);
    } else {
      facts.lost_pieces.push_back(piece.path);
    }
  }
  // No path is given in this outcome, and the files are left where they are.
  if (playable.empty()) {
    RecordingOutcome outcome{"Aufnahme fehlgeschlagen: " + lost_pieces_text(facts.lost_pieces), std::nullopt};
    outcome.log = std::move(log);
    return outcome;
  }
  std::vector<PieceToJoin> to_join;
  for (const FinishedPiece& piece : playable) to_join.push_back({piece.path, piece.end_seconds});
  auto joined = join_pieces(pieces.first.program, to_join, path, progress);
  if (!joined) {
    std::string why = joined.error().full_text();
    // The sentence goes on with its own full stop, which would otherwise be doubled.
    if (why.ends_with('.')) why.pop_back();
    std::string status = "Aufnahme in Stücken gespeichert (jedes spielt für sich), weil das Zusammenfügen "
                         "fehlschlug: ";
    status += why;
    status += ". Die Stücke: ";
    status += piece_list_text(playable);
    status += '.';
    if (!facts.lost_pieces.empty()) {
      status += ' ';
      status += lost_pieces_text(facts.lost_pieces);
    }
    // Only one path fits into the outcome, so it is the first piece that plays; the status lists
    // them all.
    return {status, playable.front().path};
  }
  facts.file_exists = true;
  facts.file = joined->file;
  // What the cuts left out was recorded, but on purpose not kept.
  facts.recorded_seconds -= joined->cut_away_seconds;
  RecordingOutcome outcome = judge_recording(facts);
  // The status wording decides whether the log goes along, so this text has to stay in step with
  // the one judge_recording writes for a saved file.
  if (!outcome.status.starts_with("Aufnahme gespeichert")) outcome.log = std::move(log);
  return outcome;
}

}  // namespace ravelo

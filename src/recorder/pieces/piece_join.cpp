/*
 * Joins the pieces of a recording into its one file by stream copy. prepare_inputs checks each
 * piece and makes shortened copies where needed; join_pieces lists the results, copies them into a
 * temporary file, checks that file and only then puts it in the target's place. The target may be
 * one of the pieces itself, so it must stay untouched until the checks are passed. A failure
 * before the replacement leaves the pieces as they were.
 */
#include "recorder/pieces/piece_join.h"

#include <algorithm>
#include <memory>

#include "platform/fs.h"
#include "platform/text.h"
#include "recorder/pieces/concat_list.h"
#include "recorder/finishing/stream_copy_arguments.h"
#include "recorder/mp4/mp4_file.h"
#include "recorder/pieces/piece_names.h"
#include "recorder/pieces/recording_time.h"
#include "recorder/finishing/recording_verdict.h"
#include "recorder/finishing/stream_copy.h"

namespace ravelo {
namespace {

bool has_track(const Mp4Summary& file, std::string_view handler) {
  return std::ranges::any_of(file.tracks, [&](const Mp4Track& t) { return t.handler == handler; });
}

// What goes into the join: the pieces, those but the last cut; the cuts are
// removed when the join is over.
struct JoinInputs {
  // `paths` and `seconds` run in step: the same index means the same input.
  std::vector<std::string> paths;
  std::vector<double> seconds;
  // Owns the shortened files that `paths` names, so the JoinInputs has to live until the copy has
  // read them.
  std::vector<std::unique_ptr<TemporaryFile>> cuts;
  double cut_away_seconds = 0;
  bool sound = false;
};

Result<JoinInputs> prepare_inputs(const std::string& program, const std::vector<PieceToJoin>& pieces) {
  JoinInputs inputs;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i].path;
    auto summary = read_mp4_file(piece);
    if (!summary || !holds_picture(*summary)) {
      return fail(Error("das Stück " + text::path_to_text(piece) + " ist nicht lesbar"));
    }
    inputs.sound = inputs.sound || has_track(*summary, "soun");
    const bool last = i + 1 == pieces.size();
    // The last piece has no successor to line up with, so only its own end_seconds can shorten it.
    std::optional<double> cut = last ? std::nullopt : piece_cut_seconds(*summary);
    // The earlier cut wins: 12.0 from the tracks and 11.4 from the pause give 11.4. With only one
    // of them known, that one is used.
    if (const auto end = pieces[i].end_seconds) cut = std::min(cut.value_or(*end), *end);
    // A cut past the end, or less than a millisecond before it, would remove nothing worth a copy.
    // For a piece of 30 s, 29.9995 uses the file as it is and 29.5 makes a shortened one.
    if (!cut || *cut >= summary->duration_seconds - 0.001) {
      inputs.paths.push_back(piece);
      inputs.seconds.push_back(summary->duration_seconds);
      continue;
    }
    auto temporary = std::make_unique<TemporaryFile>(trimmed_piece_path(piece));
    const StreamCopy copy{
        .program = program,
        .arguments = piece_cut_arguments(piece, *cut, temporary->path()),
        .target = temporary->path(),
        .input_bytes = platform::file_length(piece).value_or(0),
        .duration_seconds = 0,  // no percentage for this short step
    };
    if (auto copied = run_stream_copy(copy, {}); !copied) return fail(std::move(copied.error()));
    // The length is measured again because a stream copy cuts between whole packets and may miss
    // the asked time a little. If 30 s asked down to 29.5 come out as 29.52, then 0.48 is counted
    // as cut away.
    auto trimmed = read_mp4_file(temporary->path());
    if (!trimmed || !holds_picture(*trimmed)) {
      return fail(Error("das Stück " + text::path_to_text(piece) + " lässt sich nicht kürzen"));
    }
    inputs.paths.push_back(temporary->path());
    inputs.seconds.push_back(trimmed->duration_seconds);
    inputs.cut_away_seconds += summary->duration_seconds - trimmed->duration_seconds;
    inputs.cuts.push_back(std::move(temporary));
  }
  return inputs;
}

}  // namespace

Result<JoinedRecording> join_pieces(const std::string& program, const std::vector<PieceToJoin>& pieces,
                                    const std::string& target, const ProgressSink& progress) {
  if (pieces.empty()) return fail(Error("keine Stücke"));
  if (progress) progress("Stücke werden zusammengefügt …");
  auto inputs = prepare_inputs(program, pieces);
  if (!inputs) return fail(std::move(inputs.error()));

  auto list_text = concat_list_text(inputs->paths);
  if (!list_text) return fail(std::move(list_text.error()));
  TemporaryFile list(join_list_path(target));
  if (auto written = platform::write_file(list.path(), *list_text); !written) {
    return fail(Error("die Liste der Stücke kann nicht geschrieben werden").caused_by(written.error()));
  }
  auto claimed = claim_temporary_file(target);
  if (!claimed) return fail(std::move(claimed.error()));
  TemporaryFile joined(std::move(*claimed));

  double total = 0;
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < inputs->paths.size(); ++i) {
    total += inputs->seconds[i];
    // The sizes only describe the input to the copy, so an unknown one counts as 0 and does not
    // stop the join.
    bytes += platform::file_length(inputs->paths[i]).value_or(0);
  }
  const StreamCopy copy{
      .program = program,
      .arguments = join_arguments(list.path(), joined.path()),
      .target = joined.path(),
      .input_bytes = bytes,
      .duration_seconds = total,
  };
  if (auto copied = run_stream_copy(copy, progress); !copied) return fail(std::move(copied.error()));

  auto summary = read_mp4_file(joined.path());
  // A copy that reports success is not enough, because the pieces are deleted afterwards: the file
  // must be whole, have its index in front and hold a picture.
  if (!summary || !summary->complete || !summary->index_at_front || !holds_picture(*summary)) {
    return fail(Error("die zusammengefügte Datei ist unvollständig"));
  }
  // Sound in a single piece is enough to demand it of the result.
  if (inputs->sound && !has_track(*summary, "soun")) {
    return fail(Error("der zusammengefügten Datei fehlt der Ton"));
  }
  // Compared with the measured lengths of the inputs after cutting, so that a piece left out by
  // the copy does not go unnoticed.
  if (!joined_length_matches(summary->duration_seconds, inputs->seconds)) {
    return fail(Error("die zusammengefügte Datei ist nicht so lang wie ihre Stücke"));
  }
  if (auto replaced = platform::replace_file(joined.path(), target); !replaced) {
    return fail(Error("die zusammengefügte Datei kann die Aufnahme nicht ersetzen")
                    .caused_by(replaced.error()));
  }
  // The file now belongs to the target's name, so the temporary gives it up.
  joined.release();
  for (const PieceToJoin& piece : pieces) {
    // The target's path now holds the joined recording and must not be removed. A piece that
    // cannot be deleted is left over, but the join still counts as done.
    if (piece.path != target) (void)platform::remove_file(piece.path);
  }
  return JoinedRecording{*summary, inputs->cut_away_seconds};
}

}  // namespace ravelo

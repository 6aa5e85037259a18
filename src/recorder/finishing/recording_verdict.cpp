/*
 * Turns the facts about an ended recording into one German status text and, when the file is worth
 * keeping, its path. A missing file or one without a picture ends the judgement early, with no
 * saved file. Otherwise each check adds a sentence to a list of problems, and the length of that
 * list decides how the status opens. FFmpeg's log and exit code pass through the helpers here,
 * which separate a recognised reason from an unexplained end.
 */
#include "recorder/finishing/recording_verdict.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/text.h"
#include "recorder/ffmpeg/ffmpeg_failure.h"

namespace ravelo {
namespace {

// Gives the first track with this handler, or null. The pointer leads into `file`, so it must not
// outlive the summary.
const Mp4Track* track_of(const Mp4Summary& file, std::string_view handler) {
  for (const Mp4Track& track : file.tracks) {
    if (track.handler == handler) return &track;
  }
  return nullptr;
}

// One decimal with a German comma: 12.34 becomes "12,3 s".
std::string seconds_text(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", seconds);
  std::string text = buffer;
  std::replace(text.begin(), text.end(), '.', ',');
  return text + " s";
}

// FFmpeg's reason, when its output names one (the generic sentences of an
// unknown failure do not count: a normal stop also leaves lines behind).
std::optional<FfmpegFailure> recognised_failure(const std::string& log) {
  // The generic sentences are fetched from the explainer itself, once, so a change of their
  // wording needs no change here.
  static const std::string silent = explain_ffmpeg_failure("").sentence;
  static const std::string unknown = explain_ffmpeg_failure("unknown").sentence;
  FfmpegFailure failure = explain_ffmpeg_failure(log);
  if (failure.sentence == silent || failure.sentence == unknown) return std::nullopt;
  return failure;
}

// Ended by a signal (Linux: 128 + its number) or a crash (Windows: an
// NTSTATUS code, negative as an int), not by an error of its own.
bool ended_abnormally(const RecordingFacts& facts) {
  // For example 137 is 128 + 9, a kill on Linux. Without an exit code the answer is no.
  return facts.exit_code && (*facts.exit_code >= 128 || *facts.exit_code < 0);
}

// The reason for a failure, recognised or not, as one sentence and the line.
std::string reason_text(const RecordingFacts& facts) {
  // A reason found in the log wins over the bare code. ended_abnormally is true only with an exit
  // code, so reading it here is valid.
  if (!recognised_failure(facts.ffmpeg_log) && ended_abnormally(facts)) {
    return "FFmpeg wurde unerwartet beendet (abgebrochen oder abgestürzt, Code " +
           std::to_string(*facts.exit_code) + ").";
  }
  const FfmpegFailure failure = explain_ffmpeg_failure(facts.ffmpeg_log);
  std::string text = failure.sentence;
  if (!failure.line.empty()) text += " (FFmpeg: " + failure.line + ")";
  return text;
}

// Sentences follow each other after one space.
void add_sentence(std::string& to, std::string_view sentence) {
  to += ' ';
  to += sentence;
}

}  // namespace

// An empty list would give the plural sentence without a name, so the caller checks for that
// first.
std::string lost_pieces_text(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) names += (names.empty() ? "" : ", ") + text::path_to_text(path);
  return (paths.size() == 1 ? "Dieses Stück lässt sich nicht öffnen und fehlt: "
                            : "Diese Stücke lassen sich nicht öffnen und fehlen: ") +
         names + ".";
}

bool holds_picture(const Mp4Summary& file) {
  const Mp4Track* video = track_of(file, "vide");
  return video != nullptr && video->duration_seconds > 0;
}

// 60 recorded seconds allow 1.5 + 3 = 4.5 s to be absent.
double allowed_shortfall_seconds(double recorded_seconds) {
  return 1.5 + 0.05 * recorded_seconds;
}

// Four pieces allow 0.6 s in total, however long they are.
double allowed_counted_shortfall_seconds(std::size_t pieces) { return 0.15 * static_cast<double>(pieces); }

RecordingOutcome judge_recording(const RecordingFacts& facts) {
  const std::string path = text::path_to_text(facts.path);
  // An end by itself counts as a failure even with exit code 0, since nobody asked for it.
  const bool ffmpeg_failed = facts.end == RecordingEnd::by_itself ||
                             (facts.exit_code && *facts.exit_code != 0);
  const std::optional<FfmpegFailure> known = recognised_failure(facts.ffmpeg_log);

  if (!facts.file_exists) {
    std::string status = "Aufnahme fehlgeschlagen: Die Datei " + path +
                         " ist nicht mehr vorhanden – wurde der Zielordner umbenannt oder "
                         "gelöscht?";
    if (ffmpeg_failed || known) add_sentence(status, reason_text(facts));
    return {status, std::nullopt};
  }
  if (!facts.file || !holds_picture(*facts.file)) {
    std::string status = "Aufnahme fehlgeschlagen: Es wurde kein Bild aufgenommen.";
    // Shortness explains the lack of a picture only after a user's stop and when the log names no
    // better reason.
    if (facts.recorded_seconds < 1.0 && facts.end == RecordingEnd::stopped && !known) {
      add_sentence(status, "Die Aufnahme war zu kurz (unter einer Sekunde).");
    } else if (ffmpeg_failed || known || facts.killed) {
      add_sentence(status, reason_text(facts));
    }
    return {status, std::nullopt};
  }

  const Mp4Summary& file = *facts.file;
  std::vector<std::string> problems;
  // How the recording ended gives at most one problem, and it comes first in the text. After a
  // normal stop, a recognised reason is reported even if FFmpeg exited with 0.
  switch (facts.end) {
    case RecordingEnd::by_itself:
      problems.push_back("FFmpeg hat die Aufnahme vorzeitig beendet: " +
                         reason_text(facts));
      break;
    case RecordingEnd::low_disk:
      problems.push_back("Die Aufnahme wurde angehalten, weil auf dem Laufwerk nur noch " +
                         std::to_string(facts.free_bytes.value_or(0) / (1024 * 1024)) +
                         " MB frei sind.");
      break;
    case RecordingEnd::stopped:
      if (known) {
        problems.push_back(reason_text(facts));
      } else if (facts.exit_code && *facts.exit_code != 0) {
        problems.push_back(reason_text(facts));
      }
      break;
  }
  if (facts.killed) {
    problems.push_back("FFmpeg hat sich nach dem Stopp nicht rechtzeitig beendet und wurde "
                       "abgebrochen; das letzte Stück fehlt.");
  }
  // Counted time, where given, replaces the comparison with the recorded time and applies to every
  // kind of end. With 3 pieces, 30.0 s counted and 29.4 s in the file, 0.6 s exceeds the allowed
  // 0.45 s and is reported. The looser check runs only after a user's stop, as other ends already
  // have their own problem. A file longer than expected gives a negative difference and passes.
  const double shortfall = facts.recorded_seconds - file.duration_seconds;
  if (facts.counted_seconds) {
    const double missing = *facts.counted_seconds - file.duration_seconds;
    if (missing > allowed_counted_shortfall_seconds(facts.pieces)) {
      problems.push_back("Es fehlen " + seconds_text(missing) + ": gespeichert sind " +
                         seconds_text(file.duration_seconds) + " der gezählten " +
                         seconds_text(*facts.counted_seconds) + ".");
    }
  } else if (facts.end == RecordingEnd::stopped && shortfall > allowed_shortfall_seconds(facts.recorded_seconds)) {
    problems.push_back("Gespeichert sind nur " + seconds_text(file.duration_seconds) + " von " +
                       seconds_text(facts.recorded_seconds) + ".");
  }
  if (facts.sound_expected && track_of(file, "soun") == nullptr) {
    problems.push_back("Die Datei enthält keinen Ton.");
  }
  if (!facts.lost_pieces.empty()) {
    problems.push_back(lost_pieces_text(facts.lost_pieces));
  }
  if (facts.finishing_failure) {
    std::string why = *facts.finishing_failure;
    // The sentence below adds its own full stop, so one at the end of the reason is dropped.
    if (!why.empty() && why.back() == '.') why.pop_back();
    problems.push_back("Sie bleibt in Stücken gespeichert (abspielbar), weil das "
                       "Abschließen fehlschlug: " + why + ".");
  }

  if (problems.empty()) return {"Aufnahme gespeichert: " + path, facts.path};
  // A finishing failure has added its own problem above, so a single entry together with that
  // failure can only be this one. The milder opening then applies, because nothing of the
  // recording is reported missing.
  const bool only_unfinished = problems.size() == 1 && facts.finishing_failure;
  std::string status = only_unfinished ? "Aufnahme gespeichert, aber nicht abgeschlossen: " + path + "."
                                       : "Aufnahme unvollständig gespeichert: " + path + ".";
  for (const std::string& problem : problems) add_sentence(status, problem);
  return {status, facts.path};
}

}  // namespace ravelo

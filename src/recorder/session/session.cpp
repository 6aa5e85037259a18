/*
 * Carries a recording through its blocking steps, from the checks before the start to the sentence
 * shown at the end. begin_recording() checks FFmpeg, the folder and free space, claims an empty
 * output file and passes the command to spawn_recording(), which starts FFmpeg and wraps it in a
 * session. The functions that end a recording stop the session first, or see that it has ended,
 * and then call conclude(), which inspects the file, finishes it when it holds a picture and
 * builds the outcome.
 */
#include "recorder/session/session.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <thread>

#include "platform/fs.h"
#include "platform/text.h"
#include "recorder/capture/capture_command.h"
#include "recorder/ffmpeg/ffmpeg_probe.h"
#include "recorder/finishing/finishing_copy.h"
#include "recorder/ffmpeg/ffmpeg_run.h"
#include "recorder/finishing/in_place_finish.h"
#include "recorder/mp4/mp4_file.h"
#include "recorder/encoding/recording_pace.h"
#include "recorder/finishing/recording_verdict.h"
#include "recorder/sound/sound_arguments.h"

namespace ravelo {
namespace {

constexpr std::uint64_t mebibyte = 1024 * 1024;

// The whole text must be digits: "300" is accepted, while "300 MB", "-1" and an empty value give
// nothing, just like a variable that is not set.
std::optional<std::uint64_t> env_megabytes(const char* name) {
  const auto text = platform::get_env(name);
  if (!text) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value * mebibyte;
}

// The command for this start, with what the settings choose to record as
// the desktop is now. Takes the recording's name by creating the file: the
// name of its start second, or the next free one. Another recorder that
// started in the same second gets the next name instead of overwriting
// this one.
Result<CaptureCommand> claim_new_file(const RecordingRequest& request, const VideoPlan& video) {
  const CaptureBackend backend = current_capture_backend();
  // Facts and inputs are settled before the loop creates a file, so a failure here leaves no empty
  // recording behind.
  auto facts = desktop_facts(request);
  if (!facts) return fail(std::move(facts.error()));
  auto inputs = capture_inputs(request, backend, *facts);
  if (!inputs) return fail(std::move(inputs.error()));
  std::uint64_t seconds = platform::unix_seconds_now();
  for (int attempt = 0; attempt < 1000; ++attempt, ++seconds) {
    // Built anew for each second tried, because the output path is also part of FFmpeg's
    // arguments. If the name for second 100 is taken, the next try uses 101.
    CaptureCommand command = capture_command(request, seconds, backend, *inputs, video);
    auto created = platform::create_new_file(command.output_path);
    if (!created) {
      return fail(Error("Aufnahmedatei kann nicht angelegt werden: " +
                        text::path_to_text(command.output_path))
                      .caused_by(created.error()));
    }
    // False means the name is taken, which is no error; the loop moves on to the next second.
    if (*created) return command;
  }
  return fail(Error("Aufnahmedatei kann nicht angelegt werden: kein freier Name"));
}

// Rounds down, so free space just under a limit never reads as the limit itself: 314,000,000 bytes
// show as "299 MB", not 300.
std::string megabytes_text(std::uint64_t bytes) { return std::to_string(bytes / mebibyte) + " MB"; }

// The end of every recording: the check of the file as FFmpeg left it, the
// finish when it is worth one (in place, or by the copy), and the sentence
// for the user.
RecordingOutcome conclude(RecordingSession& session, RecordingEnd end,
                          std::optional<std::uint64_t> free_bytes, const ProgressSink& progress) {
  const std::string& path = session.output_path();
  RecordingFacts facts;
  facts.path = path;
  facts.end = end;
  facts.recorded_seconds = recorded_seconds(session);
  facts.killed = session.was_killed();
  facts.exit_code = session.exit_code();
  // On an ended session this may wait up to half a second for the log's reader, so FFmpeg's last
  // words are also in the full log used further down.
  facts.ffmpeg_log = session.log_tail();
  facts.free_bytes = free_bytes;
  facts.file_exists = platform::path_exists(path);
  facts.sound_expected = records_sound(session.arguments());

  std::optional<Mp4Summary> summary;
  if (auto read = read_mp4_file(path)) summary = *read;

  if (summary && holds_picture(*summary)) {
    if (progress) progress("Wird gespeichert …");
    // In place first: no copy of the media, whatever the length. The copy
    // stays for a layout the in-place finish does not know.
    if (finish_in_place(path)) {
      // The finish changed the file, so it is read again; if that fails, the summary from before
      // stays in use.
      if (auto read = read_mp4_file(path)) summary = *read;
    } else {
      // The copy needs as much room again as the recording, and some to spare.
      const std::uint64_t needed = platform::file_length(path).value_or(0) + 16 * mebibyte;
      const auto free = platform::free_disk_space(path);
      // A recording of 500 MiB needs 516 MiB free for the copy. After a low-disk stop the copy is
      // not even tried, while free space that cannot be determined does not prevent it.
      if (end == RecordingEnd::low_disk || (free && *free < needed)) {
        facts.finishing_failure = "zu wenig freier Speicherplatz";
      } else {
        auto finished = finish_recording_file(session.program(), path, summary->duration_seconds, progress);
        if (finished) {
          if (auto read = read_mp4_file(path)) summary = *read;
        } else {
          // A failed copy is only noted for the verdict; the summary read before it still
          // describes the recording.
          facts.finishing_failure = finished.error().full_text();
        }
      }
    }
  } else if (facts.file_exists) {
    // Nothing worth keeping: the empty file goes, so no broken recording is
    // left in the user's folder.
    (void)platform::remove_file(path);
  }
  // file_exists keeps its value from before the removal above, so the verdict can tell a file
  // without a picture from one that was never there.
  facts.file = summary;
  RecordingOutcome outcome = judge_recording(facts);
  outcome.fell_behind = recording_fell_behind(session.log().text());
  // Tied to the wording of judge_recording(): if its success sentence begins differently,
  // successful recordings carry the whole log too.
  if (!outcome.status.starts_with("Aufnahme gespeichert")) outcome.log = session.log().text();
  return outcome;
}

}  // namespace

// Each variable replaces its own limit only; one that is unset or does not parse leaves the
// default from DiskLimits.
DiskLimits disk_limits() {
  DiskLimits limits;
  if (auto start = env_megabytes("RAVELO_MIN_FREE_START_MB")) limits.to_start = *start;
  if (auto running = env_megabytes("RAVELO_MIN_FREE_RECORDING_MB")) limits.while_recording = *running;
  return limits;
}

Result<RecordingSession> begin_recording(const RecordingRequest& request,
                                         const ThreadStarter& start_thread) {
  return begin_recording(request, disk_limits(), start_thread);
}

Result<RecordingSession> begin_recording(const RecordingRequest& request, const DiskLimits& limits,
                                         const ThreadStarter& start_thread) {
  return begin_recording(request, VideoPlan{}, limits, start_thread);
}

Result<RecordingSession> begin_recording(const RecordingRequest& request, const VideoPlan& video,
                                         const DiskLimits& limits,
                                         const ThreadStarter& start_thread) {
  const std::string& program = request.program;
  const std::string& folder = request.output_dir;

  // The checks come before the file is claimed, so a refused start leaves no file in the folder.
  if (auto usable = ffmpeg_probes().check(program); !usable) return fail(std::move(usable.error()));

  if (!folder.empty()) {
    if (auto made = platform::create_directories(folder); !made) {
      return fail(Error("Zielordner kann nicht erstellt werden: " + folder).caused_by(made.error()));
    }
  }

  // An empty folder means the current directory. Free space that cannot be determined does not
  // stop the start; only a known value below the limit does.
  if (auto free = platform::free_disk_space(folder.empty() ? std::string(".") : folder);
      free && *free < limits.to_start) {
    return fail(Error("Auf dem Laufwerk des Zielordners sind nur noch " + megabytes_text(*free) +
                      " frei; für eine Aufnahme werden mindestens " + megabytes_text(limits.to_start) +
                      " gebraucht."));
  }

  auto claimed = claim_new_file(request, video);
  if (!claimed) return fail(std::move(claimed.error()));
  return spawn_recording(std::move(*claimed), folder, limits, start_thread);
}

Result<RecordingSession> spawn_recording(CaptureCommand command, std::string output_dir,
                                         const DiskLimits& limits, const ThreadStarter& start_thread) {
  auto run = FfmpegRun::start(command.program, command.arguments, platform::Stdio::piped, start_thread);
  if (!run) {
    // FFmpeg, when it ran, has been ended and waited for: its file can go.
    (void)platform::remove_file(command.output_path);
    // When the program could not be started at all, an earlier probe result no longer holds, so it
    // is dropped and the next start does not rely on it.
    if (!run.error().started) ffmpeg_probes().forget(command.program);
    return fail(std::move(run.error().error));
  }

  // From here the process belongs to the session: a caller that drops the result makes the
  // session's destructor ask FFmpeg to finish and wait for it.
  auto [child, stdin_pipe, log] = std::move(*run).release();
  return RecordingSession(RecordingSession::Parts{
      .child = std::move(child),
      .stdin_pipe = std::move(stdin_pipe),
      .program = command.program,
      .arguments = command.arguments,
      .output_dir = std::move(output_dir),
      .output_path = std::move(command.output_path),
      .started_at = platform::mono_now(),
      .log = std::move(log),
      .limits = limits,
  });
}

// The first progress report comes some time after writing began, so half a second is taken off it,
// but never to before the start. Started at 10.0 s, first progress at 12.0 s and stopped at 20.0 s
// gives 8.5 s; first progress at 10.2 s would count from 10.0 s. A session still running counts up
// to now.
double recorded_seconds(const RecordingSession& session) {
  platform::MonoTime began = session.started_at();
  if (auto first = session.log().first_progress_at()) {
    began = std::max(began, *first - std::chrono::milliseconds(500));
  }
  return std::chrono::duration<double>(session.ended_at().value_or(platform::mono_now()) - began).count();
}

RecordingOutcome end_recording(RecordingSession session, const ProgressSink& progress) {
  if (progress) progress("Aufnahme wird beendet …");
  // Fails only when FFmpeg could not be queried; the file is then left as it is, without
  // conclude(). An FFmpeg ended by force after the time limit counts as finished here and shows up
  // through was_killed().
  if (auto finished = session.finish(); !finished) {
    return {"Aufnahme konnte nicht sauber beendet werden: " + finished.error().full_text(), {}};
  }
  return conclude(session, RecordingEnd::stopped, std::nullopt, progress);
}

RecordingOutcome end_recording_for_low_disk(RecordingSession session, std::uint64_t free_bytes,
                                            const ProgressSink& progress) {
  (void)session.finish();
  // Reached even when finish() failed, so the file is still inspected and the outcome still names
  // the low disk as the cause.
  return conclude(session, RecordingEnd::low_disk, free_bytes, progress);
}

// Meant for repeated calls while recording, but not after it has returned an outcome: has_ended()
// stays true, so a further call would conclude the same file again.
std::optional<RecordingOutcome> ended_recording(RecordingSession& session) {
  if (session.has_ended()) return conclude(session, RecordingEnd::by_itself, std::nullopt, {});
  if (auto low = session.low_disk_space()) {
    (void)session.finish();
    return conclude(session, RecordingEnd::low_disk, low, {});
  }
  return std::nullopt;
}

}  // namespace ravelo

/*
 * Starts an FFmpeg process that records, and stops or checks it, turning the outcome into a German
 * status text. begin_recording hands back a RecordingSession that owns the process, its input pipe
 * and a share of the log that a second thread fills; end_recording and ended_recording work on
 * such a session. start_recording, stop_recording and poll_recording wrap these around the
 * caller's optional session, where an empty optional means that nothing is being recorded. They
 * take no lock, so calls on the same optional must not overlap.
 */
#include "recorder/session.h"

#include <system_error>
#include <thread>

#include "config/config_storage.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "recorder/capture_command.h"
#include "recorder/ffmpeg_probe.h"
#include "recorder/log_reader.h"

namespace ravelo {
namespace {

constexpr const char* not_found_message =
    "FFmpeg wurde nicht gefunden. Unter Linux bitte ffmpeg installieren; unter Windows "
    "ffmpeg.exe in den PATH legen oder den Pfad eintragen.";

// The command for this start. A start within the same second as the last one
// would get that recording's name, and "-y" would overwrite it: take the next
// free second instead.
Result<CaptureCommand> command_for_new_file(const ClientConfig& config) {
  const CaptureBackend backend = current_capture_backend();
  auto facts = desktop_facts(config);
  if (!facts) return fail(std::move(facts.error()));
  auto inputs = capture_inputs(config, backend, *facts);
  if (!inputs) return fail(std::move(inputs.error()));
  std::uint64_t seconds = platform::unix_seconds_now();
  CaptureCommand command = capture_command(config, seconds, backend, *inputs);
  // Each taken name moves the seconds on by one: with 1700000000 and 1700000001 taken, 1700000002
  // is used. The inputs are worked out once, before the loop.
  while (platform::path_exists(command.output_path)) {
    command = capture_command(config, ++seconds, backend, *inputs);
  }
  return command;
}

}  // namespace

Result<RecordingSession> begin_recording(const ClientConfig& config,
                                         const ThreadStarter& start_thread) {
  const std::string program(text::trim_whitespace(config.ffmpeg_path));
  const std::string folder(text::trim_whitespace(config.output_dir));

  // Probed before anything is created, so a missing FFmpeg leaves no new folder behind.
  if (!probe_ffmpeg(program)) return fail(Error(not_found_message));

  if (!folder.empty()) {
    if (auto made = platform::create_directories(folder); !made) {
      return fail(Error("Zielordner kann nicht erstellt werden: " + folder).caused_by(made.error()));
    }
  }

  auto chosen = command_for_new_file(config);
  if (!chosen) return fail(std::move(chosen.error()));
  CaptureCommand command = std::move(*chosen);

  platform::SpawnOptions options;
  options.in = platform::Stdio::piped;
  options.out = platform::Stdio::null;
  options.err = platform::Stdio::piped;
  options.end_with_parent = true;
  auto child = platform::Child::spawn(command.program, command.arguments, options);
  if (!child) {
    return fail(Error("FFmpeg konnte nicht gestartet werden").caused_by(std::move(child.error())));
  }

  auto log = std::make_shared<FfmpegLog>();
  platform::PipeEnd stdin_pipe = child->take_stdin();
  // std::function needs a copyable callable, so the pipe end sits in a shared_ptr. The log is
  // shared too, so the reader can go on using it after the session is gone.
  auto reader = [pipe = std::make_shared<platform::PipeEnd>(child->take_stderr()), log]() mutable {
    log_reader(std::move(*pipe), std::move(log));
  };
  if (auto started = start_thread(std::move(reader)); !started) {
    // Without a reader FFmpeg would block on a full error pipe: end it.
    (void)child->kill();
    (void)child->wait();
    return fail(Error("FFmpeg-Ausgabe kann nicht gelesen werden").caused_by(started.error()));
  }

  return RecordingSession(std::move(*child), std::move(stdin_pipe), std::move(command.output_path),
                          platform::mono_now(), std::move(log));
}

RecordingOutcome end_recording(RecordingSession session) {
  if (auto finished = session.finish(); !finished) {
    return {"Aufnahme konnte nicht sauber beendet werden: " + finished.error().full_text(), {}};
  }
  return {"Aufnahme gespeichert: " + text::path_to_text(session.output_path()),
          session.output_path()};
}

// Gives no saved_file, only a status. Once FFmpeg has ended, log_tail() may wait up to half a
// second for its last output.
std::optional<RecordingOutcome> ended_recording(RecordingSession& session) {
  if (!session.has_ended()) return std::nullopt;
  std::string tail = session.log_tail();
  return RecordingOutcome{tail.empty() ? std::string("Aufnahme wurde von FFmpeg beendet.")
                                       : "FFmpeg wurde beendet: " + tail,
                          {}};
}

Status start_detached_thread(std::function<void()> body) {
  // std::thread throws when no thread can be created; with a Status instead, begin_recording can
  // still end the FFmpeg it has just spawned.
  try {
    std::thread(std::move(body)).detach();
    return {};
  } catch (const std::system_error& e) {
    return fail(Error(e.code().message()));
  }
}

void start_recording(std::optional<RecordingSession>& recording, const ClientConfig& config,
                     std::string& status, const ThreadStarter& start_thread) {
  if (recording) return;
  auto session = begin_recording(config, start_thread);
  if (!session) {
    status = "Aufnahme konnte nicht gestartet werden: " + session.error().full_text();
    return;
  }
  recording.emplace(std::move(*session));
  status = "Aufnahme läuft: " + text::path_to_text(recording->output_path());
  // Saved only after a successful start; a failed save changes just the status, and the recording
  // goes on.
  if (auto saved = save_config(config); !saved) {
    status = "Aufnahme läuft, Konfiguration konnte nicht gespeichert werden: " +
             saved.error().short_text();
  }
}

void stop_recording(std::optional<RecordingSession>& recording, std::string& status,
                    std::optional<std::string>& last_file) {
  if (!recording) return;
  // The slot is emptied before the blocking stop. Moving marks the old session as ended, so
  // reset() does not finish it a second time.
  RecordingSession session = std::move(*recording);
  recording.reset();
  RecordingOutcome outcome = end_recording(std::move(session));
  status = std::move(outcome.status);
  if (outcome.saved_file) last_file = std::move(outcome.saved_file);
}

void poll_recording(std::optional<RecordingSession>& recording, std::string& status) {
  if (!recording) return;
  auto outcome = ended_recording(*recording);
  if (!outcome) return;
  // has_ended() has marked the session as ended, so destroying it here does not wait.
  recording.reset();
  status = std::move(outcome->status);
}

}  // namespace ravelo

/*
 * Runs the steps of a recording directly on the caller's thread and turns their results into
 * status texts. The optional session is the shared state: starting fills it, stopping or a noticed
 * end empties it, and a call that does not fit the state does nothing.
 */
#include "session_steps.h"

#include "config/config_storage.h"
#include "main/state/settings_request.h"
#include "platform/text.h"

namespace ravelo {

void start_recording(std::optional<RecordingSession>& recording, const ClientConfig& config,
                     std::string& status, const ThreadStarter& start_thread) {
  if (recording) return;
  auto session = begin_recording(recording_request(config), start_thread);
  if (!session) {
    status = "Aufnahme konnte nicht gestartet werden: " + session.error().full_text();
    return;
  }
  recording.emplace(std::move(*session));
  status = "Aufnahme läuft: " + text::path_to_text(recording->output_path());
  // Saved after the start, so a failed start leaves the stored configuration alone. A failed save
  // changes the status text, but the recording goes on.
  if (auto saved = save_config(config); !saved) {
    status = "Aufnahme läuft, Konfiguration konnte nicht gespeichert werden: " +
             saved.error().short_text();
  }
}

void stop_recording(std::optional<RecordingSession>& recording, std::string& status,
                    std::optional<std::string>& last_file) {
  if (!recording) return;
  // The caller's optional is emptied before the session is ended, as end_recording takes it over.
  RecordingSession session = std::move(*recording);
  recording.reset();
  RecordingOutcome outcome = end_recording(std::move(session));
  status = std::move(outcome.status);
  // Without a saved file, the previous one stays known.
  if (outcome.saved_file) last_file = std::move(outcome.saved_file);
}

void poll_recording(std::optional<RecordingSession>& recording, std::string& status,
                    std::optional<std::string>& last_file) {
  std::string details;
  poll_recording(recording, status, last_file, details);
}

void poll_recording(std::optional<RecordingSession>& recording, std::string& status,
                    std::optional<std::string>& last_file, std::string& details) {
  if (!recording) return;
  auto outcome = ended_recording(*recording);
  // No outcome means the recording is still running, and all the caller's texts stay unchanged.
  if (!outcome) return;
  recording.reset();
  status = std::move(outcome->status);
  if (outcome->saved_file) last_file = std::move(outcome->saved_file);
  details = std::move(outcome->log);
}

}  // namespace ravelo

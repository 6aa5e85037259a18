#pragma once

#include <optional>
#include <string>

#include "config/client_config.h"
#include "recorder/session/session.h"

// The steps of a recording done one after another on the caller's thread,
// with the status texts the window shows: for tests and benchmarks that
// drive a session without the window's background runner.
namespace ravelo {

// Starts with the request `config` makes, and saves `config` once started.
void start_recording(std::optional<RecordingSession>& recording, const ClientConfig& config,
                     std::string& status, const ThreadStarter& start_thread = start_detached_thread);
void stop_recording(std::optional<RecordingSession>& recording, std::string& status,
                    std::optional<std::string>& last_file);
void poll_recording(std::optional<RecordingSession>& recording, std::string& status,
                    std::optional<std::string>& last_file);
// Also hands on FFmpeg's whole log behind the status (empty when there is none).
void poll_recording(std::optional<RecordingSession>& recording, std::string& status,
                    std::optional<std::string>& last_file, std::string& details);

}  // namespace ravelo

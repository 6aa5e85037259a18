#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config/client_config.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/process.h"
#include "recorder/ffmpeg_log.h"

namespace ravelo {

// One running FFmpeg. Destroying a session whose FFmpeg may still run asks it
// to finish the file and waits as a stop does, so that no FFmpeg outlives the
// session and no recording is left unplayable.
class RecordingSession {
 public:
  RecordingSession(platform::Child child, platform::PipeEnd stdin_pipe, std::string output_path,
                   platform::MonoTime started_at, std::shared_ptr<FfmpegLog> log);
  RecordingSession(RecordingSession&& other) noexcept;
  RecordingSession& operator=(RecordingSession&& other) noexcept;
  RecordingSession(const RecordingSession&) = delete;
  RecordingSession& operator=(const RecordingSession&) = delete;
  ~RecordingSession();

  const std::string& output_path() const { return output_path_; }
  platform::MonoTime started_at() const { return started_at_; }
  std::int64_t process_id() const { return child_.id(); }

  // Checks without waiting; true once FFmpeg has exited or cannot be queried.
  bool has_ended();
  // Sends "q", then waits while FFmpeg still shows progress; ends it after
  // about 3 s without any. Fails only when the wait itself fails.
  Status finish();
  // The last 1200 characters of FFmpeg's error output.
  std::string log_tail() const;
  const FfmpegLog& log() const { return *log_; }

 private:
  void finish_quietly() noexcept;

  platform::Child child_;
  platform::PipeEnd stdin_pipe_;
  std::string output_path_;
  platform::MonoTime started_at_;
  std::shared_ptr<FfmpegLog> log_;
  bool ended_ = false;  // the process is known to have exited (or was moved away)
};

// Runs `body` on a new detached thread. The session start takes it as a
// parameter so a failing thread creation can be exercised.
using ThreadStarter = std::function<Status(std::function<void()> body)>;
Status start_detached_thread(std::function<void()> body);

// What a stop, or an FFmpeg that ended by itself, tells the user.
struct RecordingOutcome {
  std::string status;
  std::optional<std::string> saved_file;  // set only for a file that can be shown as the last one
};

// Short German progress texts of a stop ("Wird gespeichert … 45 %"); may be
// called from the thread that runs the stop.
using ProgressSink = std::function<void(std::string)>;

// The blocking steps of a recording, free of any application state, so that
// they can run on any thread: the start (the probe unless the program passed
// it unchanged before, folder, FFmpeg and its reader),
// the stop with its finishing work, and the check for an FFmpeg that ended
// by itself (nothing while it still runs).
Result<RecordingSession> begin_recording(const ClientConfig& config,
                                         const ThreadStarter& start_thread = start_detached_thread);
RecordingOutcome end_recording(RecordingSession session, const ProgressSink& progress = {});
std::optional<RecordingOutcome> ended_recording(RecordingSession& session);

// The fields of the application state that the session operations act on.
void start_recording(std::optional<RecordingSession>& recording, const ClientConfig& config,
                     std::string& status, const ThreadStarter& start_thread = start_detached_thread);
void stop_recording(std::optional<RecordingSession>& recording, std::string& status,
                    std::optional<std::string>& last_file);
void poll_recording(std::optional<RecordingSession>& recording, std::string& status);

}  // namespace ravelo

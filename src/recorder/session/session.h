#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/process.h"
#include "recorder/capture/capture_command.h"
#include "recorder/capture/recording_request.h"
#include "recorder/ffmpeg/detached_thread.h"
#include "recorder/ffmpeg/ffmpeg_log.h"
#include "recorder/finishing/recording_outcome.h"
#include "recorder/encoding/video_plan.h"

namespace ravelo {

// Free space on the output folder's drive below which a recording does not
// start, and below which a running one is stopped.
struct DiskLimits {
  std::uint64_t to_start = 300ull * 1024 * 1024;
  std::uint64_t while_recording = 100ull * 1024 * 1024;
};
// The defaults; RAVELO_MIN_FREE_START_MB and RAVELO_MIN_FREE_RECORDING_MB
// replace them (for tests on a small file system).
DiskLimits disk_limits();

// One running FFmpeg. Destroying a session whose FFmpeg may still run asks it
// to finish the file and waits as a stop does, so that no FFmpeg outlives the
// session and no recording is left unplayable.
class RecordingSession {
 public:
  struct Parts {
    platform::Child child;
    platform::PipeEnd stdin_pipe;
    std::string program;     // the FFmpeg that records, also used for the finishing copy
    std::vector<std::string> arguments;  // its command line; the output path is the last
    std::string output_dir;  // where free space is watched
    std::string output_path;
    platform::MonoTime started_at;
    std::shared_ptr<FfmpegLog> log;
    DiskLimits limits;
  };
  explicit RecordingSession(Parts parts);
  RecordingSession(RecordingSession&& other) noexcept;
  RecordingSession& operator=(RecordingSession&& other) noexcept;
  RecordingSession(const RecordingSession&) = delete;
  RecordingSession& operator=(const RecordingSession&) = delete;
  ~RecordingSession();

  const std::string& output_path() const { return p_.output_path; }
  const std::string& program() const { return p_.program; }
  const std::vector<std::string>& arguments() const { return p_.arguments; }
  const std::string& output_dir() const { return p_.output_dir; }
  const DiskLimits& limits() const { return p_.limits; }
  platform::MonoTime started_at() const { return p_.started_at; }
  std::int64_t process_id() const { return p_.child.id(); }

  // Checks without waiting; true once FFmpeg has exited or cannot be queried.
  bool has_ended();
  // Sends "q" and gives FFmpeg `finish_limit` to exit; then ends it (the
  // fragments written so far still play). Fails only when the wait fails.
  Status finish();
  static constexpr std::chrono::milliseconds finish_limit{5000};
  // When the stop was asked for, or else when FFmpeg was seen to end.
  std::optional<platform::MonoTime> ended_at() const { return stop_asked_at_ ? stop_asked_at_ : ended_at_; }
  // FFmpeg's exit code, once known; nothing when it was ended by force.
  std::optional<int> exit_code() const { return exit_code_; }
  bool was_killed() const { return killed_; }

  // Free bytes on the output drive, looked up at most once a second; set only
  // when they fell below the limit for a running recording.
  std::optional<std::uint64_t> low_disk_space();

  // The last 1200 characters of FFmpeg's error output.
  std::string log_tail() const;
  const FfmpegLog& log() const { return *p_.log; }

 private:
  void finish_quietly() noexcept;
  void mark_ended(std::optional<int> code, bool killed);

  Parts p_;
  bool ended_ = false;  // the process is known to have exited (or was moved away)
  std::optional<platform::MonoTime> ended_at_;
  std::optional<platform::MonoTime> stop_asked_at_;
  std::optional<int> exit_code_;
  bool killed_ = false;
  std::optional<platform::MonoTime> last_disk_check_;
};

// The blocking steps of a recording, free of any application state, so that
// they can run on any thread: the start (probe, folder, free space, the
// file, FFmpeg and its reader), the stop with its finish and the
// check of the file, and the check for an FFmpeg that ended by itself or
// for a drive that is filling up (nothing while all is well).
Result<RecordingSession> begin_recording(const RecordingRequest& request,
                                         const ThreadStarter& start_thread = start_detached_thread);
Result<RecordingSession> begin_recording(const RecordingRequest& request, const DiskLimits& limits,
                                         const ThreadStarter& start_thread = start_detached_thread);
// With the encoder, preset and grabber of `video`.
Result<RecordingSession> begin_recording(const RecordingRequest& request, const VideoPlan& video,
                                         const DiskLimits& limits,
                                         const ThreadStarter& start_thread = start_detached_thread);
RecordingOutcome end_recording(RecordingSession session, const ProgressSink& progress = {});
// FFmpeg and its reader for a command whose output file exists already
// (claimed by the caller, and removed here when FFmpeg cannot run).
Result<RecordingSession> spawn_recording(CaptureCommand command, std::string output_dir,
                                         const DiskLimits& limits,
                                         const ThreadStarter& start_thread = start_detached_thread);
// The seconds a session recorded: from when FFmpeg began writing frames
// (opening the inputs may take a second or two on a loaded machine, and
// that time was never recorded) to the stop or its end.
double recorded_seconds(const RecordingSession& session);
// The stop for a drive that is filling up (`free_bytes` left), found by
// RecordingSession::low_disk_space().
RecordingOutcome end_recording_for_low_disk(RecordingSession session, std::uint64_t free_bytes,
                                            const ProgressSink& progress = {});
std::optional<RecordingOutcome> ended_recording(RecordingSession& session);

}  // namespace ravelo

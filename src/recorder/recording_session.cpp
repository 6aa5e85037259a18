#include "platform/file_stamp.h"
#include "recorder/session.h"

namespace ravelo {
namespace {

constexpr int check_interval_ms = 100;
// Checks in a row without any sign of progress before FFmpeg is ended.
constexpr int quiet_checks_before_kill = 30;

// What tells that FFmpeg is still busy finishing: its error output grows, or
// the output file changes (size or write time).
struct Progress {
  std::uint64_t log_bytes = 0;
  std::optional<platform::FileStamp> file;
  bool operator==(const Progress&) const = default;
};

Progress progress_of(const FfmpegLog& log, const std::string& path) {
  Progress p;
  p.log_bytes = log.total_appended();
  if (auto stamp = platform::file_stamp(path)) p.file = *stamp;
  return p;
}

}  // namespace

RecordingSession::RecordingSession(platform::Child child, platform::PipeEnd stdin_pipe,
                                   std::string output_path, platform::MonoTime started_at,
                                   std::shared_ptr<FfmpegLog> log)
    : child_(std::move(child)),
      stdin_pipe_(std::move(stdin_pipe)),
      output_path_(std::move(output_path)),
      started_at_(started_at),
      log_(std::move(log)) {}

RecordingSession::RecordingSession(RecordingSession&& other) noexcept
    : child_(std::move(other.child_)),
      stdin_pipe_(std::move(other.stdin_pipe_)),
      output_path_(std::move(other.output_path_)),
      started_at_(other.started_at_),
      log_(std::move(other.log_)),
      ended_(other.ended_) {
  other.ended_ = true;
}

RecordingSession& RecordingSession::operator=(RecordingSession&& other) noexcept {
  if (this != &other) {
    finish_quietly();
    child_ = std::move(other.child_);
    stdin_pipe_ = std::move(other.stdin_pipe_);
    output_path_ = std::move(other.output_path_);
    started_at_ = other.started_at_;
    log_ = std::move(other.log_);
    ended_ = other.ended_;
    other.ended_ = true;
  }
  return *this;
}

RecordingSession::~RecordingSession() { finish_quietly(); }

void RecordingSession::finish_quietly() noexcept {
  if (ended_) return;
  try {
    (void)finish();
  } catch (...) {
    // Destruction must not throw; the process was ended or never queried.
  }
}

bool RecordingSession::has_ended() {
  if (ended_) return true;
  auto state = child_.try_wait();
  if (state && !state->has_value()) return false;
  if (!state) {
    // Cannot be queried: treated as ended, and ended for real so that it
    // does not run on unseen.
    (void)child_.kill();
  }
  ended_ = true;
  return true;
}

Status RecordingSession::finish() {
  if (ended_) return {};
  // FFmpeg may already be gone; a failed write is expected then.
  (void)stdin_pipe_.write_all("q");
  stdin_pipe_.close();

  Progress last = progress_of(*log_, output_path_);
  int quiet_checks = 0;
  for (;;) {
    auto state = child_.try_wait();
    if (!state) {
      (void)child_.kill();
      ended_ = true;
      return fail(std::move(state.error()));
    }
    if (state->has_value()) {
      ended_ = true;
      return {};
    }
    platform::sleep_ms(check_interval_ms);
    Progress now = progress_of(*log_, output_path_);
    quiet_checks = (now == last) ? quiet_checks + 1 : 0;
    last = now;
    if (quiet_checks >= quiet_checks_before_kill) {
      (void)child_.kill();
      (void)child_.wait();
      ended_ = true;
      return {};
    }
  }
}

std::string RecordingSession::log_tail() const {
  // FFmpeg's last words, usually the reason it ended, may still be in the
  // pipe when its exit is noticed; give the reader a moment to take them.
  if (ended_) log_->wait_closed(std::chrono::milliseconds(500));
  return log_->tail();
}

}  // namespace ravelo

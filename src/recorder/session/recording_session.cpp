#include "platform/fs.h"
#include "recorder/session/session.h"

namespace ravelo {
namespace {

constexpr int check_interval_ms = 50;
constexpr auto disk_check_interval = std::chrono::seconds(1);

}  // namespace

RecordingSession::RecordingSession(Parts parts) : p_(std::move(parts)) {}

RecordingSession::RecordingSession(RecordingSession&& other) noexcept
    : p_(std::move(other.p_)),
      ended_(other.ended_),
      ended_at_(other.ended_at_),
      stop_asked_at_(other.stop_asked_at_),
      exit_code_(other.exit_code_),
      killed_(other.killed_),
      last_disk_check_(other.last_disk_check_) {
  other.ended_ = true;
}

RecordingSession& RecordingSession::operator=(RecordingSession&& other) noexcept {
  if (this != &other) {
    finish_quietly();
    p_ = std::move(other.p_);
    ended_ = other.ended_;
    ended_at_ = other.ended_at_;
    stop_asked_at_ = other.stop_asked_at_;
    exit_code_ = other.exit_code_;
    killed_ = other.killed_;
    last_disk_check_ = other.last_disk_check_;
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

void RecordingSession::mark_ended(std::optional<int> code, bool killed) {
  ended_ = true;
  ended_at_ = platform::mono_now();
  exit_code_ = code;
  killed_ = killed;
}

bool RecordingSession::has_ended() {
  if (ended_) return true;
  auto state = p_.child.try_wait();
  if (state && !state->has_value()) return false;
  if (!state) {
    // Cannot be queried: treated as ended, and ended for real so that it
    // does not run on unseen.
    (void)p_.child.kill();
    mark_ended(std::nullopt, true);
    return true;
  }
  mark_ended(**state, false);
  return true;
}

Status RecordingSession::finish() {
  if (ended_) return {};
  stop_asked_at_ = platform::mono_now();
  // FFmpeg may already be gone; a failed write is expected then.
  (void)p_.stdin_pipe.write_all("q");
  p_.stdin_pipe.close();

  // However busy FFmpeg still looks, the wait is bounded: the file is
  // written in fragments, so ending it loses at most the last one.
  const platform::MonoTime deadline = platform::mono_now() + finish_limit;
  for (;;) {
    auto state = p_.child.try_wait();
    if (!state) {
      (void)p_.child.kill();
      mark_ended(std::nullopt, true);
      return fail(std::move(state.error()));
    }
    if (state->has_value()) {
      mark_ended(**state, false);
      return {};
    }
    if (platform::mono_now() >= deadline) {
      (void)p_.child.kill();
      (void)p_.child.wait();
      mark_ended(std::nullopt, true);
      return {};
    }
    platform::sleep_ms(check_interval_ms);
  }
}

std::optional<std::uint64_t> RecordingSession::low_disk_space() {
  if (ended_) return std::nullopt;
  const platform::MonoTime now = platform::mono_now();
  if (last_disk_check_ && now - *last_disk_check_ < disk_check_interval) return std::nullopt;
  last_disk_check_ = now;
  auto free = platform::free_disk_space(p_.output_dir.empty() ? std::string(".") : p_.output_dir);
  if (!free || *free >= p_.limits.while_recording) return std::nullopt;
  return *free;
}

std::string RecordingSession::log_tail() const {
  // FFmpeg's last words, usually the reason it ended, may still be in the
  // pipe when its exit is noticed; give the reader a moment to take them.
  if (ended_) p_.log->wait_closed(std::chrono::milliseconds(500));
  return p_.log->tail();
}

}  // namespace ravelo

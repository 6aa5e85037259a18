/*
 * Runs a child FFmpeg and keeps the newest loudness it prints. Its error output goes through a
 * pipe to a reader thread, which cuts the bytes into lines and files each non-empty one under a
 * lock, as a level or as a message; the accessors copy from there under the same lock. Destruction
 * ends the process before it joins the thread.
 */
#include "recorder/sound/level_meter.h"

#include <array>
#include <mutex>
#include <thread>

#include "platform/child.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "recorder/sound/sound_levels.h"

namespace ravelo {
// Named, not anonymous: LevelMeter::Impl holds a Shared, and a class with
// external linkage may not hold a type that has none.
namespace level_meter_detail {

struct Shared {
  mutable std::mutex lock;
  std::optional<LevelMeter::Reading> latest;  // guarded by lock
  std::string last_line;                      // guarded by lock
  bool closed = false;                        // guarded by lock

  // Parses before taking the lock, so a caller of `latest` does not wait for that. A line that is
  // no level replaces `last_line` and leaves `latest` as it was.
  void take_line(std::string_view line) {
    if (line.empty()) return;
    const auto db = parse_level_line(line);
    std::lock_guard guard(lock);
    if (db) {
      latest = LevelMeter::Reading{*db, platform::mono_now()};
    } else {
      last_line = text::decode_utf8_lossy(line);
    }
  }
};

void read_lines(platform::PipeEnd pipe, Shared& shared) {
  std::array<char, 4096> buffer{};
  std::string pending;
  for (;;) {
    auto n = pipe.read(buffer);
    if (!n || *n == 0) break;
    pending.append(buffer.data(), *n);
    std::size_t end;
    // Either character ends a line: "a\r\nb" gives "a", an empty line that take_line drops, and
    // "b", kept until its own end arrives.
    while ((end = pending.find_first_of("\r\n")) != std::string::npos) {
      shared.take_line(std::string_view(pending).substr(0, end));
      pending.erase(0, end + 1);
    }
    if (pending.size() > 65536) pending.clear();  // no line is that long
  }
  // The last line may lack its end. It is filed before `closed` is set, so whoever sees `ended`
  // finds the final message in place.
  shared.take_line(pending);
  std::lock_guard guard(shared.lock);
  shared.closed = true;
}

}  // namespace level_meter_detail

struct LevelMeter::Impl {
  platform::Child child;
  level_meter_detail::Shared shared;
  std::thread reader;

  explicit Impl(platform::Child c) : child(std::move(c)) {}
  ~Impl() {
    // An interrupt lets the guardian end FFmpeg and collect it; where there
    // is none (Windows), or FFmpeg does not react, it is killed.
    if (child.interrupt()) {
      for (int i = 0; i < 40; ++i) {
        auto state = child.try_wait();
        if (!state || state->has_value()) break;
        platform::sleep_ms(25);
      }
    }
    (void)child.kill();
    (void)child.wait();
    // The reader blocks until the pipe closes, so joining before the process has ended could wait
    // as long as FFmpeg runs.
    if (reader.joinable()) reader.join();
  }
};

Result<LevelMeter> LevelMeter::start(std::string_view program,
                                     const std::vector<std::string>& args) {
  platform::SpawnOptions options;
  options.in = platform::Stdio::null;
  options.out = platform::Stdio::null;
  options.err = platform::Stdio::piped;
  options.end_with_parent = true;
  auto child = platform::Child::spawn(program, args, options);
  if (!child) return fail(Error("Pegelmessung nicht gestartet").caused_by(std::move(child.error())));
  auto impl = std::make_unique<Impl>(std::move(*child));
  try {
    // The thread's reference to `shared` outlives a move of the LevelMeter, as only the pointer to
    // the heap-held Impl changes hands.
    impl->reader = std::thread(
        [pipe = impl->child.take_stderr(), &shared = impl->shared]() mutable {
          level_meter_detail::read_lines(std::move(pipe), shared);
        });
  } catch (const std::system_error& e) {
    // Returning destroys `impl`, which ends the child that is already running.
    return fail(Error("Pegelmessung nicht gestartet: " + std::string(e.what())));
  }
  return LevelMeter(std::move(impl));
}

LevelMeter::LevelMeter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
LevelMeter::LevelMeter(LevelMeter&&) noexcept = default;
// Assigning over a running meter ends its process. The moved-from object holds null, so its
// accessors must not be called.
LevelMeter& LevelMeter::operator=(LevelMeter&&) noexcept = default;
LevelMeter::~LevelMeter() = default;

std::optional<LevelMeter::Reading> LevelMeter::latest() const {
  std::lock_guard guard(impl_->shared.lock);
  return impl_->shared.latest;
}

bool LevelMeter::ended() const {
  std::lock_guard guard(impl_->shared.lock);
  return impl_->shared.closed;
}

std::string LevelMeter::last_line() const {
  std::lock_guard guard(impl_->shared.lock);
  return impl_->shared.last_line;
}

}  // namespace ravelo

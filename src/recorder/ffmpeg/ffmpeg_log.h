#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace ravelo {

// Appends `chunk` and, when the text grows past `max_bytes`, keeps only its
// last `keep_bytes`, moved forward to the next character boundary so the text
// stays valid UTF-8.
void append_bounded(std::string& text, std::string_view chunk, std::size_t max_bytes,
                    std::size_t keep_bytes);

// The last `max_chars` Unicode scalar values of a UTF-8 text, in order.
std::string log_tail(std::string_view text, std::size_t max_chars = 1200);

// FFmpeg's recent error output, shared by a session and its reader thread.
// Every member takes the lock; nothing else is locked while it is held.
class FfmpegLog {
 public:
  static constexpr std::size_t max_bytes = 32000;
  static constexpr std::size_t keep_bytes = 24000;

  void append(std::string_view text);
  std::string text() const;
  std::string tail(std::size_t max_chars = 1200) const;
  // Bytes appended over the log's life; grows while FFmpeg writes anything.
  std::uint64_t total_appended() const;
  // When FFmpeg's first progress line ("frame=") came: it has been writing
  // frames since about half a second before.
  std::optional<platform::MonoTime> first_progress_at() const;

  // The newest level of the recording's sound source `source` (its measuring
  // filters, see level_lines.h), nothing before the first.
  struct SoundLevel {
    double db = 0;
    platform::MonoTime at;
  };
  void note_level(std::size_t source, double db, platform::MonoTime at);
  std::optional<SoundLevel> sound_level(std::size_t source) const;

  // The reader marks the end of FFmpeg's error stream.
  void mark_closed();
  // Waits at most `limit` for the end of the stream; true once it is reached.
  bool wait_closed(std::chrono::milliseconds limit) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable closed_changed_;
  std::string text_;
  std::uint64_t total_appended_ = 0;
  std::optional<platform::MonoTime> first_progress_at_;
  std::vector<std::optional<SoundLevel>> levels_;
  bool closed_ = false;
};

}  // namespace ravelo

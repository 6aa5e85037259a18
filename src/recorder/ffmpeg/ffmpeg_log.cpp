/*
 * Keeps the recent part of FFmpeg's error output in one bounded text, beside a running byte count,
 * the time of the first progress line and the newest level of each sound source. Readers get
 * copies, so a later append cannot change what they hold. The closed flag only ever goes from
 * false to true.
 */
#include "recorder/ffmpeg/ffmpeg_log.h"

namespace ravelo {
namespace {

bool is_utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

void append_bounded(std::string& text, std::string_view chunk, std::size_t max_bytes,
                    std::size_t keep_bytes) {
  text.append(chunk);
  if (text.size() <= max_bytes) return;
  // Needs keep_bytes no larger than max_bytes, or this subtraction could wrap around. With 32000
  // and 24000, a text of 32010 bytes gets a cut at 8010, and the next cut comes only after about
  // 8000 more bytes.
  std::size_t cut = text.size() - keep_bytes;
  while (cut < text.size() && is_utf8_continuation(text[cut])) ++cut;
  text.erase(0, cut);
}

std::string log_tail(std::string_view text, std::size_t max_chars) {
  std::size_t start = text.size();
  std::size_t chars = 0;
  while (start > 0 && chars < max_chars) {
    --start;
    if (!is_utf8_continuation(text[start])) ++chars;
  }
  // A text that starts in the middle of a character keeps those bytes whole.
  return std::string(text.substr(start));
}

void FfmpegLog::append(std::string_view text) {
  std::lock_guard lock(mutex_);
  append_bounded(text_, text, max_bytes, keep_bytes);
  // Counts the whole chunk even when the text was just trimmed, so the total grows while the text
  // shrinks.
  total_appended_ += text.size();
  if (!first_progress_at_ && text.find("frame=") != std::string_view::npos) {
    first_progress_at_ = platform::mono_now();
  }
}

std::optional<platform::MonoTime> FfmpegLog::first_progress_at() const {
  std::lock_guard lock(mutex_);
  return first_progress_at_;
}

void FfmpegLog::note_level(std::size_t source, double db, platform::MonoTime at) {
  std::lock_guard lock(mutex_);
  // A handful of sources at most; a wild number from a garbled line is not
  // worth a large vector.
  if (source >= 16) return;
  // Sources skipped by the resize stay empty and read as having no level yet.
  if (levels_.size() <= source) levels_.resize(source + 1);
  levels_[source] = SoundLevel{db, at};
}

std::optional<FfmpegLog::SoundLevel> FfmpegLog::sound_level(std::size_t source) const {
  std::lock_guard lock(mutex_);
  return source < levels_.size() ? levels_[source] : std::nullopt;
}

std::string FfmpegLog::text() const {
  std::lock_guard lock(mutex_);
  return text_;
}

std::string FfmpegLog::tail(std::size_t max_chars) const {
  std::lock_guard lock(mutex_);
  return log_tail(text_, max_chars);
}

std::uint64_t FfmpegLog::total_appended() const {
  std::lock_guard lock(mutex_);
  return total_appended_;
}

void FfmpegLog::mark_closed() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  closed_changed_.notify_all();
}

bool FfmpegLog::wait_closed(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // The predicate returns at once if the stream has already ended and ignores spurious wakeups.
  return closed_changed_.wait_for(lock, limit, [this] { return closed_; });
}

}  // namespace ravelo

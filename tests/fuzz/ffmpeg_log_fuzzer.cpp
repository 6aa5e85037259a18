// Any bytes as FFmpeg's error output: the tail shown to the user, the
// bounded log the reader thread fills, the failure sentence with the
// lines shown under it, and the statistics read from the log.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/text.h"
#include "recorder/ffmpeg/ffmpeg_failure.h"
#include "recorder/ffmpeg/ffmpeg_log.h"
#include "recorder/ffmpeg/ffmpeg_stats.h"

namespace {

using ravelo::FfmpegLog;
using ravelo::fuzz::require;

RAVELO_FUZZ_ORACLE bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

RAVELO_FUZZ_ORACLE std::size_t scalar_values(std::string_view text) {
  return static_cast<std::size_t>(
      std::ranges::count_if(text, [](char c) { return !is_continuation(c); }));
}

void check_tail(std::string_view text, std::size_t max_chars) {
  const std::string tail = ravelo::log_tail(text, max_chars);
  require(text.ends_with(tail), "the tail is a suffix of the text");
  const std::size_t total = scalar_values(text);
  require(scalar_values(tail) == std::min(total, max_chars), "the tail holds the last characters");
  if (ravelo::fuzz::well_formed_utf8(text)) {
    require(ravelo::fuzz::well_formed_utf8(tail), "the tail of UTF-8 is UTF-8");
  }
}

// One bounded text and everything appended to it so far.
struct Bounded {
  std::size_t max_bytes;
  std::size_t keep_bytes;
  std::string text;
  std::string fed;

  void append_and_check(std::string_view chunk, bool utf8) {
    const std::size_t before = text.size();
    ravelo::append_bounded(text, chunk, max_bytes, keep_bytes);
    fed += chunk;
    require(text.size() <= max_bytes, "the log never exceeds its bound");
    require(std::string_view(fed).ends_with(text), "the log holds the newest output");
    // Without a cut the text only grew by a whole piece of UTF-8.
    if (utf8 && text.size() != before + chunk.size()) {
      require(ravelo::fuzz::well_formed_utf8(text), "a log fed UTF-8 stays UTF-8");
      // A cut moves forward to the next character, at most 3 bytes.
      require(text.size() >= std::min(fed.size(), keep_bytes - 3),
              "trimming keeps the newest keep_bytes, less a partial character");
    }
  }
};

// Appends pieces of `stream` (cut at character boundaries when the stream
// is UTF-8), with sizes and repeats steered by `control`: to a log with a
// small bound after every piece, and to FfmpegLog's bound in larger chunks.
void check_bounded_log(std::string_view stream, std::string_view control) {
  if (stream.empty() || control.empty()) return;
  const bool utf8 = ravelo::fuzz::well_formed_utf8(stream);
  Bounded small{48, 32, {}, {}};
  Bounded large{FfmpegLog::max_bytes, FfmpegLog::keep_bytes, {}, {}};
  FfmpegLog log;
  std::size_t pos = 0;
  for (std::size_t step = 0; step < 32 && large.fed.size() < 2 * FfmpegLog::max_bytes; ++step) {
    const auto c = static_cast<unsigned char>(control[step % control.size()]);
    std::size_t end = std::min(stream.size(), pos + 1 + c % 64);
    while (utf8 && end < stream.size() && is_continuation(stream[end])) ++end;
    const std::string_view piece = stream.substr(pos, end - pos);
    pos = end == stream.size() ? 0 : end;
    small.append_and_check(piece, utf8);

    std::string chunk;
    for (unsigned repeat = 0; repeat < 1U + c * 2; ++repeat) chunk += piece;
    large.append_and_check(chunk, utf8);
    log.append(chunk);
    require(log.text() == large.text, "FfmpegLog keeps what append_bounded keeps");
    require(log.total_appended() == large.fed.size(), "every byte is counted");
  }
  const std::string tail = log.tail();
  require(scalar_values(tail) <= 1200, "the status shows at most 1200 characters");
  if (utf8) require(ravelo::fuzz::well_formed_utf8(tail), "the tail of the log is UTF-8");
}

// The statistics of a log are those of one of its whole lines, and a line
// reads the same inside any log.
void check_stats(std::string_view text) {
  const auto stats = ravelo::latest_stats(text);
  if (!stats) return;
  const std::size_t end = text.find_last_of("\r\n");
  require(end != std::string_view::npos, "statistics come from a finished line");
  require(text.find("frame=") != std::string_view::npos, "a statistics line starts with frame=");
  std::string line = "frame=" + std::to_string(stats->frames) + "\r";
  const auto again = ravelo::latest_stats(std::string(text.substr(0, end + 1)) + line + "frame=9");
  require(again && again->frames == stats->frames, "a later whole line wins, a partial one not");
}

// What the status shows is FFmpeg's own text, a line at a time.
void check_failure(std::string_view text) {
  const ravelo::FfmpegFailure failure = ravelo::explain_ffmpeg_failure(text);
  require(!failure.sentence.empty(), "there is always a sentence");
  const bool utf8 = ravelo::fuzz::well_formed_utf8(text);
  std::string_view shown = failure.line;
  while (!shown.empty()) {
    const std::size_t end = std::min(shown.find('\n'), shown.size());
    std::string_view line = shown.substr(0, end);
    shown.remove_prefix(std::min(end + 1, shown.size()));
    require(!line.empty() && line.find('\r') == std::string_view::npos, "shown lines are lines");
    if (line.ends_with("…") && text.find(line) == std::string_view::npos) {
      line.remove_suffix(std::string_view("…").size());
    }
    require(text.find(line) != std::string_view::npos, "a shown line is FFmpeg's own");
  }
  if (utf8) {
    require(ravelo::fuzz::well_formed_utf8(failure.sentence), "the sentence of UTF-8 is UTF-8");
    require(ravelo::fuzz::well_formed_utf8(failure.line), "cut lines stay UTF-8");
  }
  const std::string whole = ravelo::ffmpeg_log_for_display(text);
  require(whole.find('\r') == std::string::npos, "the whole log shows without carriage returns");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view raw = ravelo::fuzz::as_text(data, size);
  const std::string decoded = ravelo::text::decode_utf8_lossy(raw);
  for (const std::string_view text : {raw, std::string_view(decoded)}) {
    check_tail(text, 1200);
    check_tail(text, size == 0 ? 0 : data[0] % 16);
    check_failure(text);
  }
  check_stats(raw);
  check_bounded_log(decoded, raw);
  check_bounded_log(raw, raw);
  return 0;
}

#include "recorder/ffmpeg/log_reader.h"

#include <array>

#include "platform/clock.h"
#include "platform/text.h"
#include "recorder/ffmpeg/level_lines.h"

namespace ravelo {

void log_reader(platform::PipeEnd stderr_pipe, std::shared_ptr<FfmpegLog> log) {
  std::array<char, 4096> buffer{};
  LevelLineSplitter splitter;
  for (;;) {
    auto n = stderr_pipe.read(buffer);
    if (!n || *n == 0) break;
    // Each chunk on its own: a character split between reads becomes U+FFFD.
    LevelLineSplitter::Parts parts =
        splitter.feed(text::decode_utf8_lossy(std::string_view(buffer.data(), *n)));
    const platform::MonoTime now = platform::mono_now();
    for (const auto& level : parts.levels) log->note_level(level.source, level.db, now);
    // The level lines stay out: ten a second per source would soon push
    // FFmpeg's own messages out of the bounded log.
    if (!parts.text.empty()) log->append(parts.text);
  }
  if (std::string rest = splitter.finish(); !rest.empty()) log->append(rest);
  stderr_pipe.close();
  log->mark_closed();
}

}  // namespace ravelo

#include "recorder/ffmpeg/log_reader.h"

#include <array>

#include "platform/text.h"

namespace ravelo {

void log_reader(platform::PipeEnd stderr_pipe, std::shared_ptr<FfmpegLog> log) {
  std::array<char, 4096> buffer{};
  for (;;) {
    auto n = stderr_pipe.read(buffer);
    if (!n || *n == 0) break;
    // Each chunk on its own: a character split between reads becomes U+FFFD.
    log->append(text::decode_utf8_lossy(std::string_view(buffer.data(), *n)));
  }
  stderr_pipe.close();
  log->mark_closed();
}

}  // namespace ravelo

#pragma once

#include <memory>

#include "platform/pipe_end.h"
#include "recorder/ffmpeg/ffmpeg_log.h"

namespace ravelo {

// Body of a session's reader thread: copies FFmpeg's error output into the
// log until the stream ends or a read fails.
void log_reader(platform::PipeEnd stderr_pipe, std::shared_ptr<FfmpegLog> log);

}  // namespace ravelo

#pragma once

#include <string_view>

namespace ravelo {

// Runs `program -version` (output discarded, stdin inherited) and waits.
// True only when it started and exited with code 0. The text is used as it
// is: an empty or blank one cannot be started.
bool probe_ffmpeg(std::string_view program);

}  // namespace ravelo

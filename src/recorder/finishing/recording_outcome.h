#pragma once

#include <functional>
#include <optional>
#include <string>

namespace ravelo {

// What a stop, or an FFmpeg that ended by itself, tells the user.
struct RecordingOutcome {
  std::string status;
  std::optional<std::string> saved_file;  // set only for a file that plays
  std::string log = {};  // FFmpeg's whole log behind a failure or warning, for a closer look; else empty
  bool fell_behind = false;  // FFmpeg padded the rate with repeated frames
};

// Short German texts about a stop's progress ("Wird gespeichert … 45 %");
// may be called from the thread that runs the stop.
using ProgressSink = std::function<void(std::string)>;

}  // namespace ravelo

#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/capture_backend.h"

namespace ravelo {

// Sorted (byte order), duplicate-free audio device names; empty on any failure.
std::vector<std::string> list_audio_devices(std::string_view program);
// The same with a given backend's listing instead of this platform's.
std::vector<std::string> list_audio_devices(std::string_view program,
                                            const CaptureBackend& backend);
// As list_audio_devices, but {"default"} instead of an empty list.
std::vector<std::string> detect_audio_devices(std::string_view program);
// {"default"} when the list is empty, else the list unchanged.
std::vector<std::string> with_default_device(std::vector<std::string> devices);

// Runs a device listing for a program text (list_audio_devices, or a memo).
using DeviceLister = std::function<std::vector<std::string>(std::string_view program)>;

// Remembers each program's listing for the life of the memo, so one start of
// the program does not run the same FFmpeg listing twice.
class ListingMemo {
 public:
  std::vector<std::string> list(std::string_view program);

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> listings_;
};

}  // namespace ravelo

#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "recorder/capture_backend.h"
#include "recorder/device_listing.h"

namespace ravelo {

// Sorted (byte order of the labels), duplicate-free audio devices; empty on any failure.
std::vector<AudioDevice> list_audio_devices(std::string_view program);
// The same with a given backend's listing instead of this platform's.
std::vector<AudioDevice> list_audio_devices(std::string_view program,
                                            const CaptureBackend& backend);
// As list_audio_devices, but the device "default" instead of an empty list.
std::vector<AudioDevice> detect_audio_devices(std::string_view program);
// The device "default" when the list is empty, else the list unchanged.
std::vector<AudioDevice> with_default_device(std::vector<AudioDevice> devices);

// Runs a device listing for a program text (list_audio_devices, or a memo).
using DeviceLister = std::function<std::vector<AudioDevice>(std::string_view program)>;

// Remembers each program's listing for the life of the memo, so one start of
// the program does not run the same FFmpeg listing twice.
class ListingMemo {
 public:
  std::vector<AudioDevice> list(std::string_view program);

 private:
  std::map<std::string, std::vector<AudioDevice>, std::less<>> listings_;
};

}  // namespace ravelo

#pragma once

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

}  // namespace ravelo

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/process.h"
#include "recorder/capture_backend.h"

namespace ravelo {

// The listing of this platform's backend, bounded by ffmpeg_query_limits():
// sorted (byte order), duplicate-free audio device names, possibly none.
// Fails when the program cannot be started or passed its time ("FFmpeg
// antwortet nicht: PATH").
Result<std::vector<std::string>> query_audio_devices(std::string_view program);
Result<std::vector<std::string>> query_audio_devices(std::string_view program,
                                                     const CaptureBackend& backend,
                                                     const platform::RunLimits& limits);
// The same, empty on any failure.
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

}  // namespace ravelo

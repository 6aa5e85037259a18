#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/run_to_completion.h"
#include "recorder/ffmpeg/capture_backend.h"
#include "recorder/sound/device_listing.h"

namespace ravelo {

// The listing of this platform's backend, bounded by ffmpeg_query_limits():
// sorted (byte order of the labels), duplicate-free audio devices, possibly
// none. Fails when the program cannot be started or passed its time
// ("FFmpeg antwortet nicht: PATH").
Result<std::vector<AudioDevice>> query_audio_devices(std::string_view program);
Result<std::vector<AudioDevice>> query_audio_devices(std::string_view program,
                                                     const CaptureBackend& backend,
                                                     const platform::RunLimits& limits);
// The same, empty on any failure.
std::vector<AudioDevice> list_audio_devices(std::string_view program);
// The same with a given backend's listing instead of this platform's.
std::vector<AudioDevice> list_audio_devices(std::string_view program,
                                            const CaptureBackend& backend);
// As list_audio_devices, but the device "default" instead of an empty list.
std::vector<AudioDevice> detect_audio_devices(std::string_view program);
// The device "default" when the list is empty, else the list unchanged.
std::vector<AudioDevice> with_default_device(std::vector<AudioDevice> devices);

}  // namespace ravelo

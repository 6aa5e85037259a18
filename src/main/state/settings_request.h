#pragma once

#include <string>

#include "config/client_config.h"
#include "recorder/capture/recording_request.h"
#include "recorder/ffmpeg/capture_backend.h"

// The one place where the settings become what the recorder takes.
namespace ravelo {

// The FFmpeg the settings name, trimmed: every run, probe and cache key
// uses this text.
std::string ffmpeg_program(const ClientConfig& config);

// The sound the settings choose: devices trimmed, "default" for an empty
// device and the backend's system sound for an empty system device.
SoundChoice sound_choice(const ClientConfig& config, const CaptureBackend& backend);

RecordingRequest recording_request(const ClientConfig& config, const CaptureBackend& backend);
RecordingRequest recording_request(const ClientConfig& config);  // this platform's backend

}  // namespace ravelo

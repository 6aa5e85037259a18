#pragma once

#include <string>
#include <vector>

#include "recorder/capture_backend.h"

// The argument lists of the three ways the recorder runs FFmpeg.
namespace ravelo {

// Checks that the program is a working FFmpeg.
std::vector<std::string> probe_arguments();

// Lists the audio capture devices (text on stdout and stderr).
std::vector<std::string> listing_arguments(DeviceListing listing);

// The settings of one recording, already cleaned up by capture_command.
struct RecordingSettings {
  std::string framerate;
  std::string audio_device;  // without the backend's prefix
  std::string preset;
  std::string crf;
  std::string output_path;
};

// The 35 arguments of a recording; the output path is the last.
std::vector<std::string> recording_arguments(const CaptureBackend& backend,
                                             const RecordingSettings& settings);

}  // namespace ravelo

#pragma once

#include <string>
#include <vector>

#include "recorder/capture_backend.h"
#include "recorder/sound_arguments.h"

// The argument lists of the three ways the recorder runs FFmpeg.
namespace ravelo {

// Checks that the program is a working FFmpeg.
std::vector<std::string> probe_arguments();

// Lists the audio capture devices (text on stdout and stderr).
std::vector<std::string> listing_arguments(DeviceListing listing);

// The settings of one recording, already cleaned up by capture_command.
struct RecordingSettings {
  std::string framerate;
  std::vector<std::string> video_input;  // "-draw_mouse" ... "-i" value (capture_area.h)
  SoundArguments sound;
  std::string preset;
  std::string crf;
  std::string output_path;
};

// The arguments of a recording; the output path is the last.
std::vector<std::string> recording_arguments(const CaptureBackend& backend,
                                             const RecordingSettings& settings);

}  // namespace ravelo

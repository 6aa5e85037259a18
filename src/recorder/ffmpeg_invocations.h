#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recorder/capture_backend.h"

// The argument lists of the ways the recorder runs FFmpeg.
namespace ravelo {

// Checks that the program is a working FFmpeg.
std::vector<std::string> probe_arguments();

// Lists the audio capture devices (text on stdout and stderr).
std::vector<std::string> listing_arguments(DeviceListing listing);

// The settings of one recording, already cleaned up by capture_command.
struct RecordingSettings {
  std::uint32_t fps = 30;
  std::string audio_device;  // without the backend's prefix
  std::string preset;
  std::string crf;
  std::string output_path;
};

// Packets the screen input may queue while the muxer waits for sound: about
// two seconds of frames, at most 128. A raw 1080p frame is 8 MB, so the
// queue is bounded at about 1 GB there; it fills only while the sound
// arrives in bursts.
std::uint32_t screen_queue_packets(std::uint32_t fps);

// The pieces of a recording's command line, in their order.
std::vector<std::string> screen_input_arguments(const CaptureBackend& backend,
                                                const RecordingSettings& settings);
std::vector<std::string> sound_input_arguments(const CaptureBackend& backend,
                                               const RecordingSettings& settings);
std::vector<std::string> timing_arguments(const CaptureBackend& backend);
std::vector<std::string> video_output_arguments(const RecordingSettings& settings);
std::vector<std::string> sound_output_arguments();
std::vector<std::string> container_arguments();

// A whole recording: inputs, mapping, timing, encoders, container; the
// output path is the last argument. FFmpeg writes into the file the
// recorder has already created for it (hence "-y").
std::vector<std::string> recording_arguments(const CaptureBackend& backend,
                                             const RecordingSettings& settings);

// The finishing copy after a stop: the fragmented recording `source` into
// an ordinary MP4 with its index at the front, at `target` (created
// beforehand, so "-y"). Progress lines ("out_time_us=…") go to the error
// output together with FFmpeg's messages.
std::vector<std::string> finishing_arguments(const std::string& source, const std::string& target);

}  // namespace ravelo

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recorder/ffmpeg/capture_backend.h"
#include "recorder/sound/sound_arguments.h"

// The command line of one recording, piece by piece.
namespace ravelo {

// The settings of one recording, already cleaned up by capture_command.
struct RecordingSettings {
  std::uint32_t fps = 30;
  std::vector<std::string> video_input;  // "-draw_mouse" ... "-i" value (capture_area.h)
  SoundArguments sound;
  std::string preset;  // x264's; a hardware encoder maps the CRF alone
  std::string crf;
  std::string output_path;
  std::string encoder = "libx264";  // FFmpeg's name
  // Windows: Desktop Duplication instead of the backend's own grabber, for
  // the whole desktop (its primary monitor); `video_input` is not used then.
  bool desktop_duplication = false;
  bool draw_mouse = true;  // Desktop Duplication's pointer
};

// Packets the screen input may queue while the muxer waits for sound: about
// two seconds of frames, at most 128. A raw 1080p frame is 8 MB, so the
// queue is bounded at about 1 GB there; it fills only while the sound
// arrives in bursts.
std::uint32_t screen_queue_packets(std::uint32_t fps);

// The pieces of a recording's command line, in their order (the sound's
// are in sound_arguments.h).
std::vector<std::string> screen_input_arguments(const CaptureBackend& backend,
                                                const RecordingSettings& settings);
std::vector<std::string> timing_arguments(const CaptureBackend& backend);
std::vector<std::string> video_output_arguments(const RecordingSettings& settings);
// What the video filter chain does between the grabber and the encoder:
// the frames brought off the GPU when needed, the BT.709 conversion, the
// encoder's pixel format and its upload. Empty: nothing to do.
std::string video_filter_chain(const RecordingSettings& settings);
std::vector<std::string> container_arguments();

// A whole recording: inputs, mapping, timing, encoders, container; the
// output path is the last argument. FFmpeg writes into the file the
// recorder has already created for it (hence "-y").
std::vector<std::string> recording_arguments(const CaptureBackend& backend,
                                             const RecordingSettings& settings);

}  // namespace ravelo

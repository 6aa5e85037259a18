#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recorder/ffmpeg/capture_backend.h"
#include "recorder/sound/sound_arguments.h"

// The argument lists of the ways the recorder runs FFmpeg.
namespace ravelo {

// Checks that the program is a working FFmpeg.
std::vector<std::string> probe_arguments();

// Lists the audio capture devices (text on stdout and stderr).
std::vector<std::string> listing_arguments(DeviceListing listing);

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

// The finishing copy after a stop: the fragmented recording `source` into
// an ordinary MP4 with its index at the front, at `target` (created
// beforehand, so "-y"). Progress lines ("out_time_us=…") go to the error
// output together with FFmpeg's messages.
std::vector<std::string> finishing_arguments(const std::string& source, const std::string& target);

// A piece of a paused recording cut at `seconds` (each track on its own, so
// no sound before the cut is lost), by a stream copy into `target`.
std::vector<std::string> piece_cut_arguments(const std::string& source, double seconds,
                                             const std::string& target);

// The pieces named in the concat list `list` joined by a stream copy into an
// ordinary MP4 at `target` (created beforehand), with progress lines as
// for the finishing copy.
std::vector<std::string> join_arguments(const std::string& list, const std::string& target);

}  // namespace ravelo

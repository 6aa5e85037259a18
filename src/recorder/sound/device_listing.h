#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "recorder/ffmpeg/capture_backend.h"

// Reading audio device names out of FFmpeg's listing text. Pure functions.
namespace ravelo {

// One audio device: the name FFmpeg takes (and the configuration stores),
// and the text shown for it (PulseAudio's description; on Windows the name).
struct AudioDevice {
  std::string name;
  std::string label;
  friend bool operator==(const AudioDevice&, const AudioDevice&) = default;
};

// Lines end at LF; a CR just before the LF goes too. A last piece without LF
// is a line only when it is not empty, and keeps a CR at its end.
std::vector<std::string_view> split_lines(std::string_view text);

// `-list_devices true -f dshow` output, in the order FFmpeg printed it. Reads
// both the listing with section headers (FFmpeg up to 4.4) and the one with a
// type list after each name (5.0 and later).
std::vector<std::string> parse_dshow_devices(std::string_view text);

// `-sources pulse` output: the source names with their descriptions (the
// name again where a description is missing), in the order FFmpeg printed them.
std::vector<AudioDevice> parse_pulse_sources(std::string_view text);

// Byte-order sort by label, then name; each name once.
std::vector<AudioDevice> sorted_unique(std::vector<AudioDevice> devices);

// Lists the audio capture devices (text on stdout and stderr).
std::vector<std::string> listing_arguments(DeviceListing listing);

// The listing's devices, sorted and duplicate-free.
std::vector<AudioDevice> parse_audio_devices(DeviceListing listing, std::string_view text);

}  // namespace ravelo

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "recorder/ffmpeg/capture_backend.h"

// Which sound a recording takes, and the FFmpeg options that say so. Pure.
namespace ravelo {

enum class SoundMode {
  none,               // video only
  device,             // one device
  system_and_device,  // the system sound and a device (a microphone)
};

struct SoundChoice {
  SoundMode mode = SoundMode::device;
  std::string device{};       // without the backend's prefix; device and system_and_device
  std::string system_device{};  // system_and_device
  bool separate_tracks = false;  // system_and_device: one track each instead of one mix
  // FFmpeg's amix has "normalize" (4.4 and later); older ones scale the
  // mix down by the number of inputs, which a volume filter undoes.
  bool amix_normalize_option = true;

  bool operator==(const SoundChoice&) const = default;
};

struct SoundArguments {
  std::vector<std::string> inputs;  // the sound inputs, one after the other
  // The filters and maps, after the video's map. Each source passes a
  // measuring branch whose levels FFmpeg prints (level_lines.h; source 0 is
  // the first sound input); the sound in the file is as it came.
  std::vector<std::string> maps;
  std::vector<std::string> codec;   // the sound encoder's options
  int input_count = 0;              // the inputs' "-i"s
  bool operator==(const SoundArguments&) const = default;
};

// FFmpeg numbers its inputs in the order of the command line. Where both
// inputs keep the wall clock the sound inputs come first (a pulse source
// may take a second to open, and the screen grab should not wait behind
// it), else the screen input does.
int first_sound_input(const CaptureBackend& backend);

SoundArguments sound_arguments(const CaptureBackend& backend, const SoundChoice& choice);

// One sound input reading `device` (without the backend's prefix).
std::vector<std::string> sound_input_arguments(const CaptureBackend& backend,
                                               const std::string& device);
// The sound encoder.
std::vector<std::string> sound_output_arguments();
// Whether a recording's command line encodes sound: a file of one without
// sound is whole without a sound track.
bool records_sound(const std::vector<std::string>& arguments);

// The filter that sums the streams labelled `first` and `second` ("[s0]")
// into the output "[sound]" at their own loudness.
std::string mix_filter(bool amix_normalize_option, std::string_view first, std::string_view second);

// The number of sound inputs a choice opens (0, 1 or 2).
int sound_input_count(SoundMode mode);

}  // namespace ravelo

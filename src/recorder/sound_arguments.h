#pragma once

#include <string>
#include <vector>

#include "recorder/capture_backend.h"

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
  std::vector<std::string> inputs;  // the sound inputs, after the screen input (index 0)
  std::vector<std::string> maps;    // the mix filter and maps, after the video's map
  std::vector<std::string> codec;   // the sound encoder's options
  bool operator==(const SoundArguments&) const = default;
};

SoundArguments sound_arguments(const CaptureBackend& backend, const SoundChoice& choice);

// The filter that sums inputs 1 and 2 into the output "[sound]" at their
// own loudness.
std::string mix_filter(bool amix_normalize_option);

// The number of sound inputs a choice opens (0, 1 or 2).
int sound_input_count(SoundMode mode);

}  // namespace ravelo

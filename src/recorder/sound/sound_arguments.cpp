#include "recorder/sound/sound_arguments.h"

#include <algorithm>

namespace ravelo {
namespace {

void append_arguments(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

std::string audio_label(int input) { return std::to_string(input).append(":a"); }
std::string audio_of(int input) { return audio_label(input).append(":0"); }

}  // namespace

int first_sound_input(const CaptureBackend& backend) { return backend.wall_clock_inputs ? 0 : 1; }

int sound_input_count(SoundMode mode) {
  switch (mode) {
    case SoundMode::none: return 0;
    case SoundMode::device: return 1;
    case SoundMode::system_and_device: return 2;
  }
  return 0;
}

std::vector<std::string> sound_input_arguments(const CaptureBackend& backend,
                                               const std::string& device) {
  std::vector<std::string> arguments = {"-thread_queue_size", "512", "-f", backend.audio_format};
  if (backend.wall_clock_inputs) {
    // The pulse input's own timestamps are smoothed from its first packets,
    // which arrive late and in bursts: a per-run offset of 0.2-0.5 s was
    // measured. Stamped with the clock on arrival, in 20 ms pieces, the
    // beeps lay within 0.03 s of their flashes.
    append_arguments(arguments, {"-fragment_size", "3840", "-use_wallclock_as_timestamps", "1"});
  }
  append_arguments(arguments, {"-i", backend.audio_device_prefix + device});
  return arguments;
}

std::vector<std::string> sound_output_arguments() { return {"-c:a", "aac", "-b:a", "160k"}; }

bool records_sound(const std::vector<std::string>& arguments) {
  return std::find(arguments.begin(), arguments.end(), sound_output_arguments().front()) !=
         arguments.end();
}

std::string mix_filter(bool amix_normalize_option, int first) {
  std::string filter;
  for (const int input : {first, first + 1}) filter.append("[").append(audio_label(input)).append("]");
  // Both sources keep their loudness: a quiet microphone is not halved
  // because the system sound plays too.
  filter.append(amix_normalize_option ? "amix=inputs=2:duration=longest:normalize=0[sound]"
                                      : "amix=inputs=2:duration=longest,volume=2[sound]");
  return filter;
}

SoundArguments sound_arguments(const CaptureBackend& backend, const SoundChoice& choice) {
  SoundArguments out;
  out.input_count = sound_input_count(choice.mode);
  if (choice.mode != SoundMode::none) out.codec = sound_output_arguments();
  const int first = first_sound_input(backend);
  switch (choice.mode) {
    case SoundMode::none:
      break;
    case SoundMode::device:
      out.inputs = sound_input_arguments(backend, choice.device);
      out.maps = {"-map", audio_of(first)};
      break;
    case SoundMode::system_and_device:
      out.inputs = sound_input_arguments(backend, choice.system_device);
      append_arguments(out.inputs, sound_input_arguments(backend, choice.device));
      if (choice.separate_tracks) {
        out.maps = {"-map", audio_of(first), "-map", audio_of(first + 1)};
      } else {
        out.maps = {"-filter_complex", mix_filter(choice.amix_normalize_option, first), "-map",
                    "[sound]"};
      }
      break;
  }
  return out;
}

}  // namespace ravelo

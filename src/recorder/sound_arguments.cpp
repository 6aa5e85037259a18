/*
 * Turns a sound choice into three lists of FFmpeg options: inputs, filter with maps, and encoder.
 * The stream labels are fixed to inputs 1 and 2, so exactly one other input must stand before
 * these on the command line.
 */
#include "recorder/sound_arguments.h"

namespace ravelo {
namespace {

void add_input(std::vector<std::string>& args, const CaptureBackend& backend,
               const std::string& device) {
  args.insert(args.end(), {"-f", backend.audio_format, "-thread_queue_size", "512", "-i",
                           backend.audio_device_prefix + device});
}

}  // namespace

int sound_input_count(SoundMode mode) {
  switch (mode) {
    case SoundMode::none: return 0;
    case SoundMode::device: return 1;
    case SoundMode::system_and_device: return 2;
  }
  return 0;
}

// Without the option amix halves each of two streams: samples of 0.3 and 0.2 mix to 0.25, and
// volume=2 brings that back to 0.5.
std::string mix_filter(bool amix_normalize_option) {
  // Both sources keep their loudness: a quiet microphone is not halved
  // because the system sound plays too.
  return amix_normalize_option
             ? "[1:a][2:a]amix=inputs=2:duration=longest:normalize=0[sound]"
             : "[1:a][2:a]amix=inputs=2:duration=longest,volume=2[sound]";
}

SoundArguments sound_arguments(const CaptureBackend& backend, const SoundChoice& choice) {
  SoundArguments out;
  if (choice.mode != SoundMode::none) out.codec = {"-c:a", "aac", "-b:a", "160k"};
  switch (choice.mode) {
    case SoundMode::none:
      break;
    case SoundMode::device:
      add_input(out.inputs, backend, choice.device);
      out.maps = {"-map", "1:a:0"};
      break;
    case SoundMode::system_and_device:
      // The order of these two calls makes the system sound input 1 and the device input 2, and so
      // decides which comes first as a separate track.
      add_input(out.inputs, backend, choice.system_device);
      add_input(out.inputs, backend, choice.device);
      if (choice.separate_tracks) {
        out.maps = {"-map", "1:a:0", "-map", "2:a:0"};
      } else {
        out.maps = {"-filter_complex", mix_filter(choice.amix_normalize_option), "-map",
                    "[sound]"};
      }
      break;
  }
  return out;
}

}  // namespace ravelo

#include "recorder/sound/sound_arguments.h"

#include <algorithm>

#include "recorder/ffmpeg/level_lines.h"

namespace ravelo {
namespace {

void append_arguments(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

std::string sound_label(std::size_t source) {
  return std::string("[s").append(std::to_string(source)).append("]");
}

// Source `source` (FFmpeg's input `input`) split in two: one for the file
// as it came, unchanged, as sound_label(source); one measured for the level
// bars and then dropped.
std::string measured_input(int input, std::size_t source) {
  const std::string meter = std::string("[m").append(std::to_string(source)).append("]");
  std::string graph = std::string("[").append(std::to_string(input)).append(":a]asplit");
  graph.append(sound_label(source)).append(meter).append(";").append(meter);
  graph.append(level_filters(level_filter_name(source))).append(",anullsink");
  return graph;
}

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

std::string mix_filter(bool amix_normalize_option, std::string_view first, std::string_view second) {
  std::string filter = std::string(first).append(second);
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
      out.maps = {"-filter_complex", measured_input(first, 0), "-map", sound_label(0)};
      break;
    case SoundMode::system_and_device: {
      out.inputs = sound_input_arguments(backend, choice.system_device);
      append_arguments(out.inputs, sound_input_arguments(backend, choice.device));
      std::string graph = measured_input(first, 0);
      graph.append(";").append(measured_input(first + 1, 1));
      if (choice.separate_tracks) {
        out.maps = {"-filter_complex", std::move(graph), "-map", sound_label(0), "-map",
                    sound_label(1)};
      } else {
        graph.append(";").append(
            mix_filter(choice.amix_normalize_option, sound_label(0), sound_label(1)));
        out.maps = {"-filter_complex", std::move(graph), "-map", "[sound]"};
      }
      break;
    }
  }
  return out;
}

}  // namespace ravelo

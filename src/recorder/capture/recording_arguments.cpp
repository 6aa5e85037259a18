#include "recorder/capture/recording_arguments.h"

#include <algorithm>

#include "recorder/encoding/video_encoder.h"
#include "recorder/ffmpeg/screen_grabber.h"

namespace ravelo {
namespace {

void append(std::vector<std::string>& to, std::vector<std::string> more) {
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

std::uint32_t screen_queue_packets(std::uint32_t fps) {
  return std::clamp<std::uint32_t>(2 * fps, 32, 128);
}

// --- Input options: the one place for how the inputs are opened. ----------

std::vector<std::string> screen_input_arguments(const CaptureBackend& backend,
                                                const RecordingSettings& settings) {
  std::vector<std::string> arguments = {"-thread_queue_size",
                                        std::to_string(screen_queue_packets(settings.fps))};
  if (settings.desktop_duplication) {
    append(arguments, ddagrab_input_arguments(0, settings.fps, settings.draw_mouse));
    return arguments;
  }
  append(arguments, {"-f", backend.video_format, "-framerate", std::to_string(settings.fps)});
  append(arguments, settings.video_input);
  return arguments;
}

// --- Output options. --------------------------------------------------------

std::vector<std::string> timing_arguments(const CaptureBackend& backend) {
  if (!backend.wall_clock_inputs) return {};
  // Each input would otherwise start at zero from its own first packet, and
  // the sound input's first one comes up to 2 s late: keep the shared clock,
  // and start the file at zero. A sound track that begins later than the
  // picture then starts with a gap (silence), not shifted.
  return {"-copyts", "-avoid_negative_ts", "make_zero"};
}

std::string video_filter_chain(const RecordingSettings& settings) {
  const EncoderArguments encoder = encoder_arguments(settings.encoder, settings.preset, settings.crf);
  std::vector<std::string> steps;
  if (settings.desktop_duplication) {
    if (std::string frames = ddagrab_frames_filter(settings.encoder); !frames.empty()) {
      steps.push_back(std::move(frames));
    }
  }
  // An encoder that takes the GPU frames converts them itself; a step on
  // the CPU would need them copied off first.
  if (!settings.desktop_duplication || !encoder_takes_gpu_frames(settings.encoder)) {
    // BT.709 in limited range, as players assume for HD.
    steps.push_back("scale=out_color_matrix=bt709:out_range=tv,format=" + encoder.pixel_format);
    if (!encoder.upload_filter.empty()) steps.push_back(encoder.upload_filter);
  }
  std::string chain;
  for (const auto& step : steps) chain += (chain.empty() ? "" : ",") + step;
  return chain;
}

std::vector<std::string> video_output_arguments(const RecordingSettings& settings) {
  std::vector<std::string> arguments =
      encoder_arguments(settings.encoder, settings.preset, settings.crf).output;
  append(arguments, {
      // Fragments start at keyframes; one at least every 2 s.
      "-g", std::to_string(2 * settings.fps),
      // The output rate, stated: else x11grab's microsecond time base is
      // taken for it.
      "-r", std::to_string(settings.fps),
  });
  if (std::string chain = video_filter_chain(settings); !chain.empty()) {
    append(arguments, {"-vf", std::move(chain)});
  }
  // Tagged as what it holds.
  append(arguments, {
      "-colorspace", "bt709",
      "-color_primaries", "bt709",
      "-color_trc", "bt709",
      "-color_range", "tv",
  });
  return arguments;
}

std::vector<std::string> container_arguments() {
  // Fragments of about one second: a killed FFmpeg or a power cut leaves a
  // file that plays up to its last whole fragment. The stop turns it into an
  // ordinary MP4 afterwards. The index waits for the first fragment
  // (delay_moov): an empty one up front cannot say that the sound starts
  // later than the picture, and each track would start at zero, the sound
  // shifted early by its late start (1.35 s measured).
  // Each fragment goes to the file at once: else a still screen's small
  // fragments wait in FFmpeg's 32 KB write buffer for many seconds, and a
  // kill loses them.
  return {
      "-movflags", "+frag_keyframe+delay_moov+default_base_moof",
      "-frag_duration", "1000000",
      "-flush_packets", "1",
      "-f", "mp4",
  };
}

std::vector<std::string> recording_arguments(const CaptureBackend& backend,
                                             const RecordingSettings& settings) {
  std::vector<std::string> arguments = {"-hide_banner", "-y"};
  append(arguments, encoder_arguments(settings.encoder, settings.preset, settings.crf).global);
  if (first_sound_input(backend) == 0) {
    // The sound inputs first: FFmpeg opens the inputs in turn and starts
    // reading only when all are open, and a pulse source may take over a
    // second to open. Opened after them, the screen input starts grabbing at
    // once; opened before, its first picture was repeated for that time
    // (1.4 s of a frozen picture with bursty sound).
    append(arguments, settings.sound.inputs);
    append(arguments, screen_input_arguments(backend, settings));
    append(arguments, {"-map", std::to_string(settings.sound.input_count) + ":v:0"});
  } else {
    append(arguments, screen_input_arguments(backend, settings));
    append(arguments, settings.sound.inputs);
    append(arguments, {"-map", "0:v:0"});
  }
  append(arguments, settings.sound.maps);
  append(arguments, timing_arguments(backend));
  append(arguments, video_output_arguments(settings));
  append(arguments, settings.sound.codec);
  append(arguments, container_arguments());
  arguments.push_back(settings.output_path);
  return arguments;
}

}  // namespace ravelo

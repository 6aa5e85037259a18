// Prints the FFmpeg command Ravelo runs for a recording, one argument a
// line (the program first), so an end-to-end check can run exactly that
// command without the window.
//
//   recording_command FPS QUALITY AUDIO_INPUT OUTPUT_DIR [FFMPEG]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "config/client_config.h"
#include "main/state/settings_request.h"
#include "recorder/capture/capture_command.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: recording_command FPS QUALITY AUDIO_INPUT OUTPUT_DIR [FFMPEG]\n");
    return 2;
  }
  ravelo::ClientConfig config;
  config.fps = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  config.quality = argv[2];
  config.audio_input = argv[3];
  config.output_dir = argv[4];
  config.ffmpeg_path = argc > 5 ? argv[5] : "ffmpeg";
  const auto command = ravelo::capture_command(recording_request(config), static_cast<std::uint64_t>(std::time(nullptr)));
  std::printf("%s\n", command.program.c_str());
  for (const auto& argument : command.arguments) std::printf("%s\n", argument.c_str());
  return 0;
}

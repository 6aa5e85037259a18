// Records once with the real FFmpeg through the recorder's own start and
// stop: record_for CONFIG_JSON SECONDS [PRESET]. Prints the saved file on
// success, or the failure's sentence with exit code 1. With PRESET, x264
// encodes with that preset, as the window does once it has measured which
// one keeps up.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/client_config.h"
#include "main/state/settings_request.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "recorder/session/session.h"

int main(int argc, char** argv) {
  using namespace ravelo;
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: record_for CONFIG_JSON SECONDS [PRESET]\n");
    return 2;
  }
  auto document = platform::read_file(argv[1]);
  if (!document) {
    std::printf("%s\n", document.error().full_text().c_str());
    return 1;
  }
  auto config = config_from_json(*document, [] { return ClientConfig{}; });
  if (!config) {
    std::printf("%s\n", config.error().full_text().c_str());
    return 1;
  }
  VideoPlan video;
  if (argc == 4) {
    video.preset = argv[3];
    video.choice.preset = video.preset;
  }
  auto session = begin_recording(recording_request(*config), video, disk_limits());
  if (!session) {
    std::printf("%s\n", session.error().full_text().c_str());
    return 1;
  }
  platform::sleep_ms(static_cast<int>(std::atof(argv[2]) * 1000));
  const RecordingOutcome outcome = end_recording(std::move(*session));
  std::printf("%s\n", outcome.saved_file.value_or(outcome.status).c_str());
  return outcome.saved_file ? 0 : 1;
}

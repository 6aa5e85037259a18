#include <optional>
#include <string>
#include <vector>

#include "config/client_config.h"
#include "platform/fs.h"
#include "platform/text.h"
#include "recorder/sound/audio_devices.h"

namespace ravelo {

std::optional<std::string> known_folder(platform::KnownFolder folder) {
  return platform::known_folder(folder);
}

ClientConfig default_config() {
  return default_config([](std::string_view program) { return list_audio_devices(program); });
}

ClientConfig default_config(const DeviceLister& list_devices) {
  const std::string base =
      ravelo::known_folder(platform::KnownFolder::videos)
          .or_else([] { return ravelo::known_folder(platform::KnownFolder::profile); })
          .value_or(".");
  const std::string output_dir = platform::join_path(base, "Ravelo");
  // A folder that cannot be made now is reported when a recording starts.
  (void)platform::create_directories(output_dir);

  ClientConfig config;
  config.output_dir = text::path_to_text(output_dir);
  config.ffmpeg_path = "ffmpeg";
  config.fps = 60;
  config.quality = "Mittel";
  // No configured program is known yet, so discovery always asks "ffmpeg".
  const std::vector<AudioDevice> devices = list_devices("ffmpeg");
  config.audio_input = devices.empty() ? "default" : devices.front().name;
  return config;
}

}  // namespace ravelo

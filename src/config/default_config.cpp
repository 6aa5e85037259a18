/*
 * Builds the default settings around an output folder in the user's videos folder, else in the
 * profile folder, else in the working directory.
 */
#include <optional>
#include <string>

#include "config/client_config.h"
#include "platform/fs.h"
#include "platform/text.h"

namespace ravelo {

std::optional<std::string> known_folder(platform::KnownFolder folder) {
  return platform::known_folder(folder);
}

ClientConfig default_config() {
  const std::string base =
      ravelo::known_folder(platform::KnownFolder::videos)
          .or_else([] { return ravelo::known_folder(platform::KnownFolder::profile); })
          .value_or(".");
  const std::string output_dir = platform::join_path(base, "Ravelo");
  // A folder that cannot be made now is reported when a recording starts.
  (void)platform::create_directories(output_dir);

  // Members not assigned below keep their initial values from ClientConfig; quality has none
  // there, so it must be set here.
  ClientConfig config;
  config.output_dir = text::path_to_text(output_dir);
  config.ffmpeg_path = "ffmpeg";
  config.fps = 60;
  config.quality = "Mittel";
  return config;
}

}  // namespace ravelo

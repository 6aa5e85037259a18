#include "config/config_storage.h"

#include <string>
#include <utility>

#include "platform/fs.h"
#include "platform/text.h"

namespace ravelo {
namespace {

// Looked up on every call: nothing about the location is cached.
std::string config_dir() {
  return platform::join_path(
      ravelo::known_folder(platform::KnownFolder::roaming_app_data).value_or("."), "ravelo");
}

}  // namespace

std::string config_path() { return platform::join_path(config_dir(), "config.json"); }

ClientConfig load_config() { return load_config([] { return default_config(); }); }

ClientConfig load_config(const std::function<ClientConfig()>& defaults) {
  // Whatever is wrong with the file, the program starts with the defaults;
  // the file itself is left alone until the next save replaces it.
  Result<std::string> document = platform::read_file(config_path());
  if (!document || !text::is_valid_utf8(*document)) return defaults();
  Result<ClientConfig> config = config_from_json(*document, defaults);
  if (!config) return defaults();
  return std::move(*config);
}

Status save_config(const ClientConfig& config) {
  const std::string dir = config_dir();
  if (Status created = platform::create_directories(dir); !created) {
    return fail(Error("Konfigurationsordner kann nicht erstellt werden: " + text::path_to_text(dir))
                    .caused_by(std::move(created.error())));
  }
  const std::string target = platform::join_path(dir, "config.json");
  const std::string temporary = platform::join_path(dir, "config.json.tmp");
  // The rename is the only step that touches the configuration file, so a
  // failed write never leaves it half written.
  if (Status written = platform::write_file(temporary, config_to_json(config)); !written) {
    return written;
  }
  return platform::replace_file(temporary, target);
}

}  // namespace ravelo

#include "config/config_storage.h"

#include <string>
#include <utility>

#include "platform/fs.h"
#include "platform/small_file.h"
#include "platform/text.h"

namespace ravelo {

// Looked up on every call: nothing about the location is cached.
std::string config_dir() {
  return platform::join_path(
      ravelo::known_folder(platform::KnownFolder::roaming_app_data).value_or("."), "ravelo");
}

namespace {

// What a look at the configuration file found.
struct Inspection {
  bool present = false;
  std::string failure;  // why the file as a whole cannot be read; empty if it can
  Result<ConfigReading> reading = fail(Error("nicht gelesen"));
};

Inspection inspect(const std::string& path, const std::function<ClientConfig()>& defaults) {
  Inspection found;
  auto bytes = platform::read_small_regular_file(path, max_config_bytes);
  if (bytes && !*bytes) return found;
  found.present = true;
  if (!bytes) {
    found.failure = bytes.error().full_text();
  } else if (!text::is_valid_utf8(**bytes)) {
    found.failure = "kein gültiges UTF-8";
  } else {
    found.reading = read_config_json(**bytes, defaults);
    if (!found.reading) found.failure = "kein gültiges JSON-Objekt";
  }
  return found;
}

std::string join(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

}  // namespace

std::string calibration_cache_path() {
  return platform::join_path(config_dir(), "calibration-cache.json");
}

std::string config_path() { return platform::join_path(config_dir(), "config.json"); }

std::string invalid_config_path() {
  return platform::join_path(config_dir(), "config.json.invalid");
}

StoredConfig read_stored_config(const std::function<ClientConfig()>& defaults) {
  const std::string path = config_path();
  Inspection found = inspect(path, defaults);
  if (!found.present) return {defaults(), {}};
  // A folder stays where it is; saving fails until it is gone.
  const std::string kept_as =
      platform::is_directory(path)
          ? std::string()
          : " Beim nächsten Speichern wird die alte Datei als " +
                text::path_to_text(invalid_config_path()) + " aufbewahrt.";
  if (!found.failure.empty()) {
    return {defaults(), "Konfiguration " + text::path_to_text(path) + " nicht lesbar (" +
                            found.failure + "); es gelten die Standardwerte." + kept_as};
  }
  ConfigReading reading = std::move(*found.reading);
  std::string notice;
  if (!reading.unreadable.empty()) {
    notice = "Konfiguration " + text::path_to_text(path) + ": Werte nicht lesbar (" +
             join(reading.unreadable) + "); dafür gelten die Standardwerte." + kept_as;
  }
  return {std::move(reading.config), std::move(notice)};
}

ClientConfig load_config() { return load_config([] { return default_config(); }); }

ClientConfig load_config(const std::function<ClientConfig()>& defaults) {
  return read_stored_config(defaults).config;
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
  // A failed save leaves no temporary file behind, at no try.
  const auto discard = [&temporary](Status failed) {
    (void)platform::remove_file(temporary);
    return failed;
  };
  if (Status written = platform::write_file(temporary, config_to_json(config)); !written) {
    return discard(std::move(written));
  }
  // A file the user may still want is not overwritten: it goes aside whole,
  // whatever it is, without being read further. Constant defaults, so the
  // look runs no FFmpeg.
  const Inspection found = inspect(target, [] { return ClientConfig{}; });
  const bool readable_whole = found.failure.empty() && found.reading && found.reading->unreadable.empty();
  if (found.present && !readable_whole && !platform::is_directory(target)) {
    if (Status moved = platform::replace_file(target, invalid_config_path()); !moved) {
      return discard(fail(Error("Die unlesbare Konfiguration kann nicht beiseitegelegt werden: " +
                                text::path_to_text(target))
                              .caused_by(std::move(moved.error()))));
    }
  }
  if (Status replaced = platform::replace_file(temporary, target); !replaced) return discard(std::move(replaced));
  return {};
}

}  // namespace ravelo

#include "main/app_state.h"

#include "config/config_storage.h"

namespace ravelo {

AppState build_app_state() {
  AppState state;
  // The defaults without their device listing, which runs in the background
  // once the window is up; an empty device marks "take the first listed".
  state.config = load_config([] {
    ClientConfig defaults = default_config([](std::string_view) { return std::vector<std::string>{}; });
    defaults.audio_input.clear();
    return defaults;
  });
  if (state.config.audio_input.empty()) {
    state.config.audio_input = "default";
    state.device_from_listing = true;
  }
  state.audio_devices = {"default"};
  state.startup_listing_pending = true;
  state.status = "Bereit";
  return state;
}

}  // namespace ravelo

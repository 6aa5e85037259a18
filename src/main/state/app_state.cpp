#include "main/state/app_state.h"

#include "config/config_storage.h"

namespace ravelo {

AppState build_app_state() {
  AppState state;
  // The device listing runs in the background once the window is up; an
  // empty device marks "take the first listed".
  StoredConfig stored = read_stored_config([] { return default_config(); });
  state.config = std::move(stored.config);
  if (state.config.audio_input.empty()) {
    state.config.audio_input = "default";
    state.device_from_listing = true;
  }
  state.settings_saves = SaveDebounce(state.config);
  state.audio_devices = {{"default", "default"}};
  state.startup_listing_pending = true;
  state.status = stored.notice.empty() ? "Bereit" : std::move(stored.notice);
  state.meters.enabled = true;
  return state;
}

}  // namespace ravelo

#include "main/app_state.h"

#include "config/config_storage.h"
#include "recorder/audio_devices.h"

namespace ravelo {

AppState build_app_state() {
  AppState state;
  // The defaults list the devices of "ffmpeg"; with the stored program also
  // "ffmpeg", that one listing serves both.
  ListingMemo listings;
  StoredConfig stored = read_stored_config([&listings] {
    return default_config([&listings](std::string_view program) { return listings.list(program); });
  });
  state.config = std::move(stored.config);
  state.settings_saves = SaveDebounce(state.config);
  // The stored program text as it is, untrimmed.
  state.audio_devices = with_default_device(listings.list(state.config.ffmpeg_path));
  state.status = stored.notice.empty() ? "Bereit" : std::move(stored.notice);
  return state;
}

}  // namespace ravelo

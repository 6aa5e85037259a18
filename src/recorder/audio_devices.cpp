/*
 * Finds audio devices by running the given program with the backend's listing arguments and
 * parsing what it prints. A run that yields no result gives an empty list, which
 * detect_audio_devices turns into a single default entry.
 */
#include "recorder/audio_devices.h"

#include "platform/process.h"
#include "platform/text.h"
#include "recorder/device_listing.h"
#include "recorder/ffmpeg_invocations.h"

namespace ravelo {

std::vector<AudioDevice> list_audio_devices(std::string_view program) {
  return list_audio_devices(program, current_capture_backend());
}

std::vector<AudioDevice> list_audio_devices(std::string_view program,
                                            const CaptureBackend& backend) {
  // The exit code means nothing here: the dshow listing exits 1 when it works.
  const auto completed =
      platform::run_to_completion(program, listing_arguments(backend.listing));
  if (!completed) return {};
  // Both streams are searched. Each is decoded on its own, so a character cut off at the end of
  // one cannot merge with the start of the other.
  const std::string text =
      text::decode_utf8_lossy(completed->out) + text::decode_utf8_lossy(completed->err);
  return parse_audio_devices(backend.listing, text);
}

std::vector<AudioDevice> detect_audio_devices(std::string_view program) {
  return with_default_device(list_audio_devices(program));
}

std::vector<AudioDevice> with_default_device(std::vector<AudioDevice> devices) {
  if (devices.empty()) devices.push_back({"default", "default"});
  return devices;
}

// An empty listing is remembered too, so a failed run is not repeated by this memo. The caller
// gets a copy.
std::vector<AudioDevice> ListingMemo::list(std::string_view program) {
  auto known = listings_.find(program);
  if (known == listings_.end()) {
    known = listings_.emplace(std::string(program), list_audio_devices(program)).first;
  }
  return known->second;
}

}  // namespace ravelo

#pragma once

#include <array>
#include <string>

#include "config/client_config.h"

namespace ravelo::testing {

// The two configurations save_driver writes in turn: one large enough that
// a save takes a while, one small.
inline std::array<ClientConfig, 2> save_driver_configs() {
  ClientConfig big;
  big.output_dir = std::string(256 * 1024, 'b');
  big.ffmpeg_path = "ffmpeg";
  big.fps = 30;
  big.quality = "Hoch";
  big.audio_input = "big";
  ClientConfig small = big;
  small.output_dir = "small";
  small.fps = 60;
  return {big, small};
}

}  // namespace ravelo::testing

// Saves two different configurations in turn until it is killed: the test
// kills it in the middle of saves.
#include <string>

#include "config/client_config.h"
#include "config/config_storage.h"

int main() {
  using namespace ravelo;
  ClientConfig big;
  big.output_dir = std::string(256 * 1024, 'b');
  big.ffmpeg_path = "ffmpeg";
  big.fps = 30;
  big.quality = "Hoch";
  big.audio_input = "big";
  ClientConfig small = big;
  small.output_dir = "small";
  small.fps = 60;
  for (;;) {
    (void)save_config(big);
    (void)save_config(small);
  }
}

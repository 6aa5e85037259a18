// Prints the configuration file the program writes for the defaults, so an
// end-to-end check can tell whether a file it saved holds every member
// without a copy of their names.
#include <cstdio>
#include <string>

#include "config/client_config.h"

int main() {
  const std::string text = ravelo::config_to_json(ravelo::ClientConfig{});
  std::printf("%s\n", text.c_str());
  return 0;
}

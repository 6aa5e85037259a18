// Saves two different configurations in turn until it is killed: the test
// kills it in the middle of saves.
#include "config/config_storage.h"
#include "save_driver_documents.h"

int main() {
  const auto configs = ravelo::testing::save_driver_configs();
  for (;;) {
    for (const auto& config : configs) (void)ravelo::save_config(config);
  }
}

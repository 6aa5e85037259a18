#pragma once

#include <string>

#include "config/client_config.h"
#include "platform/error.h"

namespace ravelo {

std::string config_path();
// Never fails: any problem gives default_config().
ClientConfig load_config();
Status save_config(const ClientConfig& config);

}  // namespace ravelo

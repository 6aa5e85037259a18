#pragma once

#include <functional>
#include <string>

#include "config/client_config.h"
#include "platform/error.h"

namespace ravelo {

std::string config_path();
// Never fails: any problem gives default_config().
ClientConfig load_config();
// The same, with `defaults` standing in for default_config.
ClientConfig load_config(const std::function<ClientConfig()>& defaults);
Status save_config(const ClientConfig& config);

}  // namespace ravelo

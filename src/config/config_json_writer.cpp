/*
 * Walks the same rows the reader matches against, so both sides share one set of names.
 */
#include <string>

#include "config/client_config.h"
#include "config/config_members.h"

namespace ravelo {

std::string config_to_json(const ClientConfig& config) {
  std::string out = "{\n";
  const auto members = config_members();
  for (std::size_t i = 0; i < members.size(); ++i) {
    out += "  ";
    append_json_string(out, members[i].name);
    out += ": ";
    members[i].write(config, out);
    // JSON forbids a comma after the last member.
    out += i + 1 < members.size() ? ",\n" : "\n";
  }
  out += '}';
  return out;
}

}  // namespace ravelo

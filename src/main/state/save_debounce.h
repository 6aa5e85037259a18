#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "config/client_config.h"

namespace ravelo {

// When to save settings that changed: once they have rested for `rest`, and
// never later than `longest` after the first unsaved change, so that a
// steady stream of edits (typing a path) is saved as well. Pure: the caller
// brings the clock and does the saving.
class SaveDebounce {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds rest{250};
  static constexpr std::chrono::milliseconds longest{600};

  // Never asks for a save: there is nothing stored to compare against.
  SaveDebounce() = default;
  // Starts from the settings as stored (or as they stand without a file).
  explicit SaveDebounce(ClientConfig stored) : stored_(std::move(stored)) {}

  // Once per frame with the settings as they are now: true when they
  // should be saved now.
  bool due(const ClientConfig& current, Clock::time_point now);
  // After an attempt to save `attempted`, whether it worked or not: a
  // failed save is tried again only after the next change.
  void attempted(const ClientConfig& attempted);
  // A value the program filled in by itself (the first listed device for
  // settings that named none): taken as stored, so it alone is not saved.
  void filled_in(std::string ClientConfig::*member, const std::string& value);
  // A change is waiting to be saved.
  bool pending() const { return first_unsaved_.has_value(); }
  // How long from `now` until a waiting change becomes due (zero when it is).
  std::optional<std::chrono::milliseconds> due_in(Clock::time_point now) const;

 private:
  std::optional<ClientConfig> stored_;
  ClientConfig last_seen_;
  std::optional<Clock::time_point> first_unsaved_;
  Clock::time_point last_change_{};
};

}  // namespace ravelo

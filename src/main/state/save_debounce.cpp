/*
 * Decides when changed settings are due for saving: once they have stayed the same for `rest`, or
 * `longest` after the first unsaved change.
 */
#include "main/state/save_debounce.h"

#include <algorithm>

namespace ravelo {

bool SaveDebounce::due(const ClientConfig& current, Clock::time_point now) {
  if (!stored_) return false;
  // Going back to the stored values leaves nothing to save and ends the wait.
  if (current == *stored_) {
    first_unsaved_.reset();
    return false;
  }
  if (!first_unsaved_) {
    first_unsaved_ = now;
    last_change_ = now;
    last_seen_ = current;
  } else if (current != last_seen_) {
    last_change_ = now;
    last_seen_ = current;
  }
  return now - last_change_ >= rest || now - *first_unsaved_ >= longest;
}

void SaveDebounce::filled_in(std::string ClientConfig::*member, const std::string& value) {
  // Entered in both copies, so this value does not count as a user's change.
  if (stored_) (*stored_).*member = value;
  last_seen_.*member = value;
}

void SaveDebounce::attempted(const ClientConfig& attempted) {
  stored_ = attempted;
  first_unsaved_.reset();
}

std::optional<std::chrono::milliseconds> SaveDebounce::due_in(Clock::time_point now) const {
  if (!first_unsaved_) return std::nullopt;
  // The earlier of both limits; an overdue save gives 0.
  const auto left = std::min(last_change_ + rest, *first_unsaved_ + longest) - now;
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::ceil<std::chrono::milliseconds>(left));
}

}  // namespace ravelo

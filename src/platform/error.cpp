/*
 * Builds error chains and their text: A caused by B, itself caused by C, keeps the flat list B, C
 * and reads "A: B: C".
 */
#include "platform/error.h"

namespace ravelo {

Error::Error(std::string message, std::optional<int> os_code)
    : message_(std::move(message)), os_code_(os_code) {}

Error Error::caused_by(Error cause) && {
  std::vector<Error> deeper = std::move(cause.causes_);
  // A moved-from vector has no guaranteed content.
  cause.causes_.clear();
  causes_.push_back(std::move(cause));
  for (auto& e : deeper) causes_.push_back(std::move(e));
  return std::move(*this);
}

std::string Error::full_text() const {
  std::string text = message_;
  for (const auto& c : causes_) {
    text += ": ";
    text += c.message_;
  }
  return text;
}

}  // namespace ravelo

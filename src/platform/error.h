#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace ravelo {

// An error is a value: a message and the chain of causes that led to it.
// An OS error also remembers its code so callers and tests can tell errors
// apart without comparing the system's (localised) message text.
class Error {
 public:
  explicit Error(std::string message, std::optional<int> os_code = std::nullopt);

  // Returns this error with `cause` (and the causes behind it) appended.
  Error caused_by(Error cause) &&;

  // The message alone.
  const std::string& short_text() const { return message_; }
  // The message, then ": " and the text of each cause in turn.
  std::string full_text() const;

  std::optional<int> os_code() const { return os_code_; }
  // The causes in order, nearest first; each holds only its own message.
  const std::vector<Error>& causes() const { return causes_; }

 private:
  std::string message_;
  std::optional<int> os_code_;
  std::vector<Error> causes_;
};

template <class T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

inline std::unexpected<Error> fail(Error e) { return std::unexpected<Error>(std::move(e)); }

namespace platform {

// The system's text for an OS error code (errno / GetLastError), without its
// trailing line break, followed by " (os error N)".
Error os_error(int code);
// The OS error of the calling thread's last failed call.
Error last_os_error();

// Codes worth naming portably (values differ per platform).
int error_code_access_denied();
int error_code_not_found();

}  // namespace platform
}  // namespace ravelo

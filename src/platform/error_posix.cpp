#include <cerrno>
#include <cstring>
#include <string>

#include "platform/error.h"

namespace ravelo::platform {
namespace {

// strerror_r comes in two flavours (XSI returns int, GNU returns char*);
// overloads pick the right reading of whichever the C library declares.
[[maybe_unused]] std::string strerror_text(int result, const char* buffer) {
  return result == 0 ? std::string(buffer) : std::string();
}
[[maybe_unused]] std::string strerror_text(const char* result, const char*) {
  return result != nullptr ? std::string(result) : std::string();
}

}  // namespace

Error os_error(int code) {
  char buffer[256] = {};
  std::string text = strerror_text(strerror_r(code, buffer, sizeof buffer), buffer);
  if (text.empty()) text = "Unknown error";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return Error(text + " (os error " + std::to_string(code) + ")", code);
}

Error last_os_error() { return os_error(errno); }

int error_code_access_denied() { return EACCES; }
int error_code_not_found() { return ENOENT; }

}  // namespace ravelo::platform

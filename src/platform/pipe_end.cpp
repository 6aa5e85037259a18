#include "platform/pipe_end.h"

// Ownership of a pipe end; reading, writing and closing are the platform's.
namespace ravelo::platform {

PipeEnd::PipeEnd(PipeEnd&& other) noexcept : handle_(other.handle_) { other.handle_ = invalid; }

PipeEnd& PipeEnd::operator=(PipeEnd&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.handle_;
    other.handle_ = invalid;
  }
  return *this;
}

PipeEnd::~PipeEnd() { close(); }

}  // namespace ravelo::platform

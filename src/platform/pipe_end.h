#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/error.h"

namespace ravelo::platform {

// One end of a pipe, owned; closed on destruction. Movable, not copyable.
class PipeEnd {
 public:
  PipeEnd() = default;
  explicit PipeEnd(std::intptr_t handle) : handle_(handle) {}
  PipeEnd(PipeEnd&& other) noexcept;
  PipeEnd& operator=(PipeEnd&& other) noexcept;
  PipeEnd(const PipeEnd&) = delete;
  PipeEnd& operator=(const PipeEnd&) = delete;
  ~PipeEnd();

  bool is_open() const { return handle_ != invalid; }
  // Reads up to buffer.size() bytes; 0 means end of stream.
  Result<std::size_t> read(std::span<char> buffer);
  Status write_all(std::string_view bytes);
  void close();

  static constexpr std::intptr_t invalid = -1;

 private:
  std::intptr_t handle_ = invalid;
};

}  // namespace ravelo::platform

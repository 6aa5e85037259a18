#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"

namespace ravelo::platform {

// An existing file opened for writes at any offset, for changing a file in
// place (Windows: opened sharing all access, as ReadOnlyFile is).
class WritableFile {
 public:
  static Result<WritableFile> open_existing(const std::string& path);
  WritableFile(WritableFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
  WritableFile& operator=(WritableFile&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
  }
  WritableFile(const WritableFile&) = delete;
  WritableFile& operator=(const WritableFile&) = delete;
  ~WritableFile() { close(); }

  // All of `bytes` at `offset`; the file grows when it ends before them.
  Status write_at(std::uint64_t offset, std::string_view bytes);
  // Cuts the file to `length` bytes.
  Status truncate(std::uint64_t length);
  // Returns once what was written is on the drive (fdatasync /
  // FlushFileBuffers): the writes before it cannot land after the ones
  // that follow.
  Status sync();

 private:
  explicit WritableFile(std::intptr_t handle) : handle_(handle) {}
  void close();
  std::intptr_t handle_;  // a descriptor or a HANDLE; -1 when closed
};

}  // namespace ravelo::platform

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/error.h"
#include "platform/fs.h"
#include "recorder/mp4/mp4_reader.h"

namespace ravelo {

// Reads of a file in blocks, for box readers that ask for many small
// pieces close together; one read of a block serves several of them. The
// first read error is kept and ends all reads after it.
class BlockReader {
 public:
  explicit BlockReader(const platform::ReadOnlyFile& file) : file_(file) {}
  // Up to `length` bytes from `offset` (nothing after an error).
  std::string read(std::uint64_t offset, std::size_t length);
  std::optional<Error>& error() { return error_; }

 private:
  static constexpr std::size_t block_size = 8 * 1024;
  std::string direct(std::uint64_t offset, std::size_t length);

  const platform::ReadOnlyFile& file_;
  std::string block_;
  std::uint64_t block_start_ = 0;
  std::optional<Error> error_;
};

// The summary of the MP4 file at `path`, read through bounded reads (never
// the whole file). Fails when the file cannot be opened or read, or is not
// an MP4 at all.
Result<Mp4Summary> read_mp4_file(const std::string& path);

}  // namespace ravelo

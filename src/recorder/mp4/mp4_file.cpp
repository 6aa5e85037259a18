/*
 * Reads the summary of an MP4 file from disk. read_mp4_file opens the file and hands
 * read_mp4_summary a callback into a BlockReader, which answers small neighbouring reads from one
 * held block. The first failed read is remembered in the reader and looked at once the parser
 * returns.
 */
#include "recorder/mp4/mp4_file.h"

#include <algorithm>

namespace ravelo {

std::string BlockReader::read(std::uint64_t offset, std::size_t length) {
  // Once a read has failed, later ones return nothing and leave the first error in place.
  if (error_) return {};
  if (length > block_size) return direct(offset, length);
  if (offset < block_start_ || offset - block_start_ + length > block_.size()) {
    // Not (wholly) in the block we hold: fetch the block starting here.
    auto bytes = file_.read_at(offset, block_size);
    if (!bytes) {
      error_ = std::move(bytes.error());
      return {};
    }
    block_ = std::move(*bytes);
    block_start_ = offset;
  }
  const std::size_t from = static_cast<std::size_t>(offset - block_start_);
  // Near the end of the file the block is shorter, so fewer than `length` bytes may come back.
  return block_.substr(from, std::min(length, block_.size() - from));
}

std::string BlockReader::direct(std::uint64_t offset, std::size_t length) {
  auto bytes = file_.read_at(offset, length);
  if (!bytes) {
    error_ = std::move(bytes.error());
    return {};
  }
  return std::move(*bytes);
}

Result<Mp4Summary> read_mp4_file(const std::string& path) {
  auto file = platform::ReadOnlyFile::open(path);
  if (!file) return fail(Error("Datei kann nicht geöffnet werden: " + path).caused_by(std::move(file.error())));
  auto size = file->length();
  if (!size) return fail(Error("Dateigröße kann nicht gelesen werden: " + path).caused_by(std::move(size.error())));
  BlockReader reader(*file);
  auto summary = read_mp4_summary(*size, [&](std::uint64_t offset, std::size_t length) {
    return reader.read(offset, length);
  });
  // Checked before the summary: to the parser a failed read looks like missing bytes, and its own
  // complaint would hide the cause.
  if (auto& error = reader.error()) return fail(Error("Datei kann nicht gelesen werden: " + path).caused_by(std::move(*error)));
  if (!summary) return fail(Error(path).caused_by(std::move(summary.error())));
  return summary;
}

}  // namespace ravelo

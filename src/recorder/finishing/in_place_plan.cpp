#include "recorder/finishing/in_place_plan.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace ravelo {
namespace {

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

}  // namespace

std::vector<FileStep> in_place_steps(const mp4::FragmentedRecording& file, const std::string& moov,
                                     std::uint64_t file_size) {
  using Kind = FileStep::Kind;
  auto type_at = [](std::uint64_t box, const char* type) { return FileStep{Kind::write, box + 4, type}; };
  const FileStep sync{Kind::sync, 0, {}};
  std::vector<FileStep> steps;
  if (file.whole_size < file_size) {
    steps.push_back({Kind::truncate, file.whole_size, {}});
    steps.push_back(sync);
  }
  std::string hidden = moov;
  hidden.replace(4, 4, "free");
  steps.push_back({Kind::write, file.whole_size, std::move(hidden)});
  steps.push_back(sync);
  steps.push_back(type_at(file.whole_size, "moov"));
  steps.push_back(sync);
  // The commit: the old index's header turns into that of one free box
  // over every fragment, up to the new index. One small write in the
  // file's first sector.
  const std::uint64_t span = file.whole_size - file.moov_offset;
  std::string cover;
  if (span > 0xFFFFFFFFu) {
    cover = std::string("\0\0\0\1free", 8);
    for (int shift = 56; shift >= 0; shift -= 8) cover.push_back(static_cast<char>(span >> shift));
  } else {
    cover = be32(static_cast<std::uint32_t>(span)) + "free";
  }
  steps.push_back({Kind::write, file.moov_offset, std::move(cover)});
  steps.push_back(sync);
  // Hidden inside it, the fragment headers become free boxes too...
  for (const std::uint64_t header : file.old_headers) steps.push_back(type_at(header, "free"));
  steps.push_back(sync);
  // ...before it shrinks back to the old index's size and the media boxes
  // are top-level boxes again.
  steps.push_back({Kind::write, file.moov_offset, be32(static_cast<std::uint32_t>(file.moov.size())) + "free"});
  steps.push_back(sync);
  return steps;
}

PlannedFile planned_file(std::uint64_t file_size, ReadAt original, const std::vector<FileStep>& steps,
                         std::size_t count) {
  // The writes in the order they are made, and the small ones (type and
  // header writes, thousands for a long recording) by offset, so a read
  // looks only at those near it.
  struct Writes {
    std::vector<const FileStep*> in_order;
    std::vector<std::pair<std::uint64_t, std::size_t>> small_by_offset;  // offset, index in in_order
    std::vector<std::size_t> large;
  };
  constexpr std::size_t small_limit = 64;
  auto writes = std::make_shared<Writes>();
  std::uint64_t size = file_size;
  std::uint64_t original_end = file_size;  // bytes beyond come from writes only
  for (std::size_t i = 0; i < std::min(count, steps.size()); ++i) {
    const FileStep& step = steps[i];
    if (step.kind == FileStep::Kind::truncate) {
      size = std::min(size, step.offset);
      original_end = std::min(original_end, step.offset);
    } else if (step.kind == FileStep::Kind::write) {
      size = std::max(size, step.offset + step.bytes.size());
      const std::size_t n = writes->in_order.size();
      writes->in_order.push_back(&step);
      if (step.bytes.size() <= small_limit) {
        writes->small_by_offset.emplace_back(step.offset, n);
      } else {
        writes->large.push_back(n);
      }
    }
  }
  std::ranges::sort(writes->small_by_offset);
  auto read = [original = std::move(original), writes, size, original_end](std::uint64_t offset,
                                                                           std::size_t length) {
    if (offset >= size) return std::string();
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size - offset));
    std::string bytes(length, '\0');
    if (offset < original_end) {
      const std::string from =
          original(offset, static_cast<std::size_t>(std::min<std::uint64_t>(length, original_end - offset)));
      bytes.replace(0, from.size(), from);
    }
    std::vector<std::size_t> touching = writes->large;
    const std::uint64_t from = offset > small_limit ? offset - small_limit : 0;
    for (auto it = std::ranges::lower_bound(writes->small_by_offset, std::pair<std::uint64_t, std::size_t>{from, 0});
         it != writes->small_by_offset.end() && it->first < offset + length; ++it) {
      touching.push_back(it->second);
    }
    std::ranges::sort(touching);  // later writes over earlier ones
    for (const std::size_t n : touching) {
      const FileStep& w = *writes->in_order[n];
      const std::uint64_t begin = std::max(offset, w.offset);
      const std::uint64_t end = std::min(offset + length, w.offset + w.bytes.size());
      if (begin >= end) continue;
      bytes.replace(static_cast<std::size_t>(begin - offset), static_cast<std::size_t>(end - begin), w.bytes,
                    static_cast<std::size_t>(begin - w.offset), static_cast<std::size_t>(end - begin));
    }
    return bytes;
  };
  return {size, std::move(read)};
}

bool finished_as_promised(const Mp4Summary& before, const Mp4Summary& after) {
  if (!after.complete || after.fragmented || after.tracks.size() != before.tracks.size()) return false;
  for (std::size_t i = 0; i < before.tracks.size(); ++i) {
    const Mp4Track& a = before.tracks[i];
    const Mp4Track& b = after.tracks[i];
    // The same samples; only a gap between fragments may move a last one.
    if (a.handler != b.handler || std::abs(a.duration_seconds - b.duration_seconds) > 0.1) return false;
  }
  return true;
}

}  // namespace ravelo

/*
 * Turns one track's sample lists into the boxes of a sample table, each built as a byte string and
 * then strung together. Times are packed as runs of equal values, chunks as entries where
 * something changes. The counts are taken from separate lists, so these must describe the same
 * samples.
 */
#include "recorder/mp4/sample_tables.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "recorder/mp4/box_bytes.h"

namespace ravelo::mp4 {
namespace {

// Runs of equal values as (count, value) pairs.
template <class T>
std::vector<std::pair<std::uint32_t, T>> runs_of(const std::vector<T>& values) {
  // Durations 512, 512, 500 become (2, 512) and (1, 500); no values give no runs.
  std::vector<std::pair<std::uint32_t, T>> runs;
  for (const T& v : values) {
    if (!runs.empty() && runs.back().second == v) {
      ++runs.back().first;
    } else {
      runs.emplace_back(1, v);
    }
  }
  return runs;
}

std::string stts(const TrackSamples& t) {
  const auto runs = runs_of(t.durations);
  std::string body;
  put_u32(body, static_cast<std::uint32_t>(runs.size()));
  for (const auto& [count, duration] : runs) {
    put_u32(body, count);
    put_u32(body, duration);
  }
  return make_full_box("stts", 0, 0, body);
}

// Only where some sample is shown at another time than it is decoded.
std::string ctts(const TrackSamples& t) {
  // An empty list passes this test too, and the box is left out.
  if (std::ranges::all_of(t.composition_offsets, [](std::int64_t o) { return o == 0; })) return {};
  const bool negative = std::ranges::any_of(t.composition_offsets, [](std::int64_t o) { return o < 0; });
  const auto runs = runs_of(t.composition_offsets);
  std::string body;
  put_u32(body, static_cast<std::uint32_t>(runs.size()));
  for (const auto& [count, offset] : runs) {
    put_u32(body, count);
    // The cast keeps the low 32 bits, so -512 is stored as 0xFFFFFE00; version 1 below tells
    // readers to take it as signed.
    put_u32(body, static_cast<std::uint32_t>(offset));
  }
  return make_full_box("ctts", negative ? 1 : 0, 0, body);
}

// Absent when every sample is a sync sample.
std::string stss(const TrackSamples& t) {
  // Only the numbers are compared, so each sync sample must be listed once. With none listed, a
  // box with zero entries is written, which says that no sample is a sync sample.
  if (t.sync_samples.size() == t.sizes.size()) return {};
  std::string body;
  put_u32(body, static_cast<std::uint32_t>(t.sync_samples.size()));
  for (const std::uint32_t n : t.sync_samples) put_u32(body, n);
  return make_full_box("stss", 0, 0, body);
}

std::string stsc(const TrackSamples& t) {
  std::string entries;
  std::uint32_t count = 0;
  std::uint32_t chunk_number = 1;
  const Chunk* previous = nullptr;
  for (const Chunk& c : t.chunks) {
    // An entry holds for all chunks up to the next entry: chunks of 10, 10 and 7 samples give one
    // for chunk 1 and one for chunk 3.
    if (!previous || previous->samples != c.samples || previous->description != c.description) {
      put_u32(entries, chunk_number);
      put_u32(entries, c.samples);
      put_u32(entries, c.description);
      ++count;
    }
    previous = &c;
    ++chunk_number;
  }
  std::string body;
  put_u32(body, count);
  return make_full_box("stsc", 0, 0, body + entries);
}

std::string stsz(const TrackSamples& t) {
  std::string body;
  // One common size is written once and the table dropped; a 0 in that field announces a table.
  // The test for empty guards sizes[0].
  const bool same = !t.sizes.empty() && std::ranges::all_of(t.sizes, [&](std::uint32_t s) { return s == t.sizes[0]; });
  put_u32(body, same ? t.sizes[0] : 0);
  put_u32(body, static_cast<std::uint32_t>(t.sizes.size()));
  if (!same) {
    for (const std::uint32_t s : t.sizes) put_u32(body, s);
  }
  return make_full_box("stsz", 0, 0, body);
}

// 64-bit offsets only when some chunk lies beyond 4 GiB.
std::string chunk_offsets(const TrackSamples& t) {
  // The entries of one table share a width, so a single far chunk makes them all 64-bit.
  const bool wide = std::ranges::any_of(t.chunks, [](const Chunk& c) {
    return c.offset > std::numeric_limits<std::uint32_t>::max();
  });
  std::string body;
  put_u32(body, static_cast<std::uint32_t>(t.chunks.size()));
  for (const Chunk& c : t.chunks) {
    if (wide) {
      put_u64(body, c.offset);
    } else {
      put_u32(body, static_cast<std::uint32_t>(c.offset));
    }
  }
  return make_full_box(wide ? "co64" : "stco", 0, 0, body);
}

}  // namespace

std::string sample_table_boxes(const TrackSamples& track) {
  return stts(track) + ctts(track) + stss(track) + stsc(track) + stsz(track) + chunk_offsets(track);
}

// Also knows stz2 and sdtp, which are not written here.
bool is_sample_table_type(std::string_view type) {
  constexpr std::array<std::string_view, 9> types = {"stts", "ctts", "stss", "stsc", "stsz",
                                                     "stz2", "stco", "co64", "sdtp"};
  return std::ranges::find(types, type) != types.end();
}

}  // namespace ravelo::mp4

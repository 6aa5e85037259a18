/*
 * Walks the boxes of an MP4 through the caller's read function and sums up completeness, tracks
 * and durations without touching sample data. Boxes come from read_header, so one that is handed
 * on lies wholly inside its parent. Reading holds the state between top-level boxes: the moov
 * fills the track list, a moof adds ticks to it as pending, and the next mdat turns those into
 * counted ones. The moov therefore has to come first; a moof met before it is passed over. At the
 * end each track's ticks are divided by its timescale.
 */
#include "recorder/mp4/mp4_reader.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>

namespace ravelo {
namespace {

// Big-endian fields of a box body, read only where the bytes are there.
class Fields {
 public:
  explicit Fields(std::string bytes) : bytes_(std::move(bytes)) {}
  std::optional<std::uint64_t> get(std::size_t pos, std::size_t width) const {
    // Subtracting instead of testing pos + width keeps the check from overflowing; the first half
    // makes sure the subtraction cannot go below zero.
    if (pos > bytes_.size() || width > bytes_.size() - pos) return std::nullopt;
    std::uint64_t value = 0;
    // The first byte is the highest: 00 00 01 02 gives 258. Going through unsigned char stops a
    // byte above 0x7F from being sign-extended.
    for (std::size_t i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(bytes_[pos + i]);
    return value;
  }
  std::optional<std::uint32_t> u32(std::size_t pos) const {
    auto v = get(pos, 4);
    if (!v) return std::nullopt;
    return static_cast<std::uint32_t>(*v);
  }
  // Gives an empty view where the bytes are missing; printable_type turns that down by its length.
  std::string_view text(std::size_t pos, std::size_t width) const {
    if (pos > bytes_.size() || width > bytes_.size() - pos) return {};
    return std::string_view(bytes_).substr(pos, width);
  }

 private:
  // The views from text() point into this string, so they must not outlive the Fields.
  std::string bytes_;
};

// Offsets count from the start of the file, not of the parent, and begin <= body <= end holds for
// each box read_header gives out.
struct Box {
  std::string type;
  std::uint64_t begin = 0;  // the first byte of the header
  std::uint64_t body = 0;   // the first byte after the header
  std::uint64_t end = 0;    // one past the last byte
};

// `end` means the boxes filled the range exactly, `bad` that something is left that is no whole
// box; at the top level this decides `complete`.
enum class HeaderState { box, end, bad };

// Starts as `bad`, so a plain `return {}` in read_header reports a header that does not fit.
struct Header {
  HeaderState state = HeaderState::bad;
  Box box;
};

bool printable_type(std::string_view type) {
  return type.size() == 4 && std::ranges::all_of(type, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// The box at `at` inside [at, end): `end` when nothing is left, `bad` when
// the header is cut, says an impossible size or runs past `end`.
Header read_header(const ReadAt& read_at, std::uint64_t at, std::uint64_t end) {
  if (at >= end) return {HeaderState::end, {}};
  const std::uint64_t room = end - at;
  // A tail of 1 to 7 bytes cannot hold size and type, so it is `bad` and not `end`.
  if (room < 8) return {};
  // Sixteen bytes bring a 64-bit size along in the same read. With 8 to 15 bytes left only 8 are
  // read, and a box that announces a 64-bit size then fails below.
  const Fields head(read_at(at, room < 16 ? 8 : 16));
  const auto size32 = head.u32(0);
  const std::string type(head.text(4, 4));
  if (!size32 || !printable_type(type)) return {};
  std::uint64_t size = *size32;
  std::uint64_t header = 8;
  // A size of 1 says that the real size follows the type as 64 bits, which makes the header 16
  // bytes long.
  if (*size32 == 1) {
    const auto large = head.get(8, 8);
    if (!large) return {};
    size = *large;
    header = 16;
  } else if (*size32 == 0) {
    size = room;  // to the end of the file (or of the parent)
  }
  // Sizes below the header length are refused, so each box moves the walk on by at least 8 bytes
  // and the loops end. The size is compared with the room, not added to `at` first, which could
  // overflow: at 100 with the end at 150, a size of 60 is more than the 50 left.
  if (size < header || size > room) return {};
  return {HeaderState::box, {type, at, at + header, at + size}};
}

// Calls `visit` for each whole child in [begin, end); stops at the first
// header that does not fit.
template <class Visit>
void for_each_child(const ReadAt& read_at, std::uint64_t begin, std::uint64_t end, Visit&& visit) {
  std::uint64_t at = begin;
  for (;;) {
    const Header h = read_header(read_at, at, end);
    // `end` and `bad` stop alike here: children before a damaged one have been visited, and the
    // caller is not told of the damage.
    if (h.state != HeaderState::box) return;
    visit(h.box);
    at = h.box.end;
  }
}

// The first bytes of a box body: the few fields worth reading.
Fields body_prefix(const ReadAt& read_at, const Box& box, std::size_t length) {
  const std::uint64_t room = box.end - box.body;
  // An empty body at the end of the file has no byte to read there.
  if (room == 0 || length == 0) return Fields(std::string());
  // The smaller value is taken in 64 bits before it is narrowed, so a huge box cannot wrap to a
  // small length.
  return Fields(read_at(box.body, static_cast<std::size_t>(std::min<std::uint64_t>(room, length))));
}

struct Timing {
  std::uint32_t timescale = 0;
  std::uint64_t duration = 0;
};

// mvhd and mdhd share their first fields; an all-ones duration is unknown.
std::optional<Timing> read_timing(const ReadAt& read_at, const Box& box) {
  // 32 bytes reach the end of the wide layout, whose duration sits at 24 to 31.
  const Fields f = body_prefix(read_at, box, 32);
  const auto version = f.get(0, 1);
  if (!version) return std::nullopt;
  // Version 1 has two 8-byte times before the timescale (4 + 8 + 8 = 20), version 0 two 4-byte
  // ones (4 + 4 + 4 = 12).
  const bool wide = *version == 1;
  const auto timescale = f.u32(wide ? 20 : 12);
  const auto duration = f.get(wide ? 24 : 16, wide ? 8 : 4);
  if (!timescale || !duration) return std::nullopt;
  const std::uint64_t unknown = wide ? ~std::uint64_t{0} : 0xFFFFFFFFu;
  return Timing{*timescale, *duration == unknown ? 0 : *duration};
}

struct TrackState {
  std::uint32_t id = 0;
  std::string handler;
  Timing timing;
  std::uint32_t default_duration = 0;  // from trex
  double fragment_ticks = 0;           // whole fragments only
  double pending_ticks = 0;            // the last moof, until its mdat is whole
};

struct Reading {
  const ReadAt& read_at;
  std::vector<TrackState> tracks;
  std::optional<Timing> movie;
  bool mvex = false;

  // The pointer goes into the vector and is good only until a track is added. Of tracks with the
  // same id the first is found.
  TrackState* track(std::uint32_t id) {
    auto it = std::ranges::find(tracks, id, &TrackState::id);
    return it == tracks.end() ? nullptr : &*it;
  }

  void read_trak(const Box& trak) {
    TrackState t;
    // A stand-by id, counted from 1, for a trak whose tkhd is absent or too short.
    t.id = static_cast<std::uint32_t>(tracks.size() + 1);
    for_each_child(read_at, trak.body, trak.end, [&](const Box& box) {
      if (box.type == "tkhd") {
        const Fields f = body_prefix(read_at, box, 24);
        const bool wide = f.get(0, 1) == 1u;
        if (auto id = f.u32(wide ? 20 : 12)) t.id = *id;
      } else if (box.type == "mdia") {
        for_each_child(read_at, box.body, box.end, [&](const Box& inner) {
          if (inner.type == "mdhd") {
            if (auto timing = read_timing(read_at, inner)) t.timing = *timing;
          } else if (inner.type == "hdlr") {
            // The text is copied within this expression, while the temporary Fields it points into
            // still lives.
            t.handler = std::string(body_prefix(read_at, inner, 12).text(8, 4));
          }
        });
      }
    });
    tracks.push_back(std::move(t));
  }

  void read_moov(const Box& moov) {
    // Kept until all children are read, because an mvex may come before the trak boxes it speaks
    // of.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> defaults;  // trex: track, duration
    for_each_child(read_at, moov.body, moov.end, [&](const Box& box) {
      if (box.type == "mvhd") {
        movie = read_timing(read_at, box);
      } else if (box.type == "trak") {
        read_trak(box);
      } else if (box.type == "mvex") {
        mvex = true;
        for_each_child(read_at, box.body, box.end, [&](const Box& inner) {
          if (inner.type != "trex") return;
          const Fields f = body_prefix(read_at, inner, 16);
          const auto id = f.u32(4);
          const auto duration = f.u32(12);
          if (id && duration) defaults.emplace_back(*id, *duration);
        });
      }
    });
    for (const auto& [id, duration] : defaults) {
      if (TrackState* t = track(id)) t->default_duration = duration;
    }
  }

  // The sum of a trun's sample durations; nothing when it is malformed.
  double trun_ticks(const Box& trun, std::uint32_t default_duration) {
    const Fields f = body_prefix(read_at, trun, 16);
    const auto flags = f.get(1, 3);
    const auto count = f.u32(4);
    if (!flags || !count) return 0;
    // Version, flags and count take 8 bytes; a data offset (0x1) and first-sample flags (0x4) may
    // stand before the table. With flags 0x301 the table begins at 12 and each entry has 8 bytes,
    // duration and size.
    std::uint64_t table = 8;
    if (*flags & 0x1) table += 4;
    if (*flags & 0x4) table += 4;
    std::uint64_t entry = 0;
    for (const std::uint64_t field : {0x100u, 0x200u, 0x400u, 0x800u}) {
      if (*flags & field) entry += 4;
    }
    const std::uint64_t room = trun.end - trun.body;
    // Dividing avoids an overflow of count * entry, and bounds the loop below by the size of the
    // box. With room 52, table 12 and entry 8, five entries fit and a count of 6 is refused.
    if (table > room || (entry != 0 && *count > (room - table) / entry)) return 0;
    if (!(*flags & 0x100)) return static_cast<double>(*count) * default_duration;
    // Durations come first in each entry; read the table in bounded pieces.
    double ticks = 0;
    constexpr std::uint64_t per_read = 4096;
    for (std::uint64_t first = 0; first < *count; first += per_read) {
      const std::uint64_t n = std::min<std::uint64_t>(per_read, *count - first);
      const Fields part(read_at(trun.body + table + first * entry, static_cast<std::size_t>(n * entry)));
      for (std::uint64_t i = 0; i < n; ++i) {
        const auto d = part.u32(static_cast<std::size_t>(i * entry));
        // A short read drops the whole trun, so no partial sum is counted.
        if (!d) return 0;
        ticks += *d;
      }
    }
    return ticks;
  }

  void read_traf(const Box& traf) {
    TrackState* t = nullptr;
    std::uint32_t default_duration = 0;
    // The tfhd has to come before its truns: it picks the track and the default duration, and
    // without a known track the truns are skipped.
    for_each_child(read_at, traf.body, traf.end, [&](const Box& box) {
      if (box.type == "tfhd") {
        const Fields f = body_prefix(read_at, box, 24);
        const auto flags = f.get(1, 3);
        const auto id = f.u32(4);
        t = id ? track(*id) : nullptr;
        if (!t || !flags) return;
        default_duration = t->default_duration;
        // The fields before the default duration are optional, so its place moves: 8 with neither,
        // 12 with 0x2 alone, 20 with both. A duration given here wins over the one from trex.
        std::size_t pos = 8;
        if (*flags & 0x1) pos += 8;
        if (*flags & 0x2) pos += 4;
        if (*flags & 0x8) {
          if (auto d = f.u32(pos)) default_duration = *d;
        }
      } else if (box.type == "trun" && t) {
        t->pending_ticks += trun_ticks(box, default_duration);
      }
    });
  }

  void read_moof(const Box& moof) {
    for_each_child(read_at, moof.body, moof.end, [&](const Box& box) {
      if (box.type == "traf") read_traf(box);
    });
  }

  void commit_fragments() {
    for (auto& t : tracks) {
      // Clearing the pending ticks keeps a second mdat from counting them again; a moof at a cut
      // end is never committed.
      t.fragment_ticks += t.pending_ticks;
      t.pending_ticks = 0;
    }
  }
};

constexpr std::array<std::string_view, 11> first_box_types = {
    "ftyp", "styp", "moov", "mdat", "moof", "free", "skip", "wide", "pdin", "sidx", "uuid"};

}  // namespace

Result<Mp4Summary> read_mp4_summary(std::uint64_t file_size, const ReadAt& read_at) {
  if (file_size == 0) return fail(Error("Die Datei ist leer"));
  const Header first = read_header(read_at, 0, file_size);
  // Only the first box is held to this list; later ones may have other types and are stepped over.
  // A first box that is cut short fails here too.
  if (first.state != HeaderState::box || std::ranges::find(first_box_types, first.box.type) == first_box_types.end()) {
    return fail(Error("Die Datei ist kein MP4"));
  }

  Reading reading{read_at, {}, std::nullopt, false};
  Mp4Summary summary;
  bool moov = false;
  bool mdat = false;
  bool moof = false;
  bool moof_waits = false;  // a whole moof, its mdat still to come
  std::uint64_t at = 0;
  HeaderState state = HeaderState::box;
  while (state == HeaderState::box) {
    const Header h = read_header(read_at, at, file_size);
    state = h.state;
    if (state != HeaderState::box) break;
    const Box& box = h.box;
    // A second moov is stepped over, so tracks are not listed twice.
    if (box.type == "moov" && !moov) {
      moov = true;
      summary.index_at_front = !mdat;
      reading.read_moov(box);
    } else if (box.type == "moof" && moov) {
      moof = true;
      moof_waits = true;
      reading.read_moof(box);
    } else if (box.type == "mdat") {
      mdat = true;
      reading.commit_fragments();
      // An mdat without a waiting moof does not move the mark. A moof at 1000 to 1200 and its mdat
      // to 5000 set it to 5000.
      if (moof_waits) summary.whole_fragments_end = box.end;
      moof_waits = false;
    }
    at = box.end;
  }

  summary.complete = state == HeaderState::end && moov;
  summary.fragmented = moof || reading.mvex;
  for (const auto& t : reading.tracks) {
    // Both parts are added because a moov can carry samples of its own ahead of the fragments; an
    // unknown duration came in as 0.
    const double ticks = static_cast<double>(t.timing.duration) + t.fragment_ticks;
    const double seconds = t.timing.timescale == 0 ? 0 : ticks / t.timing.timescale;
    summary.tracks.push_back({t.handler, seconds});
    summary.duration_seconds = std::max(summary.duration_seconds, seconds);
  }
  // Without a trak the movie header's duration is all there is to go by.
  if (summary.tracks.empty() && reading.movie && reading.movie->timescale != 0) {
    summary.duration_seconds = static_cast<double>(reading.movie->duration) / reading.movie->timescale;
  }
  return summary;
}

}  // namespace ravelo

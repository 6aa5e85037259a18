/*
 * Turns the initial index of a fragmented recording into the index of a plain MP4. finished_moov
 * goes through the children of moov twice: first it rebuilds the traks and finds the longest, then
 * it writes the box out with that duration in mvhd. A track's new duration comes from its sample
 * durations and, where there is an edit list, from the edits. Nested boxes are rebuilt from the
 * inside out through rebuilt, so the enclosing sizes are computed anew, and a box left alone is
 * copied byte for byte. Failures travel up as Results, and no partial index is returned.
 */
#include "recorder/mp4/finished_moov.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string_view>
#include <utility>

#include "recorder/mp4/box_bytes.h"
#include "recorder/mp4/sample_tables.h"

namespace ravelo::mp4 {
namespace {

constexpr std::uint64_t u32_max = std::numeric_limits<std::uint32_t>::max();

Error unknown_moov(std::string what) { return Error("unbekannter Aufbau: " + what); }

// mvhd, tkhd and mdhd share a shape: version and flags, two times, `middle`
// bytes (time scale, or track number and a reserved word), the duration.
// Version 0 becomes version 1 only when the duration needs 64 bits.
Result<std::string> with_duration(std::string_view in, const BoxSpan& box, std::size_t middle,
                                  std::uint64_t duration) {
  std::string_view body = box.contents(in);
  const auto version = be_field(body, 0, 1);
  // The sizes up to and including the duration: with a `middle` of 4 that is 20 bytes in version 0
  // and 32 in version 1. Whatever follows is carried over untouched.
  const std::size_t v0_size = 4 + 4 + 4 + middle + 4;
  const std::size_t v1_size = 4 + 8 + 8 + middle + 8;
  if (!version || *version > 1 || body.size() < (*version == 1 ? v1_size : v0_size)) {
    return fail(unknown_moov(box.type + " nicht lesbar"));
  }
  std::string out;
  // Version 1 stays version 1 even when the new duration would fit in 32 bits, so only the eight
  // duration bytes change.
  if (*version == 1) {
    out = std::string(body.substr(0, v1_size - 8));
    put_u64(out, duration);
    out += body.substr(v1_size);
  } else if (duration <= u32_max) {
    out = std::string(body.substr(0, v0_size - 4));
    put_u32(out, static_cast<std::uint32_t>(duration));
    out += body.substr(v0_size);
  } else {
    // Widening to version 1: the version goes into the top byte above the 24 flag bits, and both
    // times grow from 4 to 8 bytes. The size check above has already proved these fields present,
    // so they are read without a test.
    put_u32(out, (1u << 24) | static_cast<std::uint32_t>(*be_field(body, 1, 3)));
    put_u64(out, *be_field(body, 4, 4));
    put_u64(out, *be_field(body, 8, 4));
    out += body.substr(12, middle);
    put_u64(out, duration);
    out += body.substr(v0_size);
  }
  return make_box(box.type, out);
}

// Multiplies before dividing, in floating point, so the product cannot wrap at 64 bits, and rounds
// to the nearest unit: 1001 units at 30000 per second become 33 at 1000 per second. A zero `from`
// gives 0 instead of a division by zero.
std::uint64_t rescale(std::uint64_t value, std::uint64_t from, std::uint64_t to) {
  if (from == 0) return 0;
  return static_cast<std::uint64_t>(std::llround(static_cast<long double>(value) * to / from));
}

// One entry of an elst box, in fields wide enough for both box versions.
struct Edit {
  std::uint64_t duration = 0;  // in the movie's time scale
  std::int64_t media_time = 0;  // in the track's; -1 for an empty edit
  std::uint32_t rate = 0x10000;
};

// The edit list FFmpeg wrote, with an open end (duration 0) closed at the
// end of the media.
Result<std::vector<Edit>> closed_edits(std::string_view elst, std::uint64_t media_duration,
                                       std::uint32_t media_scale, std::uint32_t movie_scale) {
  const auto version = be_field(elst, 0, 1);
  const auto count = be_field(elst, 4, 4);
  const std::size_t width = version == 1u ? 8 : 4;
  // An entry is two fields of `width` and a 4-byte rate: 12 bytes in version 0, 20 in version 1.
  // Dividing the room by that keeps a huge count from overflowing, and the reads in the loop then
  // need no check of their own. A readable count also proves the 8 bytes subtracted here.
  if (!version || !count || *version > 1 || *count > (elst.size() - 8) / (2 * width + 4)) {
    return fail(unknown_moov("elst nicht lesbar"));
  }
  std::vector<Edit> edits;
  for (std::size_t i = 0; i < *count; ++i) {
    const std::size_t at = 8 + i * (2 * width + 4);
    Edit e;
    e.duration = *be_field(elst, at, width);
    const std::uint64_t time = *be_field(elst, at + width, width);
    // A 32-bit time has to be sign-extended: 0xFFFFFFFF is the -1 of an empty edit, not
    // 4294967295.
    e.media_time = width == 8 ? static_cast<std::int64_t>(time)
                              : std::int64_t{static_cast<std::int32_t>(static_cast<std::uint32_t>(time))};
    e.rate = static_cast<std::uint32_t>(*be_field(elst, at + 2 * width, 4));
    // An empty edit keeps its duration, as its negative time points at no media. For an open one,
    // 90000 units at 30000 per second entered at 3000 give (90000 - 3000) * 1000 / 30000 = 2900 in
    // a movie scale of 1000. An open edit that starts at or past the end of the media stays at 0.
    if (e.duration == 0 && e.media_time >= 0) {
      const auto from = static_cast<std::uint64_t>(e.media_time);
      e.duration = media_duration > from ? rescale(media_duration - from, media_scale, movie_scale) : 0;
    }
    edits.push_back(e);
  }
  return edits;
}

std::string elst_box(const std::vector<Edit>& edits) {
  // The version holds for the whole box, so a single value outside 32 bits makes every entry wide.
  const bool wide = std::ranges::any_of(edits, [](const Edit& e) {
    return e.duration > u32_max || e.media_time > std::numeric_limits<std::int32_t>::max() ||
           e.media_time < std::numeric_limits<std::int32_t>::min();
  });
  std::string body;
  put_u32(body, static_cast<std::uint32_t>(edits.size()));
  for (const Edit& e : edits) {
    if (wide) {
      put_u64(body, e.duration);
      put_u64(body, static_cast<std::uint64_t>(e.media_time));
    } else {
      put_u32(body, static_cast<std::uint32_t>(e.duration));
      put_u32(body, static_cast<std::uint32_t>(e.media_time));
    }
    put_u32(body, e.rate);
  }
  return make_full_box("elst", wide ? 1 : 0, 0, body);
}

// Each child of `parent` through `change` (which gives its new bytes, or
// nothing to copy it), in a new box of the same type.
template <class Change>
Result<std::string> rebuilt(std::string_view in, const BoxSpan& parent, Change&& change) {
  // The children must tile the parent exactly; otherwise bytes would be lost in the copy, so this
  // fails rather than give a partial box.
  const auto children = child_boxes(in, parent.body, parent.end);
  if (!children) return fail(unknown_moov(parent.type + " nicht lesbar"));
  std::string body;
  for (const BoxSpan& child : *children) {
    Result<std::optional<std::string>> changed = change(child);
    if (!changed) return fail(std::move(changed.error()));
    body += changed->value_or(std::string(child.whole(in)));
  }
  return make_box(parent.type, body);
}

using Changed = Result<std::optional<std::string>>;

// Lifts a rebuilt box into what rebuilt expects from `change`, and keeps a failure a failure
// instead of letting it pass as "nothing to change".
Changed some(Result<std::string> bytes) {
  if (!bytes) return fail(std::move(bytes.error()));
  return std::optional<std::string>(std::move(*bytes));
}

// Copies the children that are not sample tables, in their order, and appends the tables made from
// `samples`, so the old empty tables do not stand beside the new ones.
Result<std::string> rebuilt_stbl(std::string_view in, const BoxSpan& stbl, const TrackSamples& samples) {
  const auto children = child_boxes(in, stbl.body, stbl.end);
  if (!children) return fail(unknown_moov("stbl nicht lesbar"));
  std::string body;
  for (const BoxSpan& child : *children) {
    if (child.type == "stsz" || child.type == "stts") {
      // The index of a fragmented file holds no samples itself.
      const auto count = be_field(in, child.body + (child.type == "stsz" ? 8 : 4), 4);
      // A count that cannot be read is an empty optional, which also differs from 0, so that case
      // is refused here too.
      if (count != 0u) return fail(unknown_moov("Index mit Samples"));
    }
    if (!is_sample_table_type(child.type)) body += child.whole(in);
  }
  return make_box("stbl", body + sample_table_boxes(samples));
}

struct TrackResult {
  std::string trak;
  std::uint64_t duration = 0;  // in the movie's time scale
};

// Works out both durations before any box is written, because tkhd takes the one in the movie's
// scale and mdhd the one in the track's own.
Result<TrackResult> rebuilt_trak(std::string_view in, const BoxSpan& trak, const TrackSamples& samples,
                                 std::uint32_t movie_scale) {
  const auto mdia = find_child(in, trak, "mdia");
  const auto mdhd = mdia ? find_child(in, *mdia, "mdhd") : std::nullopt;
  if (!mdhd) return fail(unknown_moov("Spur ohne mdhd"));
  const bool wide = be_field(in, mdhd->body, 1) == 1u;
  // The time scale follows version, flags and the two times: 4 + 4 + 4 = 12 bytes in, or 4 + 8 + 8
  // = 20 with 64-bit times.
  const auto scale = be_field(in, mdhd->body + (wide ? 20 : 12), 4);
  if (!scale || *scale == 0) return fail(unknown_moov("Spur ohne Zeitmaß"));
  const auto media_scale = static_cast<std::uint32_t>(*scale);
  // The 64-bit start value makes the whole sum 64-bit, although the sample durations are 32-bit.
  const std::uint64_t media_duration =
      std::accumulate(samples.durations.begin(), samples.durations.end(), std::uint64_t{0});

  std::optional<std::vector<Edit>> edits;
  if (const auto edts = find_child(in, trak, "edts")) {
    if (const auto elst = find_child(in, *edts, "elst")) {
      auto closed = closed_edits(elst->contents(in), media_duration, media_scale, movie_scale);
      if (!closed) return fail(std::move(closed.error()));
      edits = std::move(*closed);
    }
  }
  TrackResult result;
  // With an edit list the track lasts as long as its edits together, empty ones included; without
  // one, as long as its media.
  result.duration = edits ? std::accumulate(edits->begin(), edits->end(), std::uint64_t{0},
                                            [](std::uint64_t sum, const Edit& e) { return sum + e.duration; })
                          : rescale(media_duration, media_scale, movie_scale);

  auto stbl_of_minf = [&](const BoxSpan& minf) {
    return rebuilt(in, minf, [&](const BoxSpan& box) -> Changed {
      if (box.type == "stbl") return some(rebuilt_stbl(in, box, samples));
      return std::nullopt;
    });
  };
  auto trak_bytes = rebuilt(in, trak, [&](const BoxSpan& box) -> Changed {
    if (box.type == "tkhd") return some(with_duration(in, box, 8, result.duration));
    // An edts without an elst leaves `edits` unset and is copied as it is.
    if (box.type == "edts" && edits) {
      return some(rebuilt(in, box, [&](const BoxSpan& inner) -> Changed {
        if (inner.type == "elst") return std::optional<std::string>(elst_box(*edits));
        return std::nullopt;
      }));
    }
    if (box.type == "mdia") {
      return some(rebuilt(in, box, [&](const BoxSpan& inner) -> Changed {
        if (inner.type == "mdhd") return some(with_duration(in, inner, 4, media_duration));
        if (inner.type == "minf") return some(stbl_of_minf(inner));
        return std::nullopt;
      }));
    }
    return std::nullopt;
  });
  if (!trak_bytes) return fail(std::move(trak_bytes.error()));
  result.trak = std::move(*trak_bytes);
  return result;
}

}  // namespace

Result<std::string> finished_moov(const FragmentedRecording& file) {
  const std::string_view in = file.moov;
  const auto top = child_boxes(in, 8, in.size());
  if (in.size() < 8 || in.substr(4, 4) != "moov" || !top) return fail(unknown_moov("Index nicht lesbar"));
  const auto mvhd = std::ranges::find(*top, "mvhd", &BoxSpan::type);
  if (mvhd == top->end()) return fail(unknown_moov("Index ohne mvhd"));
  const bool wide = be_field(in, mvhd->body, 1) == 1u;
  const auto movie_scale = be_field(in, mvhd->body + (wide ? 20 : 12), 4);
  if (!movie_scale || *movie_scale == 0) return fail(unknown_moov("Index ohne Zeitmaß"));

  // mvhd needs the longest track's duration and may stand before the traks, so these are rebuilt
  // in a pass of their own first.
  std::string traks;
  std::uint64_t movie_duration = 0;
  std::size_t track = 0;
  for (const BoxSpan& box : *top) {
    if (box.type != "trak") continue;
    // Tracks are matched by position, the n-th trak with the n-th entry of file.tracks, so a
    // differing count either way is refused.
    if (track >= file.tracks.size()) return fail(unknown_moov("mehr Spuren als gelesen"));
    auto rebuilt_track = rebuilt_trak(in, box, file.tracks[track++], static_cast<std::uint32_t>(*movie_scale));
    if (!rebuilt_track) return fail(std::move(rebuilt_track.error()));
    traks += rebuilt_track->trak;
    movie_duration = std::max(movie_duration, rebuilt_track->duration);
  }
  if (track != file.tracks.size()) return fail(unknown_moov("weniger Spuren als gelesen"));

  std::string body;
  bool traks_written = false;
  for (const BoxSpan& box : *top) {
    if (box.type == "mvhd") {
      auto patched = with_duration(in, box, 4, movie_duration);
      if (!patched) return fail(std::move(patched.error()));
      body += *patched;
    } else if (box.type == "trak") {
      // All rebuilt traks go in where the first one stood; the later ones add nothing, as their
      // bytes are already there.
      if (!std::exchange(traks_written, true)) body += traks;
    } else if (box.type != "mvex") {
      // mvex is left out because it announces movie fragments, which the finished index no longer
      // relies on.
      body += box.whole(in);
    }
  }
  return make_box("moov", body);
}

}  // namespace ravelo::mp4

/*
 * Walks the top-level boxes of a fragmented recording and gathers the samples of its fragments
 * into one table per track. A moof is parsed into a pending Fragment and the mdat boxes after it
 * are noted; when the next moof, an mfra or the end of the walk arrives, it is checked against
 * them and committed to the tracks. Thus a recording cut off while being written loses at most its
 * last fragment, while a hole further in is an error. The moov must come before the fragments,
 * since it sets up the tracks and defaults they refer to.
 */
#include "recorder/mp4/fragment_samples.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "recorder/mp4/box_bytes.h"

namespace ravelo::mp4 {
namespace {

// An index or a fragment header bigger than this is no FFmpeg recording.
constexpr std::uint64_t header_box_limit = 64ull * 1024 * 1024;
// Samples whose flags lack this bit are listed as sync samples.
constexpr std::uint32_t non_sync_flag = 0x10000;
// FFmpeg's one-second fragments hold a few dozen samples per track; a
// million is far beyond any, and keeps a bad count from taking the memory.
constexpr std::uint64_t samples_per_run_limit = 1u << 20;

Error unknown(std::string what) { return Error("unbekannter Aufbau: " + what); }

// What a trun leaves out for its samples. The values come from the track's trex, and each traf
// works on a copy in which its tfhd may replace some of them.
struct TrackDefaults {
  std::uint32_t track_id = 0;
  std::uint32_t description = 1;
  std::uint32_t duration = 0;
  std::uint32_t size = 0;
  std::uint32_t flags = 0;
};

// The samples of one trun, before its fragment is known to be whole.
struct Run {
  std::size_t track = 0;  // index into the tracks
  std::optional<std::uint64_t> decode_time;  // the traf's tfdt, on its first run
  Chunk chunk;
  // Sum of `sizes`, so the run covers chunk.offset up to chunk.offset + bytes.
  std::uint64_t bytes = 0;
  std::vector<std::uint32_t> sizes, durations, flags;
  std::vector<std::int64_t> offsets;
  bool signed_offsets = false;
};

struct Fragment {
  std::uint64_t moof = 0;
  std::vector<Run> runs;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> media;  // mdat bodies after the moof
};

// `defaults`, `tracks` and `decode_ends` run in parallel, indexed by the order of the trak boxes;
// read_moov has to fill them before any fragment is read.
struct Parser {
  std::uint64_t file_size = 0;
  std::vector<TrackDefaults> defaults;
  std::vector<TrackSamples> tracks;
  // Per track, the decode time at which the next run is expected: the sum of the durations
  // committed so far.
  std::vector<std::uint64_t> decode_ends;

  std::optional<std::size_t> track_index(std::uint32_t id) const {
    for (std::size_t i = 0; i < defaults.size(); ++i) {
      if (defaults[i].track_id == id) return i;
    }
    return std::nullopt;
  }

  // Needs the trak boxes ahead of mvex, because a trex is matched to a track already listed and
  // fails otherwise. Without an mvex or a track the file is not taken as fragmented.
  Status read_moov(std::string_view moov) {
    const auto top = child_boxes(moov, 8, moov.size());
    if (!top) return fail(unknown("Index nicht lesbar"));
    bool mvex = false;
    for (const BoxSpan& box : *top) {
      if (box.type == "trak") {
        TrackDefaults track;
        const auto tkhd = find_child(moov, box, "tkhd");
        if (!tkhd) return fail(unknown("Spur ohne tkhd"));
        const bool wide = be_field(moov, tkhd->body, 1) == 1u;
        // Version 1 has two 64-bit times before the track number, hence 4 + 16 = 20 instead of 4 +
        // 8 = 12.
        const auto id = be_field(moov, tkhd->body + (wide ? 20 : 12), 4);
        if (!id) return fail(unknown("Spur ohne Nummer"));
        track.track_id = static_cast<std::uint32_t>(*id);
        if (track_index(track.track_id)) return fail(unknown("doppelte Spurnummer"));
        defaults.push_back(track);
      } else if (box.type == "mvex") {
        mvex = true;
        const auto inner = child_boxes(moov, box.body, box.end);
        if (!inner) return fail(unknown("mvex nicht lesbar"));
        for (const BoxSpan& trex : *inner) {
          if (trex.type != "trex") continue;
          const auto id = be_field(moov, trex.body + 4, 4);
          const auto at = id ? track_index(static_cast<std::uint32_t>(*id)) : std::nullopt;
          // The last field is read first: if it is there, so are the three before it, which are
          // then dereferenced unchecked.
          const auto flags = be_field(moov, trex.body + 20, 4);
          if (!at || !flags) return fail(unknown("trex ohne Spur"));
          defaults[*at].description = static_cast<std::uint32_t>(*be_field(moov, trex.body + 8, 4));
          defaults[*at].duration = static_cast<std::uint32_t>(*be_field(moov, trex.body + 12, 4));
          defaults[*at].size = static_cast<std::uint32_t>(*be_field(moov, trex.body + 16, 4));
          defaults[*at].flags = static_cast<std::uint32_t>(*flags);
        }
      }
    }
    if (!mvex || defaults.empty()) return fail(unknown("kein fragmentierter Index"));
    for (const TrackDefaults& d : defaults) {
      TrackSamples t;
      t.track_id = d.track_id;
      tracks.push_back(std::move(t));
    }
    decode_ends.assign(tracks.size(), 0);
    return {};
  }

  // One trun of a traf: its samples from `data` on, where the previous run
  // ended unless it gives its own offset from `base`.
  Status read_trun(std::string_view moof, const BoxSpan& trun, const TrackDefaults& d, std::size_t track,
                   std::uint64_t base, std::uint64_t& data, Fragment& fragment,
                   std::optional<std::uint64_t>& decode_time) {
    const auto version = be_field(moof, trun.body, 1);
    const auto flags = be_field(moof, trun.body + 1, 3);
    const auto count = be_field(moof, trun.body + 4, 4);
    if (!version || !flags || !count || *version > 1) return fail(unknown("trun-Version"));
    std::size_t pos = trun.body + 8;
    if (*flags & 0x1) {
      const auto offset = be_field(moof, pos, 4);
      if (!offset) return fail(unknown("trun zu kurz"));
      // The offset is signed: 0xFFFFFFF0 means -16, and the unsigned addition wraps round to base
      // - 16.
      data = base + static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(*offset)));
      pos += 4;
    }
    std::optional<std::uint32_t> first_flags;
    if (*flags & 0x4) {
      const auto f = be_field(moof, pos, 4);
      if (!f) return fail(unknown("trun zu kurz"));
      first_flags = static_cast<std::uint32_t>(*f);
      pos += 4;
    }
    // Bytes per sample, 4 for each field the flags announce: 0x100, 0x200 and 0x800 together make
    // 12, so 300 bytes hold 25 samples.
    std::size_t entry = 0;
    for (const std::uint64_t field : {0x100u, 0x200u, 0x400u, 0x800u}) {
      if (*flags & field) entry += 4;
    }
    // Dividing the room avoids an overflow in count * entry, and passing this test is what lets
    // `next` read without a check.
    if (pos > trun.end || (entry != 0 && *count > (trun.end - pos) / entry)) return fail(unknown("trun zu kurz"));
    // An empty run returns before it can take `decode_time`, which thus stays for the next run
    // that has samples.
    if (*count == 0) return {};
    // With no per-sample fields at all, the room in the box puts no bound on the count; this does.
    if (*count > samples_per_run_limit) return fail(unknown("zu viele Samples"));
    Run run;
    run.track = track;
    run.decode_time = std::exchange(decode_time, std::nullopt);
    run.chunk = {data, static_cast<std::uint32_t>(*count), d.description};
    run.signed_offsets = *version == 1;
    for (std::uint64_t i = 0; i < *count; ++i) {
      // Reads one per-sample field and moves `pos` on, or gives the default without moving. The
      // four calls below must keep the order duration, size, flags, offset, as that is how an
      // entry is laid out.
      auto next = [&](std::uint32_t bit, std::uint32_t otherwise) {
        if (!(*flags & bit)) return otherwise;
        const auto v = static_cast<std::uint32_t>(*be_field(moof, pos, 4));
        pos += 4;
        return v;
      };
      run.durations.push_back(next(0x100, d.duration));
      run.sizes.push_back(next(0x200, d.size));
      std::uint32_t sample_flags = next(0x400, d.flags);
      // Replaced only after the entry's own flags have been read, so that `pos` stays in step.
      if (i == 0 && first_flags) sample_flags = *first_flags;
      run.flags.push_back(sample_flags);
      const std::uint32_t offset = next(0x800, 0);
      run.offsets.push_back(run.signed_offsets ? std::int64_t{static_cast<std::int32_t>(offset)} : offset);
      run.bytes += run.sizes.back();
      // Checked for each sample, so that `bytes` cannot grow past the file size by more than one
      // sample. A sample of no bytes is refused as well.
      if (run.sizes.back() == 0 || run.bytes > file_size) return fail(unknown("Samples außerhalb der Datei"));
    }
    data += run.bytes;
    fragment.runs.push_back(std::move(run));
    return {};
  }

  // Reads tfhd first, then the boxes after it in order, so a tfdt takes effect for the runs that
  // follow it. `data` comes in as the end of the previous traf's data and goes out as the end of
  // this one's.
  Status read_traf(std::string_view moof, const BoxSpan& traf, std::uint64_t moof_offset, bool first,
                   std::uint64_t& data, Fragment& fragment) {
    const auto boxes = child_boxes(moof, traf.body, traf.end);
    if (!boxes || boxes->empty() || boxes->front().type != "tfhd") return fail(unknown("traf ohne tfhd"));
    const BoxSpan& tfhd = boxes->front();
    const auto flags = be_field(moof, tfhd.body + 1, 3);
    const auto id = be_field(moof, tfhd.body + 4, 4);
    const auto track = id ? track_index(static_cast<std::uint32_t>(*id)) : std::nullopt;
    if (!flags || !track) return fail(unknown("traf ohne Spur"));
    TrackDefaults d = defaults[*track];
    std::size_t pos = tfhd.body + 8;
    // The optional tfhd fields lie one behind the other, so the calls must follow the order of the
    // bits. When the bytes run out, the largest number is returned and `pos` still moves on, which
    // makes the length check after the last call fail.
    auto field = [&](std::uint32_t bit, std::size_t width) -> std::optional<std::uint64_t> {
      if (!(*flags & bit)) return std::nullopt;
      const auto v = be_field(moof, pos, width);
      pos += width;
      return v ? v : std::optional<std::uint64_t>(std::numeric_limits<std::uint64_t>::max());
    };
    const auto base_offset = field(0x1, 8);
    if (auto v = field(0x2, 4)) d.description = static_cast<std::uint32_t>(*v);
    if (auto v = field(0x8, 4)) d.duration = static_cast<std::uint32_t>(*v);
    if (auto v = field(0x10, 4)) d.size = static_cast<std::uint32_t>(*v);
    if (auto v = field(0x20, 4)) d.flags = static_cast<std::uint32_t>(*v);
    if (pos > tfhd.end) return fail(unknown("tfhd zu kurz"));
    std::uint64_t base = data;  // after the previous traf's data
    // An explicit offset wins; otherwise flag 0x20000, or being the first traf, counts from the
    // start of the moof.
    if (base_offset) {
      base = *base_offset;
    } else if ((*flags & 0x20000) || first) {
      base = moof_offset;
    }
    data = base;
    std::optional<std::uint64_t> decode_time;
    for (std::size_t i = 1; i < boxes->size(); ++i) {
      const BoxSpan& box = (*boxes)[i];
      if (box.type == "tfdt") {
        const bool wide = be_field(moof, box.body, 1) == 1u;
        decode_time = be_field(moof, box.body + 4, wide ? 8 : 4);
        if (!decode_time) return fail(unknown("tfdt zu kurz"));
      } else if (box.type == "trun") {
        if (auto read = read_trun(moof, box, d, *track, base, data, fragment, decode_time); !read) return read;
      } else if (box.type != "free" && box.type != "skip") {
        return fail(unknown("Feld " + box.type + " in einem Fragment"));
      }
    }
    return {};
  }

  Status read_moof(std::string_view moof, std::uint64_t moof_offset, Fragment& fragment) {
    const auto boxes = child_boxes(moof, 8, moof.size());
    if (!boxes) return fail(unknown("moof nicht lesbar"));
    // Handed on from traf to traf, so their order in the moof matters.
    std::uint64_t data = moof_offset;
    bool first = true;
    for (const BoxSpan& box : *boxes) {
      if (box.type == "traf") {
        if (auto read = read_traf(moof, box, moof_offset, first, data, fragment); !read) return read;
        first = false;
      } else if (box.type != "mfhd" && box.type != "free" && box.type != "skip") {
        return fail(unknown("Feld " + box.type + " in moof"));
      }
    }
    return {};
  }

  // Each run must lie inside a single mdat body. The offset is compared with both ends before the
  // subtraction, so that cannot wrap. A cut mdat is never added to `media`, so its runs fail here;
  // a fragment without runs passes.
  bool media_whole(const Fragment& fragment) const {
    return std::ranges::all_of(fragment.runs, [&](const Run& run) {
      return std::ranges::any_of(fragment.media, [&](const auto& mdat) {
        return run.chunk.offset >= mdat.first && run.chunk.offset <= mdat.second &&
               run.bytes <= mdat.second - run.chunk.offset;
      });
    });
  }

  // Appends the runs to the tracks in file order. It belongs after media_whole, as nothing takes
  // samples out of the tables again.
  Status commit(Fragment& fragment) {
    for (Run& run : fragment.runs) {
      TrackSamples& t = tracks[run.track];
      std::uint64_t& end = decode_ends[run.track];
      if (run.decode_time && *run.decode_time != end) {
        // A gap or an overlap between fragments: the last sample before it
        // lasts up to where the next one starts.
        const std::int64_t shift = static_cast<std::int64_t>(*run.decode_time) - static_cast<std::int64_t>(end);
        // With no earlier sample there is nothing to stretch, so a track has to start at time 0.
        if (t.durations.empty()) return fail(unknown("Spur beginnt nicht bei null"));
        // With `end` at 30000 and a last sample of 1000, a next start of 30500 makes that sample
        // 1500 long, and one of 29500 makes it 500. At 29000 nothing would be left of it, and the
        // file is refused.
        const std::int64_t last = std::int64_t{t.durations.back()} + shift;
        if (last <= 0 || last > std::numeric_limits<std::uint32_t>::max()) return fail(unknown("Zeitsprung"));
        t.durations.back() = static_cast<std::uint32_t>(last);
        end = *run.decode_time;
      }
      // Taken before the sizes are appended: with 30 samples in the table, the run's first is
      // number 31.
      const auto first_number = static_cast<std::uint32_t>(t.sizes.size() + 1);
      for (std::size_t i = 0; i < run.flags.size(); ++i) {
        if (!(run.flags[i] & non_sync_flag)) t.sync_samples.push_back(first_number + static_cast<std::uint32_t>(i));
        end += run.durations[i];
      }
      t.sizes.insert(t.sizes.end(), run.sizes.begin(), run.sizes.end());
      t.durations.insert(t.durations.end(), run.durations.begin(), run.durations.end());
      t.composition_offsets.insert(t.composition_offsets.end(), run.offsets.begin(), run.offsets.end());
      t.signed_offsets = t.signed_offsets || run.signed_offsets;
      t.chunks.push_back(run.chunk);
    }
    fragment = {};
    return {};
  }
};

}  // namespace

Result<FragmentedRecording> read_fragmented_recording(std::uint64_t file_size, const ReadAt& read_at) {
  FragmentedRecording file;
  Parser parser;
  parser.file_size = file_size;
  // The fragment whose mdat boxes are still being collected.
  std::optional<Fragment> pending;
  bool have_moov = false;
  bool have_mfra = false;
  std::uint64_t at = 0;
  std::uint64_t kept = 0;  // the end of what is whole so far
  // The last fragment is whole when its media are; one in the middle must be.
  auto settle = [&](std::uint64_t next, bool last) -> Status {
    if (!pending) return {};
    if (!parser.media_whole(*pending)) {
      if (!last) return fail(unknown("Fragment ohne seine Daten"));
      pending.reset();
      return {};
    }
    // Saved first, because commit empties the fragment.
    const std::uint64_t moof = pending->moof;
    if (auto done = parser.commit(*pending); !done) return done;
    pending.reset();
    file.old_headers.push_back(moof);
    // `next` is where the following box starts, so padding after the media counts as whole too.
    kept = next;
    return {};
  };
  while (at < file_size) {
    const std::uint64_t room = file_size - at;
    if (room < 8) break;
    // Sixteen bytes cover the longest header, the one with a 64-bit size.
    const std::string head = read_at(at, static_cast<std::size_t>(std::min<std::uint64_t>(room, 16)));
    const auto size32 = be_field(head, 0, 4);
    if (!size32 || head.size() < 8) break;
    std::uint64_t size = *size32;
    std::uint64_t header = 8;
    // Size 1 announces a 64-bit size after the type, size 0 a box that reaches to the end of the
    // file.
    if (size == 1) {
      const auto large = be_field(head, 8, 8);
      if (!large) break;
      size = *large;
      header = 16;
    } else if (size == 0) {
      size = room;
    }
    // Leaves the loop, not the function: the final settle then judges the last fragment by the
    // mdat boxes seen so far. The bound by `room` also keeps at + size from wrapping.
    if (size < header || size > room) break;  // cut short
    const std::string type = head.substr(4, 4);
    const std::uint64_t end = at + size;
    if (at == 0 && type != "ftyp") return fail(unknown("beginnt nicht mit ftyp"));
    if (have_mfra && type != "free" && type != "skip") return fail(unknown(type + " nach mfra"));
    if (type == "moov" || type == "moof") {
      if (size > header_box_limit) return fail(unknown(type + " zu groß"));
      std::string bytes = read_at(at, static_cast<std::size_t>(size));
      // A short read is treated like a cut file.
      if (bytes.size() != size) break;
      if (type == "moov") {
        if (have_moov) return fail(unknown("zweiter Index"));
        have_moov = true;
        // Parsed before the bytes are moved into `file`, since read_moov looks at them through a
        // view; the parser keeps plain values.
        if (auto read = parser.read_moov(bytes); !read) return fail(std::move(read.error()));
        file.moov_offset = at;
        file.moov = std::move(bytes);
      } else {
        if (!have_moov) return fail(unknown("Fragment vor dem Index"));
        // The previous fragment has to be settled before `pending` is replaced, and with another
        // moof after it, it is no longer the last.
        if (auto settled = settle(at, false); !settled) return fail(std::move(settled.error()));
        pending.emplace();
        pending->moof = at;
        if (auto read = parser.read_moof(bytes, at, *pending); !read) return fail(std::move(read.error()));
      }
    } else if (type == "mdat") {
      // A complete mdat belongs to the moof before it; one with no fragment pending is passed
      // over.
      if (pending) pending->media.emplace_back(at + header, end);
    } else if (type == "mfra") {
      if (auto settled = settle(at, false); !settled) return fail(std::move(settled.error()));
      have_mfra = true;
      file.old_headers.push_back(at);
      kept = end;
    } else if (type != "ftyp" && type != "free" && type != "skip") {
      return fail(unknown("Feld " + type));
    }
    if (type == "ftyp" || type == "moov") kept = end;
    // While a fragment is pending, padding after it is not counted yet; settle does that once the
    // media prove whole.
    if (!pending && (type == "free" || type == "skip")) kept = end;
    at = end;
  }
  // `at` is the end of the file or the start of the box where the walk stopped. With a moof at
  // 1000 and its mdat from 1200 to 5000, a file cut in the next moof gives a whole_size of 5000;
  // cut in that mdat, it gives 1000.
  if (auto settled = settle(at, true); !settled) return fail(std::move(settled.error()));
  if (!have_moov) return fail(unknown("kein Index"));
  file.whole_size = kept;
  file.tracks = std::move(parser.tracks);
  return file;
}

}  // namespace ravelo::mp4

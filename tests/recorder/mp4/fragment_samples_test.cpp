// The fragment reader and the new index on small files put together here
// box by box, for the layouts FFmpeg does not make on demand: explicit base
// offsets, runs that follow each other, gaps between fragments, and the
// layouts the in-place finish refuses.
#include "recorder/mp4/fragment_samples.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "recorder/mp4/box_bytes.h"
#include "recorder/mp4/finished_moov.h"
#include "recorder/mp4/sample_tables.h"

namespace ravelo::mp4 {
namespace {

// Returns the big-endian field as a string, so that a box body can be written as a sum of its
// fields in file order.
std::string u32(std::uint32_t v) {
  std::string s;
  put_u32(s, v);
  return s;
}

std::string u64(std::uint64_t v) {
  std::string s;
  put_u64(s, v);
  return s;
}

// Built from a count, because a literal of zero bytes would end at its first one when converted to
// a string.
std::string zeros(std::size_t n) { return std::string(n, '\0'); }

// A track of the initial index, as FFmpeg writes it: no samples, and an
// open edit (duration 0) from `media_time` on.
std::string trak(std::uint32_t id, std::uint32_t scale, const char* handler, std::int32_t media_time) {
  // The id sits after the two 4-byte times, and the duration after a reserved word. That duration
  // is 0 here and has to be filled in by the finished index.
  const std::string tkhd = make_full_box("tkhd", 0, 3, zeros(8) + u32(id) + zeros(4) + u32(0) + zeros(60));
  // One entry: duration 0, the media time it starts from, and a rate of 1.0 in 16.16 fixed point.
  // The cast keeps the bit pattern of a negative time.
  const std::string elst = make_full_box("elst", 0, 0, u32(1) + u32(0) + u32(static_cast<std::uint32_t>(media_time)) + u32(0x10000));
  const std::string mdhd = make_full_box("mdhd", 0, 0, zeros(8) + u32(scale) + u32(0) + u32(0x55c40000));
  const std::string hdlr = make_full_box("hdlr", 0, 0, zeros(4) + handler + zeros(12) + "H" + std::string(1, '\0'));
  // The sample tables are there but empty. stsz takes two words, a common size and a count, where
  // the others have just a count.
  const std::string stbl = make_box("stbl", make_full_box("stsd", 0, 0, u32(0)) + make_full_box("stts", 0, 0, u32(0)) +
                                                make_full_box("stsc", 0, 0, u32(0)) +
                                                make_full_box("stsz", 0, 0, u32(0) + u32(0)) +
                                                make_full_box("stco", 0, 0, u32(0)));
  return make_box("trak", tkhd + make_box("edts", elst) +
                              make_box("mdia", mdhd + hdlr + make_box("minf", stbl)));
}

// trex: description 1, default duration, size 0, flags.
std::string trex(std::uint32_t id, std::uint32_t duration, std::uint32_t flags) {
  // The fields follow in the order the standard fixes. A default size of 0 means that the runs
  // have to list their sizes themselves, as fragment() does.
  return make_full_box("trex", 0, 0, u32(id) + u32(1) + u32(duration) + u32(0) + u32(flags));
}

// Picture (track 1, 90 kHz, 3000 per frame, non-sync by default) and sound
// (track 2, 48 kHz, 1024 per frame).
std::string head() {
  // Time scale 1000, so movie durations are milliseconds. The 76 zeros stand for the fields up to
  // the next track id, 3, one past the two tracks.
  const std::string mvhd = make_full_box("mvhd", 0, 0, zeros(8) + u32(1000) + u32(0) + zeros(76) + u32(3));
  // The flag 0x10000 marks picture samples as non-sync unless a run says otherwise; the sound's 0
  // makes each of its samples a sync sample. The moov is the last box of the head, which a later
  // test relies on to copy it.
  return make_box("ftyp", std::string("isom") + u32(512) + "isomiso2") +
         make_box("moov", mvhd + trak(1, 90000, "vide", 0) + trak(2, 48000, "soun", 1024) +
                              make_box("mvex", trex(1, 3000, 0x10000) + trex(2, 1024, 0)));
}

// Describes one traf. The rows fill it by position, so the order of the members is part of how the
// tables read: the fourth value is explicit_base, the fifth second_run_follows.
struct RunSpec {
  std::uint32_t track = 1;
  std::vector<std::uint32_t> sizes;
  // Counted in the track's own time scale; without a value the traf gets no tfdt box.
  std::optional<std::uint64_t> decode_time;
  bool explicit_base = false;  // tfhd base-data-offset instead of default-base-is-moof
  bool second_run_follows = false;  // a second trun of one sample without a data offset
};

// One moof with a traf per run, and one mdat with every run's bytes.
std::string fragment(std::uint64_t at, const std::vector<RunSpec>& runs, std::size_t mdat_short_by = 0) {
  // The data offsets depend on the size of the moof that contains them. The fields have fixed
  // widths, so a first build with size 0 already has the right length and the second fills in the
  // true offsets. One run of two samples with a tfdt makes a moof of 100 bytes, and its data
  // starts at 108.
  auto build = [&](std::uint64_t moof_size) {
    std::string trafs;
    // The 8 bytes are the header of the mdat, which directly follows the moof.
    std::uint64_t data = moof_size + 8;  // from the moof's start
    for (const RunSpec& r : runs) {
      // Bit 0x1 announces a base offset in the tfhd, bit 0x20000 makes the moof's start the base.
      const std::uint32_t tfhd_flags = r.explicit_base ? 0x1 : 0x20000;
      std::string tfhd_body = u32(r.track);
      // An absolute file position, hence `at`; the run's own data offset is then 0.
      if (r.explicit_base) tfhd_body += u64(at + data);
      std::string traf = make_full_box("tfhd", 0, tfhd_flags, tfhd_body);
      if (r.decode_time) traf += make_full_box("tfdt", 1, 0, u64(*r.decode_time));
      // Data offset, first-sample flags (sync), sizes.
      std::string entries;
      std::uint64_t bytes = 0;
      // The last sample moves to the second trun, so `sizes` must not be empty when
      // second_run_follows is set.
      const std::size_t first_run = r.second_run_follows ? r.sizes.size() - 1 : r.sizes.size();
      for (std::size_t i = 0; i < first_run; ++i) {
        entries += u32(r.sizes[i]);
        bytes += r.sizes[i];
      }
      const std::uint32_t offset = r.explicit_base ? 0 : static_cast<std::uint32_t>(data);
      // 0x205 combines the data offset (0x1), the flags of the first sample (0x4) and a size per
      // sample (0x200). The first-sample flags leave the non-sync bit clear and so override the
      // track's default for that one sample.
      traf += make_full_box("trun", 0, 0x205, u32(static_cast<std::uint32_t>(first_run)) + u32(offset) + u32(0x02000000) + entries);
      if (r.second_run_follows) {
        // With 0x200 alone there is no data offset, so the reader has to continue where the
        // previous run ended. There are no first-sample flags either, so a picture sample here
        // stays non-sync.
        traf += make_full_box("trun", 0, 0x200, u32(1) + u32(r.sizes.back()));
        bytes += r.sizes.back();
      }
      trafs += make_box("traf", traf);
      // The next traf's data begins after this one's, in the same order in which the media is
      // appended below.
      data += bytes;
    }
    return make_box("moof", make_full_box("mfhd", 0, 0, u32(1)) + trafs);
  };
  const std::string moof = build(build(0).size());
  std::string media;
  for (const RunSpec& r : runs) {
    for (const std::uint32_t size : r.sizes) media += std::string(size, 'x');
  }
  std::string mdat = make_box("mdat", media);
  // Cut after the box is made, so the mdat header still states the full size and points past the
  // end of the bytes.
  if (mdat_short_by) mdat.resize(mdat.size() - mdat_short_by);
  return moof + mdat;
}

struct Built {
  std::string bytes;
  std::vector<std::uint64_t> fragments;  // where each moof starts
};

// Puts the head and the fragments one after another. Each fragment is told its position in the
// file, which the explicit base offsets need, and only the last one can be cut short.
Built file_of(const std::vector<std::vector<RunSpec>>& fragments, std::size_t last_short_by = 0) {
  Built b{head(), {}};
  for (std::size_t i = 0; i < fragments.size(); ++i) {
    b.fragments.push_back(b.bytes.size());
    b.bytes += fragment(b.bytes.size(), fragments[i], i + 1 == fragments.size() ? last_short_by : 0);
  }
  return b;
}

Result<FragmentedRecording> read(const std::string& bytes) {
  return read_fragmented_recording(bytes.size(), [&](std::uint64_t offset, std::size_t length) {
    // A read at or past the end gives an empty string, and one that crosses it a short string, as
    // at the end of a real file.
    if (offset >= bytes.size()) return std::string();
    return bytes.substr(static_cast<std::size_t>(offset), length);
  });
}

// Each chunk's first bytes are the samples' 'x' filler: the offsets point
// at the media.
void expect_chunks_at_media(const std::string& bytes, const TrackSamples& t) {
  // Runs on across the chunks, since the sizes are listed per track and not per chunk.
  std::size_t sample = 0;
  for (const Chunk& c : t.chunks) {
    std::uint64_t length = 0;
    for (std::uint32_t i = 0; i < c.samples; ++i) length += t.sizes[sample++];
    // Checked first because substr quietly shortens a range that passes the end.
    ASSERT_LE(c.offset + length, bytes.size());
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(c.offset), static_cast<std::size_t>(length)),
              std::string(static_cast<std::size_t>(length), 'x'));
  }
}

TEST(FragmentSamples, LayoutsAreReadIntoSampleTables) {
  struct Case {
    const char* name;
    std::vector<std::vector<RunSpec>> fragments;
    std::vector<std::size_t> samples;  // per track
    std::vector<std::uint32_t> last_video_durations;  // the picture's durations
  };
  // The gap and overlap rows show how the next fragment's decode time sets the length of the
  // sample before it. Two frames of 3000 would end at 6000. If the next fragment starts at 7000,
  // the second frame lasts 7000 - 3000 = 4000; if it starts at 5000, it lasts 2000.
  const Case cases[] = {
      {"default base moof, two tracks",
       {{{1, {10, 11, 12}, 0}, {2, {5, 6}, 0}}, {{1, {13, 14}, 9000}, {2, {7}, 2048}}},
       {5, 3},
       {3000, 3000, 3000, 3000, 3000}},
      {"explicit base offsets",
       {{{1, {10, 11}, 0, true}, {2, {5}, 0, true}}, {{1, {12}, 6000, true}, {2, {6}, 1024, true}}},
       {3, 2},
       {3000, 3000, 3000}},
      {"a run that follows the one before",
       {{{1, {10, 11, 12}, 0, false, true}, {2, {5, 6}, 0, false, true}}},
       {3, 2},
       {3000, 3000, 3000}},
      {"a gap between fragments lengthens the last sample before it",
       {{{1, {10, 11}, 0}}, {{1, {12}, 7000}}},
       {3, 0},
       {3000, 4000, 3000}},
      {"an overlap shortens it",
       {{{1, {10, 11}, 0}}, {{1, {12}, 5000}}},
       {3, 0},
       {3000, 2000, 3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Built b = file_of(c.fragments);
    auto got = read(b.bytes);
    ASSERT_TRUE(got) << got.error().full_text();
    EXPECT_EQ(got->whole_size, b.bytes.size());
    EXPECT_EQ(got->old_headers, b.fragments);
    // Both tracks come from the initial index, so the sound is listed even in the rows that give
    // it no samples.
    ASSERT_EQ(got->tracks.size(), 2u);
    for (std::size_t t = 0; t < 2; ++t) {
      EXPECT_EQ(got->tracks[t].sizes.size(), c.samples[t]);
      expect_chunks_at_media(b.bytes, got->tracks[t]);
    }
    EXPECT_EQ(got->tracks[0].durations, c.last_video_durations);
    // The first sample of each video run is a sync sample, the rest not.
    EXPECT_EQ(got->tracks[0].sync_samples.front(), 1u);
    EXPECT_LT(got->tracks[0].sync_samples.size(), got->tracks[0].sizes.size());
    // The sound's default flags are 0, so all of its samples are sync samples; with no samples,
    // both counts are 0.
    EXPECT_EQ(got->tracks[1].sync_samples.size(), got->tracks[1].sizes.size());
    EXPECT_TRUE(finished_moov(*got));
  }
}

TEST(FragmentSamples, ACutLastFragmentIsLeftOut) {
  const std::vector<std::vector<RunSpec>> two = {{{1, {10, 11}, 0}, {2, {5}, 0}}, {{1, {12}, 6000}, {2, {6}, 1024}}};
  struct Case {
    const char* name;
    std::string bytes;
    std::uint64_t whole_size;
  };
  const Built whole = file_of(two);
  // Three bytes are missing from the sound sample at the end, yet the whole fragment is dropped,
  // picture included: the usable file ends where its moof starts.
  const Built short_media = file_of(two, 3);
  const Case cases[] = {
      {"media of the last fragment short", short_media.bytes, short_media.fragments[1]},
      {"last moof cut", whole.bytes.substr(0, whole.fragments[1] + 30), whole.fragments[1]},
      {"a few bytes of a header after the end", whole.bytes + "\0\0\0", whole.bytes.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = read(c.bytes);
    ASSERT_TRUE(got) << got.error().full_text();
    EXPECT_EQ(got->whole_size, c.whole_size);
    // If the file counts as whole, both fragments and all 3 picture samples remain; if the last
    // fragment is dropped, one header and 2 samples.
    EXPECT_EQ(got->old_headers.size(), c.whole_size == whole.bytes.size() ? 2u : 1u);
    EXPECT_EQ(got->tracks[0].sizes.size(), c.whole_size == whole.bytes.size() ? 3u : 2u);
  }
}

TEST(FragmentSamples, UnknownLayoutsAreRefused) {
  const Built ok = file_of({{{1, {10, 11}, 0}, {2, {5}, 0}}, {{1, {12}, 6000}, {2, {6}, 1024}}});
  // The search finds the type, and the box starts 4 bytes earlier, at its size field.
  const std::size_t moov = ok.bytes.find("moov") - 4;
  std::string moof_first = ok.bytes;
  // Renaming the box keeps each size and position, so the lost index is the only difference from
  // the file that reads well.
  moof_first.replace(moov + 4, 4, "free");
  std::string sidx = ok.bytes;
  // Inserted between two fragments. Their offsets count from their own moof, so the second one
  // still points at its media after the shift.
  sidx.insert(ok.fragments[1], make_box("sidx", zeros(24)));
  std::string late_start = file_of({{{1, {10}, 9000}}}).bytes;
  std::string missing_media = ok.bytes;
  const std::size_t first_mdat = ok.bytes.find("mdat", ok.fragments[0]) - 4;
  // The moof keeps its runs but no mdat follows it. Another fragment comes after, so this is not
  // the cut end of a recording that may be left out.
  missing_media.replace(first_mdat + 4, 4, "free");
  std::string two_indexes = ok.bytes;
  // Copies everything from the moov up to the first fragment, which is exactly one box.
  two_indexes.insert(ok.fragments[0], ok.bytes.substr(moov, ok.fragments[0] - moov));
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"fragments without an index before them", moof_first},
      {"a box the finish does not know", sidx},
      {"a track that does not start at zero", late_start},
      {"a fragment in the middle without its media", missing_media},
      {"two indexes", two_indexes},
      {"not an MP4", "hello world, not boxes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(read(c.bytes));
  }
}

// The sample table boxes for tables of samples: which boxes appear, and in
// which form.
TEST(SampleTables, BoxesFollowTheSamples) {
  // Builds a track with 512 as the duration of each sample; an empty offsets list stands for an
  // offset of 0 everywhere.
  auto track = [](std::vector<std::uint32_t> sizes, std::vector<std::int64_t> offsets,
                  std::vector<std::uint32_t> sync, std::vector<Chunk> chunks) {
    TrackSamples t;
    t.sizes = std::move(sizes);
    t.durations.assign(t.sizes.size(), 512);
    t.composition_offsets = offsets.empty() ? std::vector<std::int64_t>(t.sizes.size(), 0) : std::move(offsets);
    t.sync_samples = std::move(sync);
    t.chunks = std::move(chunks);
    return t;
  };
  struct Case {
    const char* name;
    TrackSamples track;
    std::vector<std::string> types;
    std::string check;  // a box and bytes of its body that must be there
  };
  // Boxes that would say nothing are left out: ctts when all offsets are 0, stss when each sample
  // is a sync sample. Three sizes of 7 become one common size and a count. A single chunk at
  // 0x100000000 moves both offsets to co64. Chunks of 2, 2 and 1 samples need two stsc entries,
  // from chunk 1 with 2 samples and from chunk 3 with 1. The `check` strings start at the type, so
  // version, flags and fields follow directly.
  const Case cases[] = {
      {"every sample a sync sample, no offsets", track({4, 5}, {}, {1, 2}, {{100, 2, 1}}),
       {"stts", "stsc", "stsz", "stco"}, ""},
      {"sync samples listed, composition offsets", track({4, 5, 6}, {1024, 0, 512}, {1}, {{100, 3, 1}}),
       {"stts", "ctts", "stss", "stsc", "stsz", "stco"}, ""},
      {"negative offsets need ctts version 1", track({4, 5}, {-512, 0}, {1, 2}, {{100, 2, 1}}),
       {"stts", "ctts", "stsc", "stsz", "stco"}, std::string("ctts") + '\1'},
      {"equal sizes in one field", track({7, 7, 7}, {}, {1, 2, 3}, {{100, 3, 1}}),
       {"stts", "stsc", "stsz", "stco"}, "stsz" + u32(0) + u32(7) + u32(3)},
      {"a chunk past 4 GiB needs co64", track({4, 5}, {}, {1, 2}, {{100, 1, 1}, {0x100000000ull, 1, 1}}),
       {"stts", "stsc", "stsz", "co64"}, "co64" + u32(0) + u32(2) + u64(100) + u64(0x100000000ull)},
      {"chunks of equal size share an stsc entry",
       track({1, 1, 1, 1, 1}, {}, {1, 2, 3, 4, 5}, {{10, 2, 1}, {20, 2, 1}, {30, 1, 1}}),
       {"stts", "stsc", "stsz", "stco"}, "stsc" + u32(0) + u32(2) + u32(1) + u32(2) + u32(1) + u32(3) + u32(1) + u32(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string boxes = sample_table_boxes(c.track);
    auto children = child_boxes(boxes, 0, boxes.size());
    ASSERT_TRUE(children);
    std::vector<std::string> types;
    for (const BoxSpan& b : *children) types.push_back(b.type);
    EXPECT_EQ(types, c.types);
    if (!c.check.empty()) {
      EXPECT_NE(boxes.find(c.check), std::string::npos);
    }
  }
}

// The new index: durations in each track's own time scale, the open edit
// closed at the end of the media, mvex gone.
TEST(FinishedMoov, DurationsAndEditsAreSet) {
  // 30 frames of 3000 at 90 kHz (1 s), 47 sound frames of 1024 at 48 kHz.
  std::vector<RunSpec> video{{1, std::vector<std::uint32_t>(30, 10), 0}};
  std::vector<RunSpec> sound{{2, std::vector<std::uint32_t>(47, 4), 0}};
  const Built b = file_of({{video[0], sound[0]}});
  auto recording = read(b.bytes);
  ASSERT_TRUE(recording);
  auto moov = finished_moov(*recording);
  ASSERT_TRUE(moov) << moov.error().full_text();
  EXPECT_EQ(moov->find("mvex"), std::string::npos);
  EXPECT_EQ(moov->find("trex"), std::string::npos);
  // mdhd: the media durations.
  EXPECT_NE(moov->find("mdhd" + zeros(12) + u32(90000) + u32(90000)), std::string::npos);
  // The 12 zeros are version, flags and the two times. 47 * 1024 = 48128 counts the whole media,
  // including the first 1024 that the edit skips.
  EXPECT_NE(moov->find("mdhd" + zeros(12) + u32(48000) + u32(47 * 1024)), std::string::npos);
  // elst: the sound's edit from 1024 on lasts (47 - 1) * 1024 / 48000 s = 981 ms.
  EXPECT_NE(moov->find("elst" + zeros(4) + u32(1) + u32(981) + u32(1024)), std::string::npos);
  // The picture has nothing to skip: 30 * 3000 / 90000 is 1 s, so its edit starts at 0 and lasts
  // 1000 ms.
  EXPECT_NE(moov->find("elst" + zeros(4) + u32(1) + u32(1000) + u32(0)), std::string::npos);
  // tkhd and mvhd in the movie's milliseconds.
  EXPECT_NE(moov->find("tkhd" + u32(3) + zeros(8) + u32(2) + zeros(4) + u32(981)), std::string::npos);
  // The movie lasts as long as its longer track, the picture's 1000 ms and not the sound's 981.
  EXPECT_NE(moov->find("mvhd" + zeros(12) + u32(1000) + u32(1000)), std::string::npos);
}

}  // namespace
}  // namespace ravelo::mp4

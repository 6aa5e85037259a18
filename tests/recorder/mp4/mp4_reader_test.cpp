// The box reader on files the real FFmpeg makes while the test runs (on
// Windows the real ffmpeg.exe beside the tests), whole, cut and altered.
#include "recorder/mp4/mp4_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "real_ffmpeg.h"
#include "recorder/mp4/mp4_file.h"
#include "test_support.h"

namespace ravelo {
namespace {

using testing::TempDir;

enum class Made { plain, faststart, fragmented, video_only_fragmented };

// Two seconds of a test picture at 30 fps (a keyframe every half second)
// and a tone, as Ravelo's FFmpeg would write them.
std::vector<std::string> ffmpeg_arguments(Made kind, const std::string& out) {
  std::vector<std::string> args = {"-hide_banner", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "testsrc=size=320x240:rate=30"};
  if (kind != Made::video_only_fragmented) {
    args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100"});
  }
  args.insert(args.end(), {"-t", "2", "-c:v", "libx264", "-preset", "ultrafast", "-g", "15", "-pix_fmt", "yuv420p"});
  if (kind != Made::video_only_fragmented) args.insert(args.end(), {"-c:a", "aac"});
  if (kind == Made::faststart) args.insert(args.end(), {"-movflags", "+faststart"});
  if (kind == Made::fragmented || kind == Made::video_only_fragmented) {
    args.insert(args.end(), {"-movflags", "+frag_keyframe+empty_moov+default_base_moof", "-frag_duration", "500000"});
  }
  args.push_back(out);
  return args;
}

class Mp4ReaderTest : public ::testing::Test {
 protected:
  // The bytes of a file of that kind, made once per test.
  const std::string& made(Made kind) {
    auto it = made_.find(kind);
    if (it != made_.end()) return it->second;
    const std::string path = dir_.file("made" + std::to_string(static_cast<int>(kind)) + ".mp4");
    const auto args = ffmpeg_arguments(kind, path);
    auto run = platform::run_to_completion(testing::real_ffmpeg(), args);
    EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->err : run.error().full_text());
    return made_[kind] = testing::read_file_bytes(path);
  }

  Result<Mp4Summary> read_bytes(const std::string& bytes) {
    const std::string path = dir_.file("read" + std::to_string(++written_) + ".mp4");
    testing::write_file_bytes(path, bytes);
    return read_mp4_file(path);
  }

  TempDir dir_;
  std::map<Made, std::string> made_;
  int written_ = 0;
};

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string be64(std::uint64_t v) { return be32(static_cast<std::uint32_t>(v >> 32)) + be32(static_cast<std::uint32_t>(v)); }

struct Expected {
  bool complete;
  bool fragmented;
  bool index_at_front;
  std::vector<std::string> handlers;
  double video_seconds;  // < 0: no video expected
};

void expect_summary(const Result<Mp4Summary>& got, const Expected& want, const std::string& name) {
  ASSERT_TRUE(got) << name << ": " << got.error().full_text();
  EXPECT_EQ(got->complete, want.complete) << name;
  EXPECT_EQ(got->fragmented, want.fragmented) << name;
  EXPECT_EQ(got->index_at_front, want.index_at_front) << name;
  std::vector<std::string> handlers;
  for (const auto& t : got->tracks) handlers.push_back(t.handler);
  EXPECT_EQ(handlers, want.handlers) << name;
  // The AAC encoder's first frame (1024 samples) moves both tracks' ends a
  // little past the two seconds, as ffprobe shows too.
  for (const auto& t : got->tracks) EXPECT_NEAR(t.duration_seconds, want.video_seconds, 0.05) << name;
  double longest = 0;
  for (const auto& t : got->tracks) longest = std::max(longest, t.duration_seconds);
  EXPECT_DOUBLE_EQ(got->duration_seconds, longest) << name;
}

TEST_F(Mp4ReaderTest, WholeAndAlteredFiles) {
  const std::string& plain = made(Made::plain);
  const std::string& faststart = made(Made::faststart);
  const std::string& fragmented = made(Made::fragmented);
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(faststart.empty());
  ASSERT_FALSE(fragmented.empty());
  const auto moov = testing::top_level_box(plain, "moov");
  const auto mdat = testing::top_level_box(plain, "mdat");
  const auto last_mdat = testing::top_level_box(faststart, "mdat");
  ASSERT_TRUE(moov && mdat && last_mdat && *moov > *mdat && *last_mdat > *testing::top_level_box(faststart, "moov"));
  ASSERT_GE(*mdat, 8u);
  ASSERT_EQ(plain.compare(*mdat - 8, 8, be32(8) + "free"), 0) << "FFmpeg's room for a 64-bit mdat size";

  // The placeholder and the mdat header become one header with a 64-bit size.
  std::string large_mdat = plain;
  const std::uint64_t mdat_size = *moov - *mdat;
  large_mdat.replace(*mdat - 8, 16, be32(1) + "mdat" + be64(mdat_size + 8));
  // The last box (the mdat) says "to the end of the file".
  std::string open_ended = faststart;
  open_ended.replace(*last_mdat, 4, be32(0));
  // A bad size in the middle: shorter than a header, or running far past the end.
  std::string tiny_size = plain;
  tiny_size.replace(*moov, 4, be32(4));
  std::string huge_size = plain;
  huge_size.replace(*moov, 4, be32(1));
  huge_size.insert(*moov + 8, be64(~std::uint64_t{0}));

  const std::vector<std::string> both = {"vide", "soun"};
  struct Case {
    std::string name;
    std::string bytes;
    Expected want;
  };
  const std::vector<Case> cases = {
      {"plain", plain, {true, false, false, both, 2.0}},
      {"faststart", faststart, {true, false, true, both, 2.0}},
      {"fragmented", fragmented, {true, true, true, both, 2.0}},
      {"64-bit mdat size", large_mdat, {true, false, false, both, 2.0}},
      {"size 0 for the last box", open_ended, {true, false, true, both, 2.0}},
      {"plain, killed before the moov", plain.substr(0, *moov), {false, false, false, {}, -1}},
      {"plain, moov cut", plain.substr(0, *moov + 100), {false, false, false, {}, -1}},
      {"faststart, mdat cut", faststart.substr(0, faststart.size() - 1), {false, false, true, both, 2.0}},
      {"only ftyp", plain.substr(0, *testing::top_level_box(plain, "free")), {false, false, false, {}, -1}},
      {"box size below its header", tiny_size, {false, false, false, {}, -1}},
      {"64-bit size past the end", huge_size, {false, false, false, {}, -1}},
      {"garbage after the boxes", plain + std::string("\x01\x02\x03", 3), {false, false, false, both, 2.0}},
  };
  for (const auto& c : cases) expect_summary(read_bytes(c.bytes), c.want, c.name);
}

// A fragmented file cut anywhere in its fragments still tells the whole
// fragments before the cut: video in steps of the half-second fragments,
// growing with the cut, and at most the last fragment lost. (A cut in the
// index FFmpeg adds at the end, mfra, loses no fragment.)
TEST_F(Mp4ReaderTest, FragmentedFileCutAnywhereKeepsTheWholeFragments) {
  for (const Made kind : {Made::fragmented, Made::video_only_fragmented}) {
    const std::string& whole = made(kind);
    const auto first_moof = testing::top_level_box(whole, "moof");
    const auto index = testing::top_level_box(whole, "mfra");
    ASSERT_TRUE(first_moof && index);
    double previous = 0;
    const auto slack = kind == Made::fragmented ? 0.05 : 0.02;  // the AAC frame, see above
    for (const double share : {0.0, 0.3, 0.5, 0.7, 0.9, 1.0}) {
      const std::size_t cut = share == 0.0 ? *first_moof + 10
                                           : static_cast<std::size_t>(static_cast<double>(*index) * share) - 1;
      const std::string name = "cut at " + std::to_string(cut) + " of " + std::to_string(whole.size());
      const auto got = read_bytes(whole.substr(0, cut));
      ASSERT_TRUE(got) << name;
      EXPECT_FALSE(got->complete) << name;
      EXPECT_TRUE(got->fragmented) << name;
      EXPECT_TRUE(got->index_at_front) << name;
      ASSERT_FALSE(got->tracks.empty()) << name;
      const double video = got->tracks[0].duration_seconds;
      EXPECT_EQ(got->tracks[0].handler, "vide") << name;
      EXPECT_NEAR(std::remainder(video, 0.5), 0.0, slack) << name << ": " << video;
      EXPECT_GE(video, previous) << name;
      EXPECT_LE(video, 1.5 + slack) << name;  // the last half second is always cut
      if (share >= 0.9) {
        EXPECT_NEAR(video, 1.5, slack) << name;
      }
      if (share == 0.0) {
        EXPECT_EQ(video, 0.0) << name;
      }
      previous = video;
    }
  }
}

// Where a cut-short fragmented file can be cut back to open again: after
// the mdat of its last whole moof+mdat pair, so just before a cut moof.
TEST_F(Mp4ReaderTest, WholeFragmentsEndBeforeACutMoof) {
  const std::string& whole = made(Made::fragmented);
  const auto index = testing::top_level_box(whole, "mfra");
  ASSERT_TRUE(index);
  const auto got_whole = read_bytes(whole);
  ASSERT_TRUE(got_whole);
  EXPECT_EQ(got_whole->whole_fragments_end, *index);
  const auto plain = read_bytes(made(Made::plain));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->whole_fragments_end, 0u) << "no fragments";
  for (std::size_t n = 0;; ++n) {
    const auto moof = testing::top_level_box(whole, "moof", n);
    if (!moof) {
      EXPECT_GE(n, 3u) << "a fragment every half second";
      break;
    }
    const auto got = read_bytes(whole.substr(0, *moof + 10));
    ASSERT_TRUE(got) << "moof " << n;
    EXPECT_FALSE(got->complete);
    EXPECT_EQ(got->whole_fragments_end, n == 0 ? 0 : *moof) << "moof " << n;
    if (n == 0) continue;
    const auto cut_back = read_bytes(whole.substr(0, *moof));
    ASSERT_TRUE(cut_back);
    EXPECT_TRUE(cut_back->complete) << "moof " << n;
    EXPECT_EQ(cut_back->tracks.at(0).duration_seconds, got->tracks.at(0).duration_seconds);
  }
}

TEST_F(Mp4ReaderTest, ReadsOnlyTheBoxHeadersNotTheMedia) {
  for (const Made kind : {Made::plain, Made::fragmented}) {
    const std::string& bytes = made(kind);
    std::uint64_t asked = 0;
    const auto got = read_mp4_summary(bytes.size(), [&](std::uint64_t offset, std::size_t length) {
      asked += length;
      return offset >= bytes.size() ? std::string() : bytes.substr(static_cast<std::size_t>(offset), length);
    });
    ASSERT_TRUE(got && got->complete);
    EXPECT_LT(asked, bytes.size() / 4) << "asked for " << asked << " of " << bytes.size() << " bytes";
  }
}

TEST_F(Mp4ReaderTest, WhatIsNoMp4AtAllIsAnError) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"shorter than a header", std::string("\0\0\0\x08", 4)},
      {"text", "Hallo, das ist kein Video, nur ein Text.\n"},
      {"unknown first box", be32(16) + "abcd" + std::string(8, '\0')},
      {"first box past the end", be32(4096) + "ftypisom"},
      {"zero bytes", std::string(64, '\0')},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_FALSE(read_bytes(bytes)) << name;
  }
}

TEST_F(Mp4ReaderTest, MissingFileIsAnErrorNamingThePath) {
  const std::string path = dir_.file("nicht-da.mp4");
  const auto got = read_mp4_file(path);
  ASSERT_FALSE(got);
  EXPECT_NE(got.error().full_text().find(path), std::string::npos) << got.error().full_text();
  ASSERT_FALSE(got.error().causes().empty());
  EXPECT_EQ(got.error().causes()[0].os_code(), platform::error_code_not_found());
}

}  // namespace
}  // namespace ravelo

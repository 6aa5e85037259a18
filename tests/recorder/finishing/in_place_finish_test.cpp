// The in-place finish on fragmented files the real FFmpeg makes while the
// test runs (on Windows the real ffmpeg.exe beside the tests): one and two
// sound tracks, a cut last fragment, a file past 4 GiB; after every single
// write the file must still play.
#include "recorder/finishing/in_place_finish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "real_ffmpeg.h"
#include "recorder/capture/recording_arguments.h"
#include "recorder/finishing/recording_verdict.h"
#include "recorder/mp4/mp4_file.h"
#include "test_support.h"

namespace ravelo {
namespace {

using testing::TempDir;

// ffprobe comes with Debian's FFmpeg only.
bool have_ffprobe() { return !platform::is_windows; }

enum class Cut { none, in_last_media, in_last_moof };

struct FinishCase {
  const char* name;
  int sound_tracks;
  bool b_frames;     // composition offsets (ctts) and an edit list that skips the delay
  bool late_sound;   // the sound starts after the picture: an empty edit first
  Cut cut;
  int seconds = 3;
};

// Three seconds in one-second fragments, with the recorder's container
// options.
std::vector<std::string> making(const FinishCase& c, const std::string& out) {
  std::vector<std::string> args = {"-hide_banner", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "testsrc2=size=160x90:rate=30"};
  for (int i = 0; i < c.sound_tracks; ++i) {
    if (c.late_sound) args.insert(args.end(), {"-itsoffset", "0.7"});
    args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=" + std::to_string(440 + 220 * i)});
  }
  for (int i = 0; i <= c.sound_tracks; ++i) args.insert(args.end(), {"-map", std::to_string(i)});
  if (c.late_sound) args.insert(args.end(), {"-copyts", "-avoid_negative_ts", "make_zero"});
  args.insert(args.end(), {"-t", std::to_string(c.seconds), "-c:v", "libx264", "-preset", c.b_frames ? "medium" : "ultrafast",
                           "-g", "30", "-pix_fmt", "yuv420p"});
  if (c.sound_tracks > 0) args.insert(args.end(), {"-c:a", "aac"});
  const auto container = container_arguments();
  args.insert(args.end(), container.begin(), container.end());
  args.push_back(out);
  return args;
}

Result<platform::CompletedProcess> run(const std::string& program, const std::vector<std::string>& args) {
  return platform::run_to_completion(program, args);
}

// Each packet as ffprobe reads it: stream, times, size, key flag. Only the
// ordinary file makes FFmpeg apply the edit list to the sound's priming
// packet (discard flag, skip side data), so the other flags are left out.
std::string packets(const std::string& path) {
  auto probe = run("ffprobe", {"-v", "error", "-show_entries", "packet=stream_index,pts,dts,size,flags", "-of",
                               "csv", path});
  if (!probe || probe->exit_code != 0) return "ffprobe failed: " + (probe ? probe->err : probe.error().full_text());
  std::istringstream lines(probe->out);
  std::string line, kept;
  while (std::getline(lines, line)) {
    if (!line.starts_with("packet,")) continue;
    std::size_t comma = 0;
    for (int field = 0; field < 5 && comma != std::string::npos; ++field) comma = line.find(',', comma + 1);
    if (comma == std::string::npos || comma + 1 >= line.size()) return "odd line: " + line;
    kept += line.substr(0, comma + 2) + "\n";
  }
  return kept;
}

std::string ffprobe_facts(const std::string& path) {
  auto probe = run("ffprobe", {"-v", "error", "-show_entries", "format=duration:stream=codec_type,nb_frames", "-of",
                               "default=noprint_wrappers=1", path});
  if (!probe || probe->exit_code != 0) return "ffprobe failed";
  return probe->out;
}

// FFmpeg decodes it all, and from the middle on, without a word on errors.
void expect_decodes(const std::string& path, double seconds, const std::string& what) {
  auto whole = run(testing::real_ffmpeg(), {"-v", "error", "-i", path, "-f", "null", "-"});
  ASSERT_TRUE(whole) << what;
  EXPECT_EQ(whole->exit_code, 0) << what << ": " << whole->err;
  EXPECT_EQ(whole->err, "") << what;
  auto middle = run(testing::real_ffmpeg(), {"-v", "error", "-ss", std::to_string(seconds / 2), "-i", path,
                                       "-frames:v", "1", "-f", "null", "-"});
  ASSERT_TRUE(middle) << what;
  EXPECT_EQ(middle->exit_code, 0) << what << ": " << middle->err;
  EXPECT_EQ(middle->err, "") << what;
}

class InPlaceFinishTest : public ::testing::Test {
 protected:
  std::string make(const FinishCase& c) {
    const std::string path = dir_.file(std::string("made-") + std::to_string(++made_) + ".mp4");
    auto made = run(testing::real_ffmpeg(), making(c, path));
    EXPECT_TRUE(made && made->exit_code == 0) << c.name << ": " << (made ? made->err : made.error().full_text());
    std::string bytes = testing::read_file_bytes(path);
    // A kill while FFmpeg writes the last fragment: its media or its moof cut.
    if (c.cut != Cut::none) {
      const std::size_t moof = bytes.rfind("moof") - 4;
      const std::size_t mdat = bytes.rfind("mdat") - 4;
      bytes.resize(c.cut == Cut::in_last_moof ? moof + 40 : mdat + (bytes.size() - mdat) / 3);
      testing::write_file_bytes(path, bytes);
    }
    return path;
  }

  TempDir dir_;
  int made_ = 0;
};

// The fragmented file before, each state after a write, and the end: all
// play, as the same packets, and the end is an ordinary MP4.
TEST_F(InPlaceFinishTest, EveryStateOfTheFinishPlays) {
  const FinishCase cases[] = {
      {"one sound track", 1, false, false, Cut::none},
      {"two sound tracks, B-frames, late sound", 2, true, true, Cut::none},
      {"picture only", 0, true, false, Cut::none},
      {"last fragment's media cut", 1, true, false, Cut::in_last_media},
      {"last moof cut", 2, false, true, Cut::in_last_moof},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = make(c);
    auto before = read_mp4_file(original);
    ASSERT_TRUE(before && holds_picture(*before));
    auto plan = plan_in_place_finish(original);
    ASSERT_TRUE(plan) << plan.error().full_text();
    EXPECT_EQ(plan->after.tracks.size(), static_cast<std::size_t>(1 + c.sound_tracks));
    // A cut fragment is cut off first; what the whole ones hold must stay.
    const bool cut_first = plan->steps.front().kind == FileStep::Kind::truncate;
    EXPECT_EQ(cut_first, c.cut != Cut::none);
    std::string original_packets;
    if (have_ffprobe()) {
      const std::string whole = dir_.file("whole.mp4");
      std::filesystem::copy_file(original, whole, std::filesystem::copy_options::overwrite_existing);
      if (cut_first) std::filesystem::resize_file(whole, plan->steps.front().offset);
      original_packets = packets(whole);
      if (c.cut == Cut::in_last_media) {
        EXPECT_NE(packets(original), original_packets);
      }
    }

    // A kill after any write leaves the writes before it: replay each prefix
    // on a fresh copy.
    const std::string bytes = testing::read_file_bytes(original);
    for (std::size_t done = 0; done <= plan->steps.size(); ++done) {
      if (done > 0 && plan->steps[done - 1].kind == FileStep::Kind::sync && done != plan->steps.size()) {
        continue;
      }
      const std::string what = std::string(c.name) + ", after " + std::to_string(done) + " steps";
      const std::string state = dir_.file("state.mp4");
      testing::write_file_bytes(state, bytes);
      ASSERT_TRUE(apply_file_steps(state, std::vector<FileStep>(plan->steps.begin(), plan->steps.begin() + done)))
          << what;
      auto summary = read_mp4_file(state);
      ASSERT_TRUE(summary) << what;
      EXPECT_TRUE(holds_picture(*summary)) << what;
      ASSERT_EQ(summary->tracks.size(), before->tracks.size()) << what;
      EXPECT_NEAR(summary->duration_seconds, before->duration_seconds, 0.1) << what;
      // The cut file FFmpeg left behind reads with errors, as it came.
      if (done == 0 && cut_first) continue;
      if (have_ffprobe()) {
        EXPECT_EQ(packets(state), original_packets) << what;
      }
      expect_decodes(state, before->duration_seconds, what);
      if (done == plan->steps.size()) {
        EXPECT_TRUE(summary->complete) << what;
        EXPECT_FALSE(summary->fragmented) << what;
        EXPECT_FALSE(summary->index_at_front) << what;
      }
    }

    // And the whole finish at once.
    ASSERT_TRUE(finish_in_place(original));
    auto after = read_mp4_file(original);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->complete);
    EXPECT_FALSE(after->fragmented);
    if (have_ffprobe()) {
      EXPECT_EQ(packets(original), original_packets);
      const std::string facts = ffprobe_facts(original);
      EXPECT_NE(facts.find("codec_type=video"), std::string::npos) << facts;
      EXPECT_EQ(facts.find("nb_frames=N/A"), std::string::npos) << facts;
      EXPECT_EQ(c.sound_tracks > 0, facts.find("codec_type=audio") != std::string::npos) << facts;
    }
  }
}

// Past 4 GiB: a sparse free box of 4.5 GiB before the first fragment puts
// every chunk beyond 32-bit offsets (co64) and makes the commit's span need
// a 64-bit size. The steps are applied one by one to the file itself.
TEST_F(InPlaceFinishTest, FileOverFourGibibytes) {
  const std::string small = make({"one sound track", 1, false, false, Cut::none});
  const std::string bytes = testing::read_file_bytes(small);
  const std::size_t moof = bytes.find("moof") - 4;
  const std::uint64_t gap = 4ull * 1024 * 1024 * 1024 + 512 * 1024 * 1024;
  const std::string big = dir_.file("big.mp4");
  {
    std::ofstream out(std::filesystem::path(big), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(moof));
    std::string header = std::string("\0\0\0\1free", 8);
    for (int shift = 56; shift >= 0; shift -= 8) header.push_back(static_cast<char>(gap >> shift));
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    out.seekp(static_cast<std::streamoff>(moof + gap));
    out.write(bytes.data() + moof, static_cast<std::streamsize>(bytes.size() - moof));
    ASSERT_TRUE(out.good());
  }
  auto before = read_mp4_file(big);
  ASSERT_TRUE(before && holds_picture(*before));
  const std::string original_packets = have_ffprobe() ? packets(small) : "";
  auto plan = plan_in_place_finish(big);
  ASSERT_TRUE(plan) << plan.error().full_text();
  bool wide_commit = false;
  for (const FileStep& step : plan->steps) {
    wide_commit = wide_commit || (step.kind == FileStep::Kind::write && step.bytes.size() == 16 &&
                                  step.bytes.compare(0, 8, std::string("\0\0\0\1free", 8)) == 0);
  }
  EXPECT_TRUE(wide_commit);
  for (std::size_t done = 0; done < plan->steps.size(); ++done) {
    const std::string what = "after " + std::to_string(done + 1) + " steps";
    ASSERT_TRUE(apply_file_steps(big, {plan->steps[done]})) << what;
    if (plan->steps[done].kind == FileStep::Kind::sync) continue;
    auto summary = read_mp4_file(big);
    ASSERT_TRUE(summary && holds_picture(*summary)) << what;
    EXPECT_NEAR(summary->duration_seconds, before->duration_seconds, 0.1) << what;
    if (have_ffprobe()) {
      EXPECT_EQ(packets(big), original_packets) << what;
    }
  }
  auto after = read_mp4_file(big);
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->complete);
  EXPECT_FALSE(after->fragmented);
  // The new index is at the end, with 64-bit chunk offsets.
  auto file = platform::ReadOnlyFile::open(big);
  ASSERT_TRUE(file);
  const std::uint64_t size = file->length().value_or(0);
  auto tail = file->read_at(size - std::min<std::uint64_t>(size, 65536), 65536);
  ASSERT_TRUE(tail);
  EXPECT_NE(tail->find("co64"), std::string::npos);
  EXPECT_EQ(tail->find("stco"), std::string::npos);
  expect_decodes(big, before->duration_seconds, "finished");
}

std::string finish_be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

bool run_ok(const std::vector<std::string>& command) {
  auto done = run(command.front(), std::vector<std::string>(command.begin() + 1, command.end()));
  return done && done->exit_code == 0;
}

// A drive too full for the new index (a small tmpfs of its own, root
// only): the finish fails and leaves the file as it was, byte for byte,
// with nothing of the index after it.
TEST_F(InPlaceFinishTest, ADriveTooFullForTheIndexLeavesTheFileAsItWas) {
  if (platform::is_windows) GTEST_SKIP() << "Linux mounts";
  // Long enough for an index of more than one page.
  const std::string made = make({"one sound track", 1, false, false, Cut::none, 15});
  std::string bytes = testing::read_file_bytes(made);
  // A free box at the end fills the file's last page, so the index needs a
  // new one.
  std::size_t pad = (4096 - bytes.size() % 4096) % 4096;
  if (pad < 8) pad += 4096;
  bytes += finish_be32(static_cast<std::uint32_t>(pad)) + "free" + std::string(pad - 8, '\0');
  const std::string mount = dir_.file("full");
  std::filesystem::create_directories(mount);
  const std::string size = std::to_string(bytes.size() / 1024 + 64) + "k";
  RAVELO_REQUIRE_ENVIRONMENT(run_ok({"mount", "-t", "tmpfs", "-o", "size=" + size, "tmpfs", mount}),
                             "root, to mount a tmpfs");
  struct Unmount {
    std::string path;
    ~Unmount() { (void)run_ok({"umount", "-l", path}); }
  } unmount{mount};
  const std::string path = platform::join_path(mount, "ravelo-1.mp4");
  testing::write_file_bytes(path, bytes);
  // Fill what is left but one page: the index's first page is written, the
  // rest does not fit.
  const std::filesystem::path filler(platform::join_path(mount, "filler"));
  {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(4096, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
  }
  std::filesystem::resize_file(filler, (std::filesystem::file_size(filler) / 4096 - 1) * 4096);
  auto plan = plan_in_place_finish(path);
  ASSERT_TRUE(plan) << plan.error().full_text();
  const auto appended = std::ranges::find_if(plan->steps, [](const FileStep& s) { return s.bytes.size() > 16; });
  ASSERT_NE(appended, plan->steps.end());
  ASSERT_GT(appended->bytes.size(), 4096u);
  auto finished = finish_in_place(path);
  ASSERT_FALSE(finished);
  EXPECT_NE(finished.error().full_text().find("Datei kann nicht geschrieben werden"), std::string::npos)
      << finished.error().full_text();
  EXPECT_EQ(testing::read_file_bytes(path), bytes);
}

}  // namespace
}  // namespace ravelo

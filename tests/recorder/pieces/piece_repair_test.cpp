// Pieces of a paused recording that a full disk cut inside a fragment, as
// the real FFmpeg writes them (on Windows the ffmpeg.exe beside the tests).
#include "recorder/pieces/piece_repair.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/process.h"
#include "platform/system.h"
#include "real_ffmpeg.h"
#include "recorder/mp4/mp4_file.h"
#include "recorder/pieces/paused_recording.h"
#include "recorder/sound/sound_arguments.h"
#include "test_support.h"

namespace ravelo {
namespace {

// Whether FFmpeg opens the file and decodes it to its end.
bool ffmpeg_reads(const std::string& path) {
  // The null muxer throws the decoded frames away, so the whole file is decoded without writing
  // anything.
  const std::vector<std::string> arguments = {"-hide_banner", "-v", "error", "-i", path, "-f", "null", "-"};
  auto run = platform::run_to_completion(testing::real_ffmpeg(), arguments);
  // A zero exit code alone is not enough; the error text is searched too, so a file whose header
  // FFmpeg complained about counts as unreadable.
  return run && run->exit_code == 0 && run->err.find("error reading header") == std::string::npos;
}

// Makes pieces with FFmpeg, damages them at a chosen fragment and wraps them as a RecordingPieces,
// so repair and join can be tested without a screen, a sound server or a running session.
class PieceRepair : public ::testing::Test {
 protected:
  // A piece as a recording writes it: fragments of a second, a picture
  // and a tone; `seconds` long.
  std::string make_piece(const std::string& name, int seconds) {
    const std::string path = dir_.file(name);
    // A keyframe every 30 frames at 30 fps and a fragment duration of 1000000 microseconds both
    // give one second, so the moof with index n starts at about second n.
    const std::vector<std::string> arguments = {
        "-hide_banner", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=30",
        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", std::to_string(seconds),
        "-c:v", "libx264", "-preset", "ultrafast", "-g", "30", "-pix_fmt", "yuv420p", "-c:a", "aac",
        "-movflags", "+frag_keyframe+delay_moov+default_base_moof", "-frag_duration", "1000000", path};
    auto run = platform::run_to_completion(testing::real_ffmpeg(), arguments);
    EXPECT_TRUE(run && run->exit_code == 0) << (run ? run->err : run.error().full_text());
    return path;
  }

  // Cuts the file 100 bytes into its `nth` moof, as a full disk does.
  std::uint64_t cut_inside_moof(const std::string& path, int nth) {
    // The index counts from 0. Cutting in moof 2 of a 4 s piece leaves fragments 0 and 1, about 2
    // s; cutting in moof 0 leaves no whole fragment.
    const std::string bytes = testing::read_file_bytes(path);
    const auto moof = testing::top_level_box(bytes, "moof", nth);
    EXPECT_TRUE(moof) << path;
    // The moof's 8-byte header survives the cut, but the size in it now runs past the end of the
    // file.
    testing::write_file_bytes(path, bytes.substr(0, static_cast<std::size_t>(moof.value_or(0) + 100)));
    // The offset where the cut moof starts is also where the last whole fragment ends, the length
    // a repaired file must have.
    return moof.value_or(0);
  }

  // The first path serves as the recording's own output path, so the join is expected there. The
  // paths must be in playing order and not empty.
  RecordingPieces pieces_of_files(const std::string& program, const std::vector<std::string>& paths) {
    std::vector<std::string> arguments = sound_output_arguments();
    arguments.push_back(paths.front());
    RecordingPieces pieces{.first = {program, arguments, paths.front()},
                           .output_dir = dir_.path().string(),
                           .limits = {},
                           .finished = {},
                           .started = static_cast<int>(paths.size())};
    // Lengths are read from the files as they are now, so any cutting must be done before this
    // call. A file that cannot be read counts as 0 s.
    for (const std::string& path : paths) {
      const auto file = read_mp4_file(path);
      const double seconds = file ? file->duration_seconds : 0;
      pieces.finished.push_back(
          {.path = path, .recorded_seconds = seconds, .shown_seconds = seconds, .killed = false, .end_seconds = {}});
    }
    return pieces;
  }

  testing::TempDir dir_;
};

// Three cases of playable_piece: a piece with whole fragments before the cut, an undamaged one,
// and one with nothing to keep.
TEST_F(PieceRepair, APieceCutInsideAMoofIsCutBackToItsLastWholeFragment) {
  const std::string piece = make_piece("cut.mp4", 4);
  const std::uint64_t moof = cut_inside_moof(piece, 2);
  // Makes sure the damage is real; otherwise the checks after the repair would prove nothing.
  ASSERT_FALSE(ffmpeg_reads(piece)) << "a moof cut inside no longer opens";

  // Works on the file itself: the length checked next is that of the same path, not of a copy.
  const auto mended = playable_piece(piece);
  ASSERT_TRUE(mended);
  EXPECT_TRUE(mended->complete);
  EXPECT_EQ(platform::file_length(piece).value_or(0), moof) << "up to the mdat before the cut moof";
  EXPECT_NEAR(mended->duration_seconds, 2.0, 0.1);
  EXPECT_TRUE(ffmpeg_reads(piece));
  if (!platform::is_windows) {
    const auto facts = testing::probe_media(piece);
    EXPECT_NE(std::find(facts.begin(), facts.end(), "codec_type=video"), facts.end())
        << (facts.empty() ? "" : facts.front());
  }

  // A whole piece stays as it is; one cut in its first moof has nothing to keep.
  const std::string whole = make_piece("whole.mp4", 2);
  // Measured before the call, so that any rewriting that changes the length is noticed.
  const std::uint64_t whole_length = platform::file_length(whole).value_or(0);
  EXPECT_TRUE(playable_piece(whole));
  EXPECT_EQ(platform::file_length(whole).value_or(0), whole_length);
  const std::string hopeless = make_piece("hopeless.mp4", 2);
  cut_inside_moof(hopeless, 0);
  EXPECT_FALSE(playable_piece(hopeless));
}

// The join fails (a program that is no FFmpeg): what the status names as
// playing by itself does play, and a piece that does not open is lost.
TEST_F(PieceRepair, AFailedJoinNamesOnlyPiecesThatOpenAsPlaying) {
  // One piece of each kind: the first whole, the second cut back from 4 s to 2 s, the third cut in
  // its first moof and so lost.
  const std::string first = make_piece("ravelo-1.mp4", 3);
  const std::string second = make_piece("ravelo-1-2.mp4", 4);
  const std::string third = make_piece("ravelo-1-3.mp4", 2);
  cut_inside_moof(second, 2);
  cut_inside_moof(third, 0);
  testing::EnvGuard exit_code("FAKE_FFMPEG_EXIT", std::string("1"));
  const RecordingOutcome outcome =
      end_paused_recording(pieces_of_files(testing::fake_ffmpeg_path(), {first, second, third}), std::nullopt,
                           RecordingEnd::stopped, std::nullopt);
  EXPECT_NE(outcome.status.find("Aufnahme in Stücken gespeichert (jedes spielt für sich)"), std::string::npos)
      << outcome.status;
  // The pieces are named in recording order, and the closing full stop right after the second
  // shows that the third is not among them.
  EXPECT_NE(outcome.status.find("Die Stücke: " + first + ", " + second + "."), std::string::npos) << outcome.status;
  EXPECT_NE(outcome.status.find("Dieses Stück lässt sich nicht öffnen und fehlt: " + third + "."),
            std::string::npos)
      << outcome.status;
  EXPECT_EQ(outcome.saved_file, first);
  EXPECT_TRUE(ffmpeg_reads(first));
  // The second piece was cut inside a moof above, so it opens only because it was mended on disk,
  // even though the join failed.
  EXPECT_TRUE(ffmpeg_reads(second));
}

// The same three kinds of piece, but with a working FFmpeg, so the join succeeds with what can be
// kept.
TEST_F(PieceRepair, TheJoinTakesTheCutBackPieceAndNamesTheLostOne) {
  const std::string first = make_piece("ravelo-2.mp4", 3);
  const std::string second = make_piece("ravelo-2-2.mp4", 4);
  const std::string third = make_piece("ravelo-2-3.mp4", 2);
  cut_inside_moof(second, 2);
  cut_inside_moof(third, 0);
  RecordingPieces pieces = pieces_of_files(testing::real_ffmpeg(), {first, second, third});
  const RecordingOutcome outcome = end_paused_recording(std::move(pieces), std::nullopt, RecordingEnd::stopped,
                                                        std::nullopt);
  // Compared as a whole: the join worked, yet the lost third piece makes the recording incomplete.
  EXPECT_EQ(outcome.status, "Aufnahme unvollständig gespeichert: " + first +
                                ". Dieses Stück lässt sich nicht öffnen und fehlt: " + third + ".");
  EXPECT_EQ(outcome.saved_file, first);
  // The first piece's path now holds the joined file, so its length covers both kept pieces.
  const auto joined = read_mp4_file(first);
  ASSERT_TRUE(joined);
  EXPECT_TRUE(joined->complete);
  EXPECT_NEAR(joined->duration_seconds, 5.0, 0.3) << "3 s and the 2 s kept of the second";
  EXPECT_TRUE(ffmpeg_reads(first));
  EXPECT_TRUE(platform::path_exists(third)) << "a lost piece stays for a closer look";
  // The second piece's pictures are in the joined file, so its own file is removed, unlike the
  // lost one.
  EXPECT_FALSE(platform::path_exists(second));
}

}  // namespace
}  // namespace ravelo

/*
 * Pins the functions behind a recording made of several pieces: how the pieces are named, how they
 * are listed for FFmpeg's concat demuxer, which arguments cut and join them, and how their lengths
 * are counted. Paths are made-up strings and times are fixed values, so the results do not depend
 * on a disk or on the machine's speed. Several tests are tables, where a local Case holds the
 * input with the expected answer and one loop runs through the rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder/pieces/concat_list.h"
#include "recorder/finishing/stream_copy_arguments.h"
#include "recorder/pieces/paused_recording.h"
#include "recorder/pieces/piece_names.h"
#include "recorder/pieces/recording_time.h"

namespace ravelo {
namespace {

using namespace std::chrono_literals;

TEST(PieceNames, StayBesideTheRecordingAndAreNoRecordingName) {
  struct Case {
    std::string recording;
    int number;
    std::string piece;
  };
  // The number goes in front of a final ".mp4". A name with another ending is kept whole and gets
  // the piece's ending after it, as in the last row.
  const std::vector<Case> cases = {
      {"/v/ravelo-1700000000.mp4", 2, "/v/ravelo-1700000000.part2.mp4"},
      {"/v/ravelo-1700000000.mp4", 12, "/v/ravelo-1700000000.part12.mp4"},
      {"C:\\Videos\\ravelo-5.mp4", 3, "C:\\Videos\\ravelo-5.part3.mp4"},
      {"ravelo-5.mkv", 2, "ravelo-5.mkv.part2.mp4"},
  };
  for (const Case& c : cases) EXPECT_EQ(piece_path(c.recording, c.number), c.piece) << c.recording;
  // The cut copy keeps its part number and adds ".cut", so it can lie beside the piece it was made
  // from.
  EXPECT_EQ(trimmed_piece_path("/v/ravelo-1.part2.mp4"), "/v/ravelo-1.part2.cut.mp4");
  EXPECT_EQ(join_list_path("/v/ravelo-1.mp4"), "/v/ravelo-1.pieces.txt");
}

TEST(PieceNames, TheNextPieceRunsTheSameCommandIntoItsOwnFile) {
  RecordingPieces pieces;
  pieces.first = {"ffmpeg", {"-i", ":0", "-f", "mp4", "/v/ravelo-9.mp4"}, "/v/ravelo-9.mp4"};
  // The count includes the first piece, so after 1 started piece the next is part2, and after 4 it
  // is part5. The file name stands twice in a command, as last argument and as output path, and
  // both must change together.
  for (int started : {1, 2, 4}) {
    pieces.started = started;
    const std::string next = "/v/ravelo-9.part" + std::to_string(started + 1) + ".mp4";
    EXPECT_EQ(next_piece_command(pieces),
              (CaptureCommand{"ffmpeg", {"-i", ":0", "-f", "mp4", next}, next}));
  }
}

TEST(ConcatList, QuotesEachPathAsOneToken) {
  // Nothing can be escaped inside single quotes, so a quote in the path closes the token, is
  // written as \' and opens it again: it's becomes 'it'\''s'. Backslashes, spaces and # need no
  // treatment there.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/v/a.mp4", "'/v/a.mp4'"},
      {"/v/it's.mp4", "'/v/it'\\''s.mp4'"},
      {"C:\\Users\\O'Neil\\a b.mp4", "'C:\\Users\\O'\\''Neil\\a b.mp4'"},
      {"''", "''\\'''\\'''"},
      {"/v/Ä #1.mp4", "'/v/Ä #1.mp4'"},
  };
  for (const auto& [path, quoted] : cases) EXPECT_EQ(concat_quoted(path), quoted) << path;
}

TEST(ConcatList, ListsThePiecesInOrderAndRefusesLineBreaks) {
  auto text = concat_list_text({"/v/a.mp4", "/v/b.mp4"});
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "ffconcat version 1.0\nfile '/v/a.mp4'\nfile '/v/b.mp4'\n");
  // The list has one directive per line, so a line break would split a path in two. One such path
  // refuses the whole list, even beside a good one.
  EXPECT_FALSE(concat_list_text({"/v/a.mp4", "/v/b\n.mp4"}));
  EXPECT_FALSE(concat_list_text({"/v/b\r.mp4"}));
}

TEST(JoinArguments, CopyTheListedPiecesIntoAnOrdinaryMp4) {
  // FFmpeg's concat demuxer refuses absolute paths unless "-safe 0" is given. The format is named
  // because "/v/t" has no ending to derive it from.
  EXPECT_EQ(join_arguments("/v/l.txt", "/v/t"),
            (std::vector<std::string>{"-hide_banner", "-nostdin", "-y", "-f", "concat", "-safe", "0", "-i",
                                      "/v/l.txt", "-map", "0", "-c", "copy", "-movflags", "+faststart",
                                      "-nostats", "-progress", "pipe:2", "-f", "mp4", "/v/t"}));
  // The length is written with three decimals, so 3.4130833 becomes "3.413".
  const auto cut = piece_cut_arguments("/v/p.mp4", 3.4130833, "/v/c.mp4");
  const auto t = std::find(cut.begin(), cut.end(), "-t");
  ASSERT_NE(t, cut.end());
  EXPECT_EQ(*(t + 1), "3.413");
  EXPECT_EQ(cut.back(), "/v/c.mp4");
  EXPECT_NE(std::find(cut.begin(), cut.end(), "copy"), cut.end());
}

TEST(RecordingTime, CountsThePiecesAndTheRunningOneButNoPause) {
  const platform::MonoTime now{};
  const std::vector<double> two = {1.5, 2.25};
  struct Case {
    std::vector<double> finished;
    std::optional<platform::MonoTime> running_since;
    double seconds;
  };
  // The finished pieces sum to 1.5 + 2.25 = 3.75, and a piece running for half a second makes
  // 4.25. With a start one second ahead, a plain subtraction would give 2.75.
  const std::vector<Case> cases = {
      {{}, std::nullopt, 0},
      {{}, now - 3s, 3},
      {two, std::nullopt, 3.75},  // paused
      {two, now - 500ms, 4.25},
      {two, now + 1s, 3.75},  // a start after now counts as none
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(elapsed_recording_seconds(c.finished, c.running_since, now), c.seconds);
  }
}

TEST(RecordingTime, APieceCountsFromFfmpegsFirstFrame) {
  const platform::MonoTime started{std::chrono::seconds(100)};
  struct Case {
    std::optional<platform::MonoTime> first_statistics;
    std::optional<platform::MonoTime> since;
  };
  // Second row: 102.1 s less 0.5 s is 101.6 s. Third row: 100.3 s less 0.5 s would be 99.8 s, so
  // the start at 100 s is taken instead.
  const std::vector<Case> cases = {
      {std::nullopt, std::nullopt},             // FFmpeg still opens its inputs
      {started + 2100ms, started + 1600ms},     // half a second before its first statistics
      {started + 300ms, started},               // never before the start
  };
  for (const Case& c : cases) EXPECT_EQ(counting_since(started, c.first_statistics), c.since);
}

TEST(RecordingTime, APieceKeepsItsPictureUpToTheAskedPause) {
  const auto summary = [](std::vector<Mp4Track> tracks) {
    Mp4Summary s;
    s.tracks = std::move(tracks);
    return s;
  };
  struct Case {
    Mp4Summary piece;
    double overrun;
    double ran;
    double kept;
  };
  // The picture's length less the overrun, then held between zero and the time the piece ran: 3.3
  // - 1.0 = 2.3, while 0.5 - 1.0 gives 0. The overrun comes off before the upper bound applies, so
  // the huge length yields 4.0 and not 3.0.
  const std::vector<Case> cases = {
      {summary({{"vide", 3.3}, {"soun", 2.63}}), 1.0, 4.2, 2.3},  // the sound reaches the asked moment
      {summary({{"soun", 2.0}, {"vide", 2.5}}), 0.0, 4.0, 2.5},   // ended by itself before
      {summary({{"vide", 2.5}}), -0.2, 4.0, 2.5},                 // a clock step back counts as none
      {summary({{"vide", 0.5}}), 1.0, 4.0, 0.0},
      {summary({{"soun", 3.0}}), 1.0, 4.0, 0.0},  // no picture, nothing kept
      // An index stating nearly 2^64 ticks: no more than the piece ran.
      {summary({{"vide", 1.8e19}}), 1.0, 4.0, 4.0},
      {summary({{"vide", 3.0}}), 1.0, -1.0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(kept_piece_seconds(c.piece, c.overrun, c.ran), c.kept, 1e-9) << c.piece.tracks.front().duration_seconds;
  }
}

TEST(RecordingTime, PiecesAreCutToTheirShorterTrack) {
  const auto summary = [](std::vector<Mp4Track> tracks) {
    Mp4Summary s;
    s.tracks = std::move(tracks);
    return s;
  };
  // The shorter track decides, whichever kind it is and wherever it stands in the list. With fewer
  // than two tracks there is nothing to compare, hence no cut.
  EXPECT_EQ(piece_cut_seconds(summary({{"vide", 4.1}, {"soun", 3.413}})), 3.413);
  EXPECT_EQ(piece_cut_seconds(summary({{"soun", 2.0}, {"vide", 2.5}})), 2.0);
  EXPECT_EQ(piece_cut_seconds(summary({{"vide", 4.0}, {"soun", 4.2}})), 4.0);
  EXPECT_EQ(piece_cut_seconds(summary({{"vide", 4.0}})), std::nullopt);
  EXPECT_EQ(piece_cut_seconds(summary({})), std::nullopt);
}

TEST(RecordingTime, JoinedLengthMatchesItsPieces) {
  struct Case {
    double joined;
    std::vector<double> pieces;
    bool matches;
  };
  // Three pieces have two joints, so 6.29 and 6.31 enclose the upper bound and 5.69 tests the
  // lower one. A single piece has no joint and gets the fixed 0.2 alone, which 3.21 exceeds.
  const std::vector<Case> cases = {
      {6.0, {2.0, 2.0, 2.0}, true},
      {6.29, {2.0, 2.0, 2.0}, true},   // 0.2 and a frame's worth per joint
      {6.31, {2.0, 2.0, 2.0}, false},
      {5.69, {2.0, 2.0, 2.0}, false},
      {3.0, {3.0}, true},
      {3.21, {3.0}, false},
      {4.0, {2.0, 2.0, 2.0}, false},  // a piece missing
  };
  for (const Case& c : cases) EXPECT_EQ(joined_length_matches(c.joined, c.pieces), c.matches) << c.joined;
}

}  // namespace
}  // namespace ravelo

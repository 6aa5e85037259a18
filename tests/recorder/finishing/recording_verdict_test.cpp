/*
 * Checks how the facts about a stopped recording become the German status line and the path of the
 * kept file. stopped_after builds the facts of a clean stop, paused adds the pieces and the
 * window's count, and the table rows change what their case is about before judge_recording sees
 * them. Two further tests cover the percentage taken from FFmpeg's progress output and the name of
 * the temporary file. Statuses are compared as whole strings, so a reworded sentence or another
 * number format breaks the rows that quote it.
 */
#include "recorder/finishing/recording_verdict.h"

#include <gtest/gtest.h>

#include "recorder/finishing/finishing_copy.h"

namespace ravelo {
namespace {

// The file lasts as long as its longest track: 10.0 s of picture and 9.6 s of sound give 10.0 s.
// With no tracks the duration keeps the value Mp4Summary starts with.
Mp4Summary file_with(std::vector<Mp4Track> tracks, bool complete = true) {
  Mp4Summary s;
  s.complete = complete;
  s.tracks = std::move(tracks);
  for (const auto& t : s.tracks) s.duration_seconds = std::max(s.duration_seconds, t.duration_seconds);
  return s;
}

// The sound ends 0.4 s before the picture, and the "whole recording" row still expects a plain
// "gespeichert" for it.
const Mp4Summary whole = file_with({{"vide", 10.0}, {"soun", 9.6}});

// Facts of a stop without trouble: the file exists and FFmpeg exited with 0. Passing std::nullopt
// as `file` means that the file is there but could not be read as an MP4, which differs from
// file_exists being false.
RecordingFacts stopped_after(double seconds, std::optional<Mp4Summary> file = whole) {
  RecordingFacts f;
  f.path = "/v/ravelo-1.mp4";
  f.recorded_seconds = seconds;
  f.file_exists = true;
  f.file = std::move(file);
  f.exit_code = 0;
  return f;
}

// A paused recording of `pieces`, `recorded` by FFmpeg's clock, into a
// joined file of 35.4 s, `counted` by the window.
RecordingFacts paused(std::size_t pieces, double recorded, double counted) {
  // The two clocks disagree on purpose: FFmpeg's says 38.0 s in the 16-piece rows while the file
  // has 35.4 s, and two of those rows still count as saved. What decides is the counted time, with
  // 0.15 s allowed for each piece. For 16 pieces that is 2.4 s, so 37.7 - 35.4 = 2.3 s passes and
  // 41.0 - 35.4 = 5.6 s does not. For 2 pieces it is 0.3 s, so 0.4 s is already reported.
  RecordingFacts f = stopped_after(recorded, file_with({{"vide", 35.4}, {"soun", 35.3}}));
  f.pieces = pieces;
  f.counted_seconds = counted;
  return f;
}

// The progress text ends in a carriage return, not a newline. The expected statuses quote only
// what follows it, so both characters have to end a log line.
constexpr const char* disk_full_log =
    "frame=  100 fps=30 size=1kB\r[mp4 @ 0x5] Error writing trailer: No space left on device\n";

TEST(JudgeRecording, SavedOnlyForAWholePlayableFile) {
  struct Case {
    const char* why;
    RecordingFacts facts;
    std::string status;
    bool kept;
  };
  // Takes the facts by value, so a row changes its own copy, and returns them so that the change
  // fits inside the table's initializer.
  auto with = [](RecordingFacts f, auto change) {
    change(f);
    return f;
  };
  // Without a readable picture nothing is kept and the status starts with "fehlgeschlagen"; with
  // one, the file stays and the trouble follows as a reason. An unpaused recording may be somewhat
  // shorter than the clock: 11.4 s against 10.0 s passes, 20 s against 10.0 s is reported. The
  // hint about a recording that was too short appears at 0.3 s and 0.4 s, but not at 3 s. Seconds
  // are printed with a decimal comma.
  const Case cases[] = {
      {"whole recording", stopped_after(10.5), "Aufnahme gespeichert: /v/ravelo-1.mp4", true},
      {"start latency is allowed", stopped_after(11.4), "Aufnahme gespeichert: /v/ravelo-1.mp4", true},
      {"file gone", with(stopped_after(10), [](auto& f) { f.file_exists = false; f.file.reset(); }),
       "Aufnahme fehlgeschlagen: Die Datei /v/ravelo-1.mp4 ist nicht mehr vorhanden – wurde der "
       "Zielordner umbenannt oder gelöscht?",
       false},
      {"not an MP4, sub-second", stopped_after(0.3, std::nullopt),
       "Aufnahme fehlgeschlagen: Es wurde kein Bild aufgenommen. Die Aufnahme war zu kurz (unter "
       "einer Sekunde).",
       false},
      {"an MP4 without any frame", stopped_after(0.4, file_with({})),
       "Aufnahme fehlgeschlagen: Es wurde kein Bild aufgenommen. Die Aufnahme war zu kurz (unter "
       "einer Sekunde).",
       false},
      {"sound only", stopped_after(3, file_with({{"soun", 3}})),
       "Aufnahme fehlgeschlagen: Es wurde kein Bild aufgenommen.", false},
      {"no picture, full disk",
       with(stopped_after(3, file_with({})), [](auto& f) { f.ffmpeg_log = disk_full_log; }),
       "Aufnahme fehlgeschlagen: Es wurde kein Bild aufgenommen. Der Datenträger ist voll: die "
       "Aufnahme konnte nicht vollständig gespeichert werden. (FFmpeg: [mp4 @ 0x5] Error writing "
       "trailer: No space left on device)",
       false},
      {"full disk, FFmpeg exited 0", with(stopped_after(10.5), [](auto& f) { f.ffmpeg_log = disk_full_log; }),
       "Aufnahme unvollständig gespeichert: /v/ravelo-1.mp4. Der Datenträger ist voll: die Aufnahme "
       "konnte nicht vollständig gespeichert werden. (FFmpeg: [mp4 @ 0x5] Error writing trailer: No "
       "space left on device)",
       true},
      {"much shorter than recorded", stopped_after(20),
       "Aufnahme unvollständig gespeichert: /v/ravelo-1.mp4. Gespeichert sind nur 10,0 s von 20,0 s.",
       true},
      {"no sound track", stopped_after(10, file_with({{"vide", 10}})),
       "Aufnahme unvollständig gespeichert: /v/ravelo-1.mp4. Die Datei enthält keinen Ton.", true},
      {"no sound track, none expected",
       with(stopped_after(10, file_with({{"vide", 10}})), [](auto& f) { f.sound_expected = false; }),
       "Aufnahme gespeichert: /v/ravelo-1.mp4", true},
      {"FFmpeg killed after the stop", with(stopped_after(10), [](auto& f) { f.killed = true; f.exit_code.reset(); }),
       "Aufnahme unvollständig gespeichert: /v/ravelo-1.mp4. FFmpeg hat sich nach dem Stopp nicht "
       "rechtzeitig beendet und wurde abgebrochen; das letzte Stück fehlt.",
       true},
      {"FFmpeg ended by itself",
       with(stopped_after(10), [](auto& f) {
         // An end by itself makes the log the source of the reason: the display name ":0" in the
         // German sentence comes from this FFmpeg line, which is also quoted in brackets.
         f.end = RecordingEnd::by_itself;
         f.exit_code = 1;
         f.ffmpeg_log = "[x11grab @ 0x1] Cannot open display :0, error 1.\n";
       }),
       "Aufnahme unvollständig gespeichert: /v/ravelo-1.mp4. FFmpeg hat die Aufnahme vorzeitig "
       "beendet: Der Bildschirm „:0“ lässt sich nicht öffnen: die Anzeige ist nicht erreichbar. "
       "(FFmpeg: [x11grab @ 0x1] Cannot open display :0, error 1.)",
       true},
      {"FFmpeg killed from outside",
       with(stopped_after(10), [](auto& f) {
         f.end = RecordingEnd::by_itself;
         f.exit_code = 137;
         // An ordinary line about the encoder explains nothing, so the status quotes no FFmpeg
         // text and falls back to the exit code.
         f.ffmpeg_log = "    encoder         : Lavc59.37.100 aac\n";
       }),
       "Aufnahme unvollständig gespeichert: /v/ravelo-1.mp4. FFmpeg hat die Aufnahme vorzeitig "
       "beendet: FFmpeg wurde unerwartet beendet (abgebrochen oder abgestürzt, Code 137).",
       true},
      {"stopped for a full drive",
       with(stopped_after(10), [](auto& f) {
         f.end = RecordingEnd::low_disk;
         // Shown as "99 MB", so a megabyte counts as 1024 * 1024 bytes here.
         f.free_bytes = 99ull * 1024 * 1024;
         // With another reason present, the failed finishing is added as a further sentence under
         // "unvollständig". As the only trouble, in the next row, it gets its own opening,
         // "gespeichert, aber nicht abgeschlossen", since no part of the recording is missing.
         f.finishing_failure = "zu wenig freier Speicherplatz";
       }),
       "Aufnahme unvollständig gespeichert: /v/ravelo-1.mp4. Die Aufnahme wurde angehalten, weil auf "
       "dem Laufwerk nur noch 99 MB frei sind. Sie bleibt in Stücken gespeichert (abspielbar), weil "
       "das Abschließen fehlschlug: zu wenig freier Speicherplatz.",
       true},
      {"finishing failed alone",
       with(stopped_after(10), [](auto& f) { f.finishing_failure = "FFmpeg kam beim Abschließen nicht voran"; }),
       "Aufnahme gespeichert, aber nicht abgeschlossen: /v/ravelo-1.mp4. Sie bleibt in Stücken "
       "gespeichert (abspielbar), weil das Abschließen fehlschlug: FFmpeg kam beim Abschließen nicht "
       "voran.",
       true},
      {"a piece of a paused recording does not open",
       with(stopped_after(10), [](auto& f) { f.lost_pieces = {"/v/ravelo-1-3.mp4"}; }),
       "Aufnahme unvollständig gespeichert: /v/ravelo-1.mp4. Dieses Stück lässt sich nicht öffnen "
       "und fehlt: /v/ravelo-1-3.mp4.",
       true},
      {"two pieces do not open",
       with(stopped_after(10), [](auto& f) { f.lost_pieces = {"/v/ravelo-1-2.mp4", "/v/ravelo-1-3.mp4"}; }),
       "Aufnahme unvollständig gespeichert: /v/ravelo-1.mp4. Diese Stücke lassen sich nicht öffnen "
       "und fehlen: /v/ravelo-1-2.mp4, /v/ravelo-1-3.mp4.",
       true},
      // Paused: the pieces against the time the window counted, 0.15 s each.
      {"paused, as long as counted", paused(16, 38.0, 35.4), "Aufnahme gespeichert: /v/ravelo-1.mp4", true},
      {"paused, within 0.15 s a piece", paused(16, 38.0, 37.7), "Aufnahme gespeichert: /v/ravelo-1.mp4",
       true},
      {"paused, 0.37 s lost at each resume", paused(16, 38.0, 41.0),
       "Aufnahme unvollständig gespeichert: /v/ravelo-1.mp4. Es fehlen 5,6 s: gespeichert sind 35,4 s "
       "der gezählten 41,0 s.",
       true},
      {"paused once, missing less than the allowance of an unpaused recording", paused(2, 36.0, 35.8),
       "Aufnahme unvollständig gespeichert: /v/ravelo-1.mp4. Es fehlen 0,4 s: gespeichert sind 35,4 s "
       "der gezählten 35,8 s.",
       true},
      {"ordinary warnings of a normal stop are no reason",
       with(stopped_after(10), [](auto& f) { f.ffmpeg_log = "[x11grab] Thread message queue blocking\nExiting normally\n"; }),
       "Aufnahme gespeichert: /v/ravelo-1.mp4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const RecordingOutcome outcome = judge_recording(c.facts);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.saved_file.has_value(), c.kept);
    // A failed recording has an empty saved_file, which never equals a path, so the paths are
    // compared only where one is expected.
    if (c.kept) {
      EXPECT_EQ(outcome.saved_file, c.facts.path);
    }
  }
}

TEST(FinishingPercent, FromTheLastProgressLine) {
  struct Case {
    const char* log;
    double duration;
    std::optional<int> percent;
  };
  // The log counts microseconds and the duration is in seconds: 2500000 of 10 s is 25. The last
  // line wins, so 1000000 followed by 4500000 gives 45. Results are held between 0 and 100, and
  // without a usable time or with a duration of 0 there is no percentage at all.
  const Case cases[] = {
      {"", 10, std::nullopt},
      {"frame=1\nout_time_us=N/A\n", 10, std::nullopt},
      {"out_time_us=2500000\nprogress=continue\n", 10, 25},
      {"out_time_us=1000000\nout_time_us=4500000\n", 10, 45},
      {"out_time_us=99000000\n", 10, 100},
      {"out_time_us=-5\n", 10, 0},
      {"out_time_us=5000000\n", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(finishing_percent(c.log, c.duration), c.percent) << c.log;
  }
}

TEST(FinishingTemporaryPath, BesideTheRecordingAndNeverARecordingName) {
  // The suffix goes after ".mp4", so the name no longer ends like a recording while staying in the
  // same folder.
  EXPECT_EQ(finishing_temporary_path("/v/ravelo-9.mp4", 42, 3), "/v/ravelo-9.mp4.saving-42-3");
  // Either number alone has to change the name, so that two finishes of one recording that differ
  // in just one of them do not write to the same file.
  EXPECT_NE(finishing_temporary_path("a.mp4", 1, 0), finishing_temporary_path("a.mp4", 2, 0));
  EXPECT_NE(finishing_temporary_path("a.mp4", 1, 0), finishing_temporary_path("a.mp4", 1, 1));
}

}  // namespace
}  // namespace ravelo

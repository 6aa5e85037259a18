/*
 * Checks how the error output of a failed FFmpeg run becomes a German sentence for the user and
 * the FFmpeg lines that back it up. Known causes are tested with stored logs of real runs, unknown
 * ones with short made-up texts. Underneath lies the splitting into lines, which has to cope with
 * the carriage returns FFmpeg uses to redraw its progress.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/fs.h"
#include "recorder/ffmpeg/ffmpeg_failure.h"
#include "test_support.h"

namespace ravelo {
namespace {

// Error output of real FFmpeg runs with Ravelo's command line.
std::string failure_fixture(const std::string& name) {
  return testing::fixture_text(platform::join_path("ffmpeg_failures", name));
}

TEST(FfmpegFailure, NamesTheCauseOfRealFailures) {
  struct Case {
    const char* file;
    const char* sentence_part;  // the cause, in the sentence
    const char* line_part;      // the FFmpeg line shown with it
  };
  // Parts are compared so that the text around them may vary. Where the sentence names a device,
  // display, encoder or input format, the part includes that name, which has to come out of the
  // log. A missing folder gives the same sentence on both platforms, but a read-only file system
  // and a denied permission are told apart.
  const Case cases[] = {
      // FFmpeg 5.1 on Linux
      {"pulse-missing-source.log", "Das Audiogerät „no_such_source“ wurde nicht gefunden",
       "no_such_source: Input/output error"},
      {"pulse-no-server.log", "Tondienst ist nicht erreichbar", "default: No such process"},
      {"x11-missing-display.log", "Der Bildschirm „:59“ lässt sich nicht öffnen",
       "Cannot open display :59"},
      {"readonly-folder.log", "Zielordner ist schreibgeschützt", "Read-only file system"},
      {"missing-folder.log", "Zielordner existiert nicht", "c.mp4: No such file or directory"},
      // The full disk shows only when the file is finished, after the statistics.
      {"disk-full.log", "Datenträger ist voll", "No space left on device"},
      {"encoder-missing.log", "fehlt der Encoder „nonexist“", "Unknown encoder 'nonexist'"},
      {"unknown-input-format.log", "fehlt die Aufnahmeart „dshow“",
       "Unknown input format: 'dshow'"},
      {"unknown-option.log", "zu alt", "Unrecognized option 'nonexistopt'"},
      // ffmpeg.exe 4.1 under wine
      {"dshow-missing-device.log", "Das Audiogerät „Kein Mikrofon“ wurde nicht gefunden",
       "Could not find audio only device with name [Kein Mikrofon]"},
      {"dshow-capture-fails.log", "Das Audiogerät „Monitor of NullSink“ lässt sich nicht öffnen",
       "Could not find output pin"},
      {"win-readonly-folder.log", "In den Zielordner darf nicht geschrieben werden",
       "a.mp4: Permission denied"},
      {"win-missing-folder.log", "Zielordner existiert nicht",
       "a.mp4: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const FfmpegFailure failure = explain_ffmpeg_failure(failure_fixture(c.file));
    EXPECT_NE(failure.sentence.find(c.sentence_part), std::string::npos) << failure.sentence;
    EXPECT_NE(failure.line.find(c.line_part), std::string::npos) << failure.line;
    // A recognised cause is backed by a single line, whereas the fallback in the next test may
    // join up to three.
    EXPECT_EQ(failure.line.find('\n'), std::string::npos) << "one line only: " << failure.line;
  }
}

TEST(FfmpegFailure, UnknownFailuresShowTheLastErrorLines) {
  struct Case {
    const char* why;
    const char* log;
    const char* line;
  };
  // Lines that look like errors are preferred, and the last three of them are kept: of a, b, c and
  // d the first is dropped. Only without such lines do the last ordinary ones count, and there the
  // frame= progress line is skipped.
  const Case cases[] = {
      {"error-like lines win over later statistics",
       "Input #0, x11grab\nSomething failed badly\n[aac @ 0x1] Qavg: 65536.000\n",
       "Something failed badly"},
      {"at most three, in order", "a error\nb error\nc error\nd error\n",
       "b error\nc error\nd error"},
      {"no error-like line: the last lines, progress left out",
       "first\nsecond\r\nframe=  10 fps=0.0 q=0.0 size=0kB\rthird\r", "first\nsecond\nthird"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const FfmpegFailure failure = explain_ffmpeg_failure(c.log);
    EXPECT_EQ(failure.sentence, "FFmpeg wurde unerwartet beendet.");
    EXPECT_EQ(failure.line, c.line);
  }
  // A log of nothing but line ends and blanks has no line worth showing, so the result is empty
  // and not a blank line.
  EXPECT_EQ(explain_ffmpeg_failure(" \r\n\r").line, "");
  EXPECT_EQ(explain_ffmpeg_failure("").sentence, "FFmpeg wurde ohne eine Meldung beendet.");
}

// Both lines are built like the "no_such_source: Input/output error" of a missing audio source.
// Only the text before the message tells them apart: a display number or the path of a file.
TEST(FfmpegFailure, InputErrorsOfADisplayOrTheFileAreNotAudioDevices) {
  // Without the more telling line before it, an input/output error of the
  // display or of the output file must not blame the audio device.
  for (const char* line : {":59: Input/output error", "/v/ravelo-1.mp4: Input/output error"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(explain_ffmpeg_failure(line).sentence.find("Audiogerät"), std::string::npos);
  }
}

// A carriage return followed by a line feed is one line end, so the b is not followed by an empty
// line. The lines are views, so the log text has to outlive them.
TEST(FfmpegLogLines, SplitsAtEveryKindOfLineEnd) {
  EXPECT_EQ(ffmpeg_log_lines("a\nb\r\nc\rd"),
            (std::vector<std::string_view>{"a", "b", "c", "d"}));
  // Lines that are empty or hold only blanks are dropped, and the rest are trimmed.
  EXPECT_EQ(ffmpeg_log_lines("\n  \r\r\n  x  \n"), (std::vector<std::string_view>{"x"}));
  // Progress updates that would overwrite each other in a terminal become lines of their own, and
  // the last line gets a line feed even if the log had none.
  EXPECT_EQ(ffmpeg_log_for_display("frame=1\rframe=2\r\nend"), "frame=1\nframe=2\nend\n");
}

}  // namespace
}  // namespace ravelo

/*
 * Checks how audio devices are found by running FFmpeg and reading what it prints. A helper writes
 * prepared bytes to files and points the fake FFmpeg at them through environment variables; these
 * last only as long as the helper, so it has to be alive during the listing call. Table cases
 * compare both the devices found and the arguments the fake received. Further tests cover large
 * output on both streams, the handling of the program name with its fallback entry, and a real
 * FFmpeg with a sound server.
 */
#include "recorder/sound/audio_devices.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/process.h"
#include "platform/system.h"
#include "recorder/sound/device_listing.h"
#include "test_support.h"

namespace ravelo {
namespace {

// Lists PulseAudio before the monitor and uses CRLF line ends, so a correct result needs both the
// sorting and the removal of carriage returns.
constexpr std::string_view dshow_listing =
    "[dshow @ 0000000000cb3240] DirectShow video devices (some may be both video and audio devices)\r\n"
    "[dshow @ 0000000000cb3240] Could not enumerate video devices (or none found).\r\n"
    "[dshow @ 0000000000cb3240] DirectShow audio devices\r\n"
    "[dshow @ 0000000000cb3240]  \"PulseAudio\"\r\n"
    "[dshow @ 0000000000cb3240]     Alternative name \"@device_cm_{33D9A762-90C8}\\wave_{1}\"\r\n"
    "[dshow @ 0000000000cb3240]  \"Monitor of NullSink\"\r\n"
    "[dshow @ 0000000000cb3240]     Alternative name \"@device_cm_{33D9A762-90C8}\\wave_{2}\"\r\n"
    "dummy: Immediate exit requested\r\n";

// The first word after the optional asterisk becomes the device's name, and the text in square
// brackets its label.
constexpr std::string_view pulse_listing =
    "Auto-detected sources for pulse:\n"
    "* test_sink.monitor [Monitor of NullSink] (none)\n"
    "  alsa_input.usb-mic [USB Mic] (none)\n";

// The fake FFmpeg printing given bytes; the variables go again with it.
class FakeListing {
 public:
  FakeListing(const std::string& out, const std::string& err, const char* exit_code = "0")
      : out_file_(write(dir_.file("stdout"), out)),
        err_file_(write(dir_.file("stderr"), err)),
        out_("FAKE_FFMPEG_STDOUT_FILE", out_file_),
        err_("FAKE_FFMPEG_STDERR_FILE", err_file_),
        exit_("FAKE_FFMPEG_EXIT", exit_code),
        arguments_("FAKE_FFMPEG_ARGS_OUT", dir_.file("arguments")) {}

  std::vector<std::string> received_arguments() const {
    return testing::read_reported_arguments(dir_.file("arguments"));
  }

 private:
  // Returns the path so that the file can be written inside the constructor's initialiser list.
  static std::string write(const std::string& path, const std::string& bytes) {
    testing::write_file_bytes(path, bytes);
    return path;
  }

  // Initialisation follows this order: the folder, the files written into it, then the variables
  // that name those files. Moving a guard above its file would make it read a string that is not
  // yet built.
  testing::TempDir dir_;
  std::string out_file_;
  std::string err_file_;
  testing::EnvGuard out_;
  testing::EnvGuard err_;
  testing::EnvGuard exit_;
  testing::EnvGuard arguments_;
};

// The listing kind chooses both the capture backend and the arguments the fake is expected to
// receive.
struct ListingCase {
  const char* name;
  DeviceListing listing;
  std::string out;
  std::string err;
  const char* exit_code;
  std::vector<AudioDevice> devices;
};

// Devices labelled with their names, as DirectShow lists them.
std::vector<AudioDevice> named(const std::vector<std::string>& names) {
  std::vector<AudioDevice> devices;
  for (const std::string& name : names) devices.push_back({name, name});
  return devices;
}

// In the order of the result, sorted by label, and not in the order of the listing above.
const std::vector<AudioDevice> dshow_devices = named({"Monitor of NullSink", "PulseAudio"});
const std::vector<AudioDevice> pulse_devices{{"test_sink.monitor", "Monitor of NullSink"},
                                             {"alsa_input.usb-mic", "USB Mic"}};

class ListAudioDevices : public ::testing::TestWithParam<ListingCase> {};

TEST_P(ListAudioDevices, ParsesWhatTheProgramPrinted) {
  const ListingCase& c = GetParam();
  // The backend follows the case and not the platform, so both kinds of listing are tested
  // wherever the tests run.
  const CaptureBackend backend =
      c.listing == DeviceListing::dshow ? windows_capture_backend() : linux_capture_backend(":0");
  FakeListing fake(c.out, c.err, c.exit_code);

  EXPECT_EQ(list_audio_devices(testing::fake_ffmpeg_path(), backend), c.devices);
  // Read after the listing call, since the fake reports its arguments only when it runs.
  EXPECT_EQ(fake.received_arguments(), listing_arguments(c.listing));
}

// Case names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. Cases with exit code 1 still expect devices: the printed text decides, not the
// exit code.
INSTANTIATE_TEST_SUITE_P(
    Fake, ListAudioDevices,
    ::testing::Values(
        // FFmpeg 4 prints the listing on stderr and exits 1.
        ListingCase{"dshow_on_stderr_exit_1", DeviceListing::dshow, "", std::string(dshow_listing), "1",
                    dshow_devices},
        ListingCase{"pulse_on_stdout", DeviceListing::pulse_sources, std::string(pulse_listing), "",
                    "0", pulse_devices},
        // Joined with nothing between: the last stdout line runs on in stderr.
        ListingCase{"stdout_line_continues_on_stderr", DeviceListing::dshow,
                    "DirectShow audio devices\n \"Mikro", "fon\"\n \"Line In\"\n", "1",
                    named({"Line In", "Mikrofon"})},
        // Each stream decoded by itself: a sequence split between them is no "ä".
        ListingCase{"streams_decoded_apart", DeviceListing::dshow,
                    "DirectShow audio devices\n \"K\xC3", "\xA4rtchen\"\n", "1",
                    named({"K\xEF\xBF\xBD\xEF\xBF\xBDrtchen"})},
        ListingCase{"invalid_utf8_replaced", DeviceListing::pulse_sources,
                    "* bad\xFF\xC3(.monitor [x] (none)\n  good.monitor [y] (none)\n", "", "0",
                    {{"bad\xEF\xBF\xBD\xEF\xBF\xBD(.monitor", "x"}, {"good.monitor", "y"}}},
        ListingCase{"no_devices", DeviceListing::dshow, "",
                    "Unknown input format: 'dshow'\n\"quoted\"\n", "1", {}}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(ListAudioDevicesDrain, ReadsBothStreamsWhileTheyFill) {
  FakeListing fake("", std::string(dshow_listing), "1");
  // 4 << 20 is 4,194,304 bytes for each stream, far more than a pipe normally holds. Reading one
  // stream to its end before the other would leave the fake blocked on the full one, and neither
  // side would go on.
  testing::EnvGuard out_bytes("FAKE_FFMPEG_STDOUT_BYTES", std::to_string(4 << 20));
  testing::EnvGuard err_bytes("FAKE_FFMPEG_STDERR_BYTES", std::to_string(4 << 20));

  EXPECT_EQ(list_audio_devices(testing::fake_ffmpeg_path(), windows_capture_backend()),
            dshow_devices);
}

TEST(DetectAudioDevices, ProgramTextIsUsedAsItIs) {
  // The fake prints a listing of this platform's kind; under other names it
  // is not found and nothing is listed.
  const bool dshow = platform::is_windows;
  // The DirectShow listing goes to stderr and the pulse listing to stdout, as in the table above.
  FakeListing fake(dshow ? "" : std::string(pulse_listing), dshow ? std::string(dshow_listing) : "");
  const std::vector<AudioDevice> listed = dshow ? dshow_devices : pulse_devices;
  const std::string name = std::string("fake_ffmpeg") + platform::executable_suffix;

  EXPECT_EQ(list_audio_devices(name), listed);
  EXPECT_EQ(detect_audio_devices(name), listed);
  // The name with a leading blank shows that the text is not trimmed, and the empty one that no
  // standard name is put in its place.
  for (const std::string& program : {" " + name, std::string(), std::string("   "),
                                    std::string("ravelo-no-such-ffmpeg")}) {
    EXPECT_TRUE(list_audio_devices(program).empty()) << "'" << program << "'";
    // Where the plain listing is empty, detection gives a single entry called default, so its
    // caller still has something to offer.
    EXPECT_EQ(detect_audio_devices(program), named({"default"}))
        << "'" << program << "'";
  }
}

// The real FFmpeg against the test script's PulseAudio server: natively
// through pulse, under wine through DirectShow.
TEST(DetectAudioDevicesReal, FindsTheTestSink) {
  // The value also serves as the sink's name: for a sink called s, the device expected outside
  // Windows is s.monitor.
  const std::optional<std::string> sink = platform::get_env("RAVELO_TEST_SINK");
  RAVELO_REQUIRE_ENVIRONMENT(sink.has_value(), "the test PulseAudio server (scripts/services.sh)");

  // The test sink's description is "NullSink".
  const std::vector<AudioDevice> expected =
      platform::is_windows ? dshow_devices
                           : std::vector<AudioDevice>{{*sink + ".monitor", "Monitor of NullSink"}};
  EXPECT_EQ(detect_audio_devices("ffmpeg"), expected);
}

}  // namespace
}  // namespace ravelo

// Holds one real recording and then waits to be killed: the test kills this
// process to show that FFmpeg does not outlive a crashed recorder.
#include <cstdlib>
#include <iostream>
#include <span>
#include <thread>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "recorder/session/session.h"
#include "session_steps.h"

int main() {
  using namespace ravelo;
  ClientConfig config;
  config.output_dir = platform::get_env("RAVELO_DRIVER_OUTPUT").value_or("");
  config.ffmpeg_path = platform::get_env("RAVELO_DRIVER_FFMPEG").value_or("ffmpeg");
  config.fps = 30;
  config.quality = "Niedrig";
  config.audio_input = platform::get_env("RAVELO_DRIVER_AUDIO").value_or("default");

  std::optional<RecordingSession> recording;
  std::string status;
  start_recording(recording, config, status);
  if (!recording) {
    std::cout << "failed " << status << std::endl;
    return 1;
  }
  std::cout << recording->process_id() << "\n" << recording->output_path() << std::endl;
  // FFmpeg's output so far, for the test's failure message.
  const auto log_file = platform::get_env("RAVELO_DRIVER_LOG");
  const RecordingSession& session = *recording;
  std::thread([&session, log_file] {
    for (;;) {
      platform::sleep_ms(200);
      if (log_file) (void)platform::write_file(*log_file, session.log().text());
    }
  }).detach();
  // The test holds our input open; should it die without killing us, the end
  // of input ends us too (and the recording with us).
  char byte;
  while (true) {
    auto n = platform::read_stdin(std::span<char>(&byte, 1));
    if (!n || *n == 0) break;
  }
  std::_Exit(0);
}

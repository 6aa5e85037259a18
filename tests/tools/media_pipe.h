#pragma once

// Reading a recording through the real FFmpeg: facts from ffprobe, raw
// pictures and samples from ffmpeg through a pipe.
#include <cstdio>
#include <string>
#include <vector>

namespace ravelo::tools {

// The whole standard output of a shell command; empty when it fails.
std::string command_output(const std::string& command);

// `path` quoted for the shell.
std::string shell_quoted(const std::string& path);

struct VideoFacts {
  int width = 0;
  int height = 0;
  double rate = 0;                    // frames per second the file states
  std::vector<double> frame_times;    // presentation times, in order
};

// Fails (returns zero sizes) when the file holds no video stream.
VideoFacts video_facts(const std::string& path);

// The start of the first audio stream; NaN when there is none.
double audio_start(const std::string& path);

// A command's output read in records of a fixed size.
class PipeRecords {
 public:
  PipeRecords(const std::string& command, std::size_t record_size);
  ~PipeRecords();
  PipeRecords(const PipeRecords&) = delete;
  PipeRecords& operator=(const PipeRecords&) = delete;

  // The next whole record, or nullptr at the end.
  const unsigned char* next();

 private:
  std::FILE* pipe_;
  std::vector<unsigned char> record_;
};

// The grey pictures of the first video stream, as decoded (no rate change).
std::string gray_frames_command(const std::string& path);
// The first audio stream as 48 kHz mono signed 16-bit samples.
std::string mono_samples_command(const std::string& path);

}  // namespace ravelo::tools

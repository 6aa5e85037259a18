/*
 * Runs ffprobe and ffmpeg through the shell and turns their output into facts or fixed-size
 * records. command_output collects short text in full, while PipeRecords streams raw pictures or
 * samples one record at a time. Paths go through shell_quoted before they enter a command.
 */
#include "media_pipe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace ravelo::tools {

std::string command_output(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // A failed command counts as no output, even if it printed something before.
  return ::pclose(pipe) == 0 ? out : std::string();
}

// Within single quotes the shell leaves everything but the quote itself alone, so that one is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string shell_quoted(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

namespace {

// "30000/1001" gives about 29.97, a plain number is taken as it is, and "0/0" gives 0 instead of a
// division by zero.
double rational(const std::string& text) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) return std::atof(text.c_str());
  const double den = std::atof(text.substr(slash + 1).c_str());
  return den == 0 ? 0 : std::atof(text.substr(0, slash).c_str()) / den;
}

}  // namespace

VideoFacts video_facts(const std::string& path) {
  VideoFacts facts;
  std::istringstream stream(command_output(
      "ffprobe -v error -select_streams v:0 -show_entries stream=width,height,r_frame_rate -of "
      "default=noprint_wrappers=1 " + shell_quoted(path)));
  std::string line;
  while (std::getline(stream, line)) {
    if (line.starts_with("width=")) facts.width = std::atoi(line.c_str() + 6);
    if (line.starts_with("height=")) facts.height = std::atoi(line.c_str() + 7);
    if (line.starts_with("r_frame_rate=")) facts.rate = rational(line.substr(13));
  }
  std::istringstream times(command_output("ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of "
                                          "csv=p=0 " + shell_quoted(path)));
  while (std::getline(times, line)) {
    if (!line.empty() && line != "N/A") facts.frame_times.push_back(std::atof(line.c_str()));
  }
  // Packets are listed in decoding order, which differs from display order when there are
  // B-frames.
  std::ranges::sort(facts.frame_times);
  return facts;
}

// NaN stands for an unknown start, since 0 is a valid one.
double audio_start(const std::string& path) {
  const std::string out = command_output("ffprobe -v error -select_streams a:0 -show_entries stream=start_time -of "
                                         "csv=p=0 " + shell_quoted(path));
  if (out.empty() || out.starts_with("N/A")) return std::nan("");
  return std::atof(out.c_str());
}

PipeRecords::PipeRecords(const std::string& command, std::size_t record_size)
    : pipe_(::popen(command.c_str(), "r")), record_(record_size) {}

PipeRecords::~PipeRecords() {
  if (pipe_ != nullptr) ::pclose(pipe_);
}

// The pointer leads into the one shared buffer and holds until the next call. A cut-off last
// record counts as the end.
const unsigned char* PipeRecords::next() {
  if (pipe_ == nullptr || record_.empty()) return nullptr;
  return std::fread(record_.data(), 1, record_.size(), pipe_) == record_.size() ? record_.data() : nullptr;
}

// Passthrough keeps ffmpeg from adding or dropping frames to even out the rate. Grey is one byte
// per pixel, so a record is width times height bytes.
std::string gray_frames_command(const std::string& path) {
  return "ffmpeg -v error -nostdin -i " + shell_quoted(path) +
         " -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt gray -";
}

// Each sample is two bytes, so one second is 96000 bytes.
std::string mono_samples_command(const std::string& path) {
  return "ffmpeg -v error -nostdin -i " + shell_quoted(path) + " -map 0:a:0 -ac 1 -ar 48000 -f s16le -";
}

}  // namespace ravelo::tools

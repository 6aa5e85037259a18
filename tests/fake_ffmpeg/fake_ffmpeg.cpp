// A stand-in for FFmpeg for what the real one cannot do on demand: ignore
// "q", fail with a chosen text, flood its pipes, report what it received,
// write a given MP4, fail or succeed at a finishing copy, list chosen
// encoders and filters, pass or fail an encoder's trial, report chosen
// x264 speeds, hold a probe, a listing, a finish, a copy or its own end until told.
// Steered only by FAKE_FFMPEG_* environment variables, never by arguments.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace {

namespace platform = ravelo::platform;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::string env_text(const char* name) { return platform::get_env(name).value_or(""); }

std::optional<long long> env_number(const char* name) {
  const auto text = platform::get_env(name);
  if (!text || text->empty()) return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

int env_exit_code(const char* name, int fallback) {
  return static_cast<int>(env_number(name).value_or(fallback));
}

void write_reports(const std::vector<std::string>& args) {
  if (const auto path = platform::get_env("FAKE_FFMPEG_ARGS_OUT")) {
    constexpr char digits[] = "0123456789abcdef";
    std::string lines;
    for (const auto& arg : args) {
      for (const unsigned char c : arg) {
        lines += digits[c >> 4];
        lines += digits[c & 0x0F];
      }
      lines += '\n';
    }
    (void)platform::write_file(*path, lines);
  }
  if (const auto path = platform::get_env("FAKE_FFMPEG_RUN_LOG")) {
    // One line per run, so tests can count how often the program was started
    // and for what: "run" and the arguments, each after a space.
    std::string line = "run";
    for (const auto& arg : args) line += " " + arg;
    std::ofstream(std::filesystem::path(std::u8string(path->begin(), path->end())), std::ios::app)
        << line << "\n";
  }
  if (const auto path = platform::get_env("FAKE_FFMPEG_PID_FILE")) {
    (void)platform::write_file(*path, std::to_string(platform::current_process_id()));
  }
  if (const auto path = platform::get_env("FAKE_FFMPEG_FD_REPORT")) {
    // Linux only: lists what this process holds open, "NAME -> TARGET".
    std::string lines;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end;
         it.increment(ec)) {
      std::error_code link_ec;
      const auto target = std::filesystem::read_symlink(it->path(), link_ec);
      lines += it->path().filename().string() + " -> " + target.string() + "\n";
    }
    if (platform::is_directory("/proc/self/fd")) (void)platform::write_file(*path, lines);
  }
}

void write_filler(bool to_stdout, long long count) {
  const std::string chunk(static_cast<std::size_t>(count), to_stdout ? 'o' : 'e');
  if (to_stdout) {
    (void)platform::write_stdout(chunk);
  } else {
    (void)platform::write_stderr(chunk);
  }
}

int print_mode() {
  if (const auto path = platform::get_env("FAKE_FFMPEG_STDOUT_FILE")) {
    if (const auto bytes = platform::read_file(*path)) (void)platform::write_stdout(*bytes);
  }
  if (const auto path = platform::get_env("FAKE_FFMPEG_STDERR_FILE")) {
    if (const auto bytes = platform::read_file(*path)) (void)platform::write_stderr(*bytes);
  }
  // Alternating chunks: a parent that drains only one pipe gets stuck.
  constexpr long long chunk = 64 * 1024;
  // A negative count: output without end.
  long long out_left = env_number("FAKE_FFMPEG_STDOUT_BYTES").value_or(0);
  const bool endless = out_left < 0;
  if (endless) {
    // With a heartbeat file: a byte in it for each chunk written.
    const auto chunks = platform::get_env("FAKE_FFMPEG_HEARTBEAT_FILE");
    for (;;) {
      write_filler(true, chunk);
      if (chunks) {
        std::ofstream(std::filesystem::path(std::u8string(chunks->begin(), chunks->end())), std::ios::app) << '.';
      }
    }
  }
  long long err_left = env_number("FAKE_FFMPEG_STDERR_BYTES").value_or(0);
  while (out_left > 0 || err_left > 0) {
    if (out_left > 0) {
      const long long n = out_left < chunk ? out_left : chunk;
      write_filler(true, n);
      out_left -= n;
    }
    if (err_left > 0) {
      const long long n = err_left < chunk ? err_left : chunk;
      write_filler(false, n);
      err_left -= n;
    }
  }
  return env_exit_code("FAKE_FFMPEG_EXIT", 0);
}

// With FAKE_FFMPEG_GATE_FILE set, whether that file exists: a test opens
// the gate when it has seen what it wants to see while the fake waits.
bool gate_open() {
  const auto gate = platform::get_env("FAKE_FFMPEG_GATE_FILE");
  return !gate || platform::path_exists(*gate);
}

// Bounded, so that a test that never opens the gate still ends.
void wait_for_gate() {
  const auto end = Clock::now() + std::chrono::minutes(2);
  while (!gate_open() && Clock::now() < end) platform::sleep_ms(10);
}

std::string progress_line(long long ticks) {
  const long long centis = ticks * 5;  // one tick is 50 ms
  char line[160];
  std::snprintf(line, sizeof line,
                "frame=%5lld fps= 60 q=29.0 size=%8lldkB time=%02lld:%02lld:%02lld.%02lld "
                "bitrate=1000.0kbits/s speed=   1x    \r",
                ticks * 3, ticks * 4, centis / 360000, centis / 6000 % 60, centis / 100 % 60,
                centis % 100);
  return line;
}

class Recorder {
 public:
  int run(const std::string& output) {
    const auto start = Clock::now();
    const auto exit_after = env_number("FAKE_FFMPEG_EXIT_AFTER_MS");
    if (const auto text = platform::get_env("FAKE_FFMPEG_STARTUP_STDERR")) (void)platform::write_stderr(*text);
    if (exit_after && *exit_after <= 0) return exit_by_itself();

    file_.open(std::filesystem::path(std::u8string(output.begin(), output.end())),
               std::ios::binary | std::ios::trunc);
    if (!file_) {
      (void)platform::write_stderr(output + ": cannot open output file\n");
      return 1;
    }
    std::thread(&Recorder::read_stdin, this).detach();
    // A given MP4 as the recording: written at once, then left alone so it
    // stays what it is.
    const auto source = platform::get_env("FAKE_FFMPEG_RECORD_FROM");
    if (source) {
      if (auto bytes = platform::read_file(*source)) append(*bytes);
    }

    const std::string on_q = platform::get_env("FAKE_FFMPEG_ON_Q").value_or("finish");
    const bool flood = env_text("FAKE_FFMPEG_FLOOD") == "1";
    std::optional<Clock::time_point> finish_at;
    long long ticks = 0;
    auto next_tick = start;
    for (;;) {
      const auto now = Clock::now();
      if (exit_after && now - start >= milliseconds(*exit_after) && gate_open()) return exit_by_itself();
      if (q_seen_ && !finish_at) {
        if (on_q == "fail") return exit_by_itself();
        if (on_q != "ignore") finish_at = now + milliseconds(env_number("FAKE_FFMPEG_FINISH_MS").value_or(100));
      }
      if (q_seen_ && on_q == "ignore_printing") {
        // Busy-looking but never done: output and file keep growing.
        if (now >= next_tick) {
          append(std::string(4096, '\0'));
          ++ticks;
          next_tick += milliseconds(50);
          (void)platform::write_stderr(progress_line(ticks));
        }
        platform::sleep_ms(5);
        continue;
      }
      if (q_seen_ && on_q == "ignore") {
        // A hung FFmpeg: it neither finishes nor shows any sign of progress.
        platform::sleep_ms(50);
        continue;
      }
      if (finish_at && now >= *finish_at && gate_open()) {
        if (!source) append("FAKE-FFMPEG-COMPLETE\n");
        file_.close();
        return 0;
      }
      if (now >= next_tick) {
        if (!source) append(std::string(4096, '\0'));
        ++ticks;
        next_tick += milliseconds(50);
        if (!flood) (void)platform::write_stderr(progress_line(ticks));
      }
      if (flood) {
        std::string text;
        for (int i = 0; i < 256; ++i) text += "Größe ✓ фрейм ";
        (void)platform::write_stderr(text);
      } else {
        platform::sleep_ms(5);
      }
    }
  }

 private:
  void append(const std::string& bytes) {
    file_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file_.flush();  // the size on disk is what the recorder shows
  }

  int exit_by_itself() {
    if (const auto text = platform::get_env("FAKE_FFMPEG_EXIT_TEXT")) (void)platform::write_stderr(*text);
    if (file_.is_open()) file_.close();
    return env_exit_code("FAKE_FFMPEG_EXIT", 1);
  }

  // End of input without "q" changes nothing, as with the real FFmpeg.
  void read_stdin() {
    char buffer[256];
    for (;;) {
      const auto n = platform::read_stdin(buffer);
      if (!n || *n == 0) return;
      if (std::string_view(buffer, *n).find('q') != std::string_view::npos) {
        q_seen_ = true;
        return;
      }
    }
  }

  std::ofstream file_;
  std::atomic<bool> q_seen_{false};
};

}  // namespace

bool has_arg(const std::vector<std::string>& args, std::string_view arg) {
  return std::find(args.begin(), args.end(), arg) != args.end();
}

std::string value_after(const std::vector<std::string>& args, std::string_view option) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == option) return args[i + 1];
  }
  return {};
}

// `text` between two marks. Appended, not added up: mingw's GCC 12 warns
// (-Wrestrict, a false alarm) on "," + text + ",".
std::string between(std::string_view left, std::string_view text, std::string_view right) {
  std::string joined(left);
  joined.append(text).append(right);
  return joined;
}

// Whether `name` is one of the comma-separated names in the variable.
bool named_in(const char* variable, std::string_view name) {
  const std::string list = between(",", env_text(variable), ",");
  return !name.empty() && list.find(between(",", name, ",")) != std::string::npos;
}

// "-encoders" and "-filters" in FFmpeg's layout, with the names in
// FAKE_FFMPEG_ENCODERS (plus libx264) and FAKE_FFMPEG_FILTERS.
int list_mode(bool encoders) {
  std::string text = encoders ? "Encoders:\n V..... = Video\n ------\n V....D libx264  libx264 H.264\n"
                              : "Filters:\n  T.. = Timeline support\n";
  std::string names = env_text(encoders ? "FAKE_FFMPEG_ENCODERS" : "FAKE_FFMPEG_FILTERS");
  for (std::size_t at = 0; at < names.size();) {
    const std::size_t comma = std::min(names.find(',', at), names.size());
    const std::string name = names.substr(at, comma - at);
    text += encoders ? " V....D " + name + "  " + name + " (fake)\n" : " ... " + name + "  V->V  fake\n";
    at = comma + 1;
  }
  (void)platform::write_stdout(text);
  return 0;
}

// An encode to nothing: x264 reports the speed given for its preset in
// FAKE_FFMPEG_PRESET_SPEEDS ("medium=0.4,veryfast=1.6"; others 10); any
// other encoder passes only when named in FAKE_FFMPEG_WORKING_ENCODERS.
int null_output_mode(const std::vector<std::string>& args) {
  const std::string encoder = value_after(args, "-c:v");
  if (encoder != "libx264") {
    if (named_in("FAKE_FFMPEG_WORKING_ENCODERS", encoder)) return 0;
    (void)platform::write_stderr("Cannot load " + encoder + ": no device\n");
    return 1;
  }
  const std::string preset = value_after(args, "-preset");
  std::string speed = "10";
  const std::string speeds = between(",", env_text("FAKE_FFMPEG_PRESET_SPEEDS"), ",");
  if (const std::size_t at = speeds.find(between(",", preset, "=")); at != std::string::npos) {
    const std::size_t from = at + preset.size() + 2;
    speed = speeds.substr(from, speeds.find(',', from) - from);
  }
  (void)platform::write_stderr("frame=   90 fps= 90 q=-0.0 Lsize=N/A time=00:00:03.00 speed=" +
                               speed + "x\n");
  return 0;
}

bool is_copy(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "-c" && args[i + 1] == "copy") return true;
  }
  return false;
}

// A finishing copy: the given file as its result, or a failure.
int copy_mode(const std::vector<std::string>& args) {
  wait_for_gate();
  const auto source = platform::get_env("FAKE_FFMPEG_COPY_FROM");
  if (!source) {
    (void)platform::write_stderr(args.back() + ": Invalid argument\nConversion failed!\n");
    return 1;
  }
  auto bytes = platform::read_file(*source);
  if (!bytes || !platform::write_file(args.back(), *bytes)) return 1;
  (void)platform::write_stderr("out_time_us=1000\nprogress=end\n");
  return 0;
}

// Sleeps; with FAKE_FFMPEG_HEARTBEAT_FILE set, appends a byte to it every
// 50 ms, so a test can tell that this process still lives.
void sleep_with_heartbeat(milliseconds length) {
  const auto heartbeat = platform::get_env("FAKE_FFMPEG_HEARTBEAT_FILE");
  const auto end = Clock::now() + length;
  while (Clock::now() < end) {
    if (heartbeat) {
      std::ofstream(std::filesystem::path(std::u8string(heartbeat->begin(), heartbeat->end())),
                    std::ios::app)
          << '.';
    }
    platform::sleep_ms(50);
  }
}

// A copy of this program that inherits the standard streams and sleeps, so
// they stay open after this process has exited; its heartbeat goes to the file.
void start_holder(const std::string& heartbeat_file) {
  platform::unset_env("FAKE_FFMPEG_HOLDER_FILE");
  platform::set_env("FAKE_FFMPEG_HEARTBEAT_FILE", heartbeat_file);
  platform::set_env("FAKE_FFMPEG_SLEEP_MS", "600000");
  platform::unset_env("FAKE_FFMPEG_RUN_LOG");
  const std::string self = platform::join_path(platform::executable_dir(), "fake_ffmpeg");
  const std::vector<std::string> args = {"-version"};
  if (!platform::Child::spawn(self, args, platform::SpawnOptions{})) return;
  // This process exits only once the holder lives (its first beat), so a
  // test never takes a holder that has not started yet for one that ended.
  const auto give_up = Clock::now() + std::chrono::seconds(60);
  while (platform::file_length(heartbeat_file).value_or(0) == 0 && Clock::now() < give_up) {
    platform::sleep_ms(10);
  }
}

int main(int argc, char** argv) {
  std::vector<std::string> args = platform::utf8_arguments(argc, argv);
  if (!args.empty()) args.erase(args.begin());
  write_reports(args);
  const bool version = args.size() == 1 && args[0] == "-version";
  // A device listing always prints, so a program set up to record still
  // lets the recorder start (it lists devices first).
  const bool listing = std::find_if(args.begin(), args.end(), [](const std::string& a) {
                         return a == "-list_devices" || a == "-sources";
                       }) != args.end();
  const bool recording = !version && !listing && env_text("FAKE_FFMPEG_MODE") == "record";
  // A slow or hanging probe or listing (the recording has its own timings).
  if (const auto sleep = env_number("FAKE_FFMPEG_SLEEP_MS"); sleep && !recording) {
    sleep_with_heartbeat(milliseconds(*sleep));
  }
  if (!recording) wait_for_gate();
  // After the sleep: the holder's settings change this process's environment.
  if (const auto path = platform::get_env("FAKE_FFMPEG_HOLDER_FILE")) start_holder(*path);

  if (version) {
    (void)platform::write_stdout("ffmpeg version fake\n");
    return env_exit_code("FAKE_FFMPEG_VERSION_EXIT", 0);
  }
  if (has_arg(args, "-encoders") || has_arg(args, "-filters")) {
    return list_mode(has_arg(args, "-encoders"));
  }
  const bool to_nothing = args.size() >= 3 && args[args.size() - 3] == "-f" &&
                          args[args.size() - 2] == "null" && args.back() == "-";
  // A trial or a measurement names its encoder; a level meter encodes none.
  if (to_nothing && has_arg(args, "-c:v")) return null_output_mode(args);
  if (!recording) return print_mode();
  if (is_copy(args)) return copy_mode(args);
  if (args.empty()) {
    (void)platform::write_stderr("fake ffmpeg: no output file given\n");
    return 1;
  }
  // A hardware encoder that passed its trial and fails at the start.
  if (named_in("FAKE_FFMPEG_RECORD_FAILS_WITH", value_after(args, "-c:v"))) {
    (void)platform::write_stderr(between("[", value_after(args, "-c:v"), "] No capable devices found\n"));
    return 1;
  }
  // An FFmpeg stuck in a blocking call does not react to an interrupt.
  if (env_text("FAKE_FFMPEG_IGNORE_INTERRUPT") == "1") std::signal(SIGINT, SIG_IGN);
  // As FFmpeg: a closed error pipe is a failed write, not the end.
  platform::ignore_broken_pipes();
  Recorder recorder;
  const int code = recorder.run(args.back());
  // The detached stdin reader may still block and point at the recorder:
  // end at once, without running destructors under its feet.
  std::_Exit(code);
}

#include "recorder/ffmpeg/ffmpeg_failure.h"

#include <array>
#include <cstddef>
#include <utility>

namespace ravelo {
namespace {

using Lines = std::vector<std::string_view>;

bool has_part(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// FFmpeg prefixes messages of a component with "[name @ 0x...] ".
std::string_view without_context(std::string_view line) {
  if (line.starts_with('[')) {
    const std::size_t end = line.find("] ");
    if (end != std::string_view::npos && has_part(line.substr(0, end), " @ ")) {
      return line.substr(end + 2);
    }
  }
  return line;
}

// The text between the first `open` and the next `close`, if both are there.
std::string_view between(std::string_view text, std::string_view open, std::string_view close) {
  const std::size_t start = text.find(open);
  if (start == std::string_view::npos) return {};
  const std::size_t from = start + open.size();
  const std::size_t end = text.find(close, from);
  if (end == std::string_view::npos) return {};
  return text.substr(from, end - from);
}

// "NAME: reason" as FFmpeg writes it for an input or output it cannot open.
std::string_view subject_of(std::string_view line, std::string_view reason) {
  std::string_view text = without_context(line);
  const std::size_t at = text.rfind(std::string(": ") + std::string(reason));
  return at == std::string_view::npos ? std::string_view{} : text.substr(0, at);
}

std::string in_quotes(std::string_view name) {
  return "„" + std::string(name) + "“";
}

// A device name as FFmpeg repeats it, without the DirectShow kind prefix.
std::string device_name(std::string_view subject) {
  if (subject.starts_with("audio=")) subject.remove_prefix(6);
  return std::string(subject);
}

bool names_output_file(std::string_view line) {
  // Recordings are always MP4 files; inputs are displays and devices.
  return has_part(line, ".mp4: ") || has_part(line, ".mp4'");
}

// FFmpeg 5 writes "Input/output error", FFmpeg 4 "I/O error".
std::string_view io_error_subject(std::string_view line) {
  std::string_view subject = subject_of(line, "Input/output error");
  return subject.empty() ? subject_of(line, "I/O error") : subject;
}

bool audio_input_error(std::string_view line) {
  const std::string_view subject = io_error_subject(line);
  // A display (":0", ":0.0") failing shows the same words; its own rule says more.
  return !subject.empty() && !subject.starts_with(':') && !names_output_file(line);
}

// The device named in the last "NAME: I/O error" line, which follows the
// DirectShow and PulseAudio messages that do not all name it.
std::string failed_device(const Lines& lines) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (audio_input_error(*it)) return device_name(io_error_subject(*it));
  }
  return {};
}

std::string audio_device_not_found(std::string_view line, const Lines& lines) {
  std::string name(between(line, "with name [", "]"));
  if (name.empty()) name = failed_device(lines);
  return "Das Audiogerät " + in_quotes(name) +
         " wurde nicht gefunden; bitte unter „Audioquelle“ ein anderes wählen oder „Neu "
         "erkennen“ drücken.";
}

std::string audio_device_unusable(std::string_view, const Lines& lines) {
  return "Das Audiogerät " + in_quotes(failed_device(lines)) +
         " lässt sich nicht öffnen; bitte unter „Audioquelle“ ein anderes wählen.";
}

std::string display_unavailable(std::string_view line, const Lines&) {
  return "Der Bildschirm " + in_quotes(between(without_context(line), "Cannot open display ", ",")) +
         " lässt sich nicht öffnen: die Anzeige ist nicht erreichbar.";
}

std::string encoder_missing(std::string_view line, const Lines&) {
  return "Diesem FFmpeg fehlt der Encoder " + in_quotes(between(line, "'", "'")) +
         ": bitte ein vollständiges FFmpeg installieren.";
}

std::string input_format_missing(std::string_view line, const Lines&) {
  return "Diesem FFmpeg fehlt die Aufnahmeart " + in_quotes(between(line, "'", "'")) +
         ": bitte ein vollständiges FFmpeg installieren.";
}

struct Rule {
  std::string_view needle;
  bool (*applies)(std::string_view line);  // null: every line holding the needle
  std::string_view sentence;               // the same for every such line, or:
  std::string (*sentence_for)(std::string_view line, const Lines& lines) = nullptr;
};

// In the order of precedence: a full disk also makes the trailer fail, a
// missing display or device also shows an I/O error.
constexpr std::array<Rule, 15> rules{{
    {"No space left on device", nullptr,
     "Der Datenträger ist voll: die Aufnahme konnte nicht vollständig gespeichert werden."},
    {"Read-only file system", nullptr,
     "Der Zielordner ist schreibgeschützt: dort kann keine Aufnahme gespeichert werden."},
    {"Permission denied", names_output_file,
     "In den Zielordner darf nicht geschrieben werden: bitte einen anderen Zielordner wählen."},
    {"No such file or directory", names_output_file,
     "Der Zielordner existiert nicht und konnte nicht angelegt werden."},
    {"Cannot open display", nullptr, {}, display_unavailable},
    {"Could not find audio only device with name", nullptr, {}, audio_device_not_found},
    {"Could not find output pin from audio only capture device", nullptr, {},
     audio_device_unusable},
    {"Could not run graph", nullptr, {}, audio_device_unusable},
    {"Malformed dshow input string", nullptr,
     "Der Name des Audiogeräts lässt sich FFmpeg so nicht übergeben; bitte ein anderes Gerät "
     "wählen."},
    {"No such process", nullptr,
     "Der Tondienst ist nicht erreichbar: läuft PulseAudio (oder PipeWire)?"},
    {"Input/output error", audio_input_error, {}, audio_device_not_found},
    {"I/O error", audio_input_error, {}, audio_device_not_found},
    {"Unknown encoder", nullptr, {}, encoder_missing},
    {"Unknown input format", nullptr, {}, input_format_missing},
    {"Unrecognized option", nullptr,
     "Dieses FFmpeg ist zu alt: es kennt eine nötige Einstellung nicht; bitte ein neueres "
     "installieren."},
}};

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A line as it is shown: at most 300 characters, the rest marked as cut.
std::string shown(std::string_view line) {
  constexpr std::size_t max_chars = 300;
  std::size_t chars = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (is_continuation(line[at])) continue;
    if (chars++ == max_chars) return std::string(line.substr(0, at)) + "…";
  }
  return std::string(line);
}

bool is_progress(std::string_view line) {
  return line.starts_with("frame=") || line.starts_with("size=");
}

bool looks_like_error(std::string_view line) {
  constexpr std::array<std::string_view, 8> words{"rror",   "failed", "Failed", "Invalid",
                                                  "Cannot", "Could not", "not found",
                                                  "denied"};
  for (std::string_view word : words) {
    if (has_part(line, word)) return true;
  }
  return false;
}

// Up to three of the last lines, the ones that look like errors if any do.
std::string last_lines(const Lines& lines) {
  constexpr std::size_t wanted = 3;
  Lines newest_first;
  for (bool errors_only : {true, false}) {
    for (auto it = lines.rbegin(); it != lines.rend() && newest_first.size() < wanted; ++it) {
      if (is_progress(*it) || (errors_only && !looks_like_error(*it))) continue;
      newest_first.push_back(*it);
    }
    if (!newest_first.empty()) break;
  }
  std::string text;
  for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) {
    if (!text.empty()) text += '\n';
    text += shown(*it);
  }
  return text;
}

std::string_view trimmed_line(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

}  // namespace

std::vector<std::string_view> ffmpeg_log_lines(std::string_view log) {
  Lines lines;
  std::size_t start = 0;
  while (start < log.size()) {
    const std::size_t end = log.find_first_of("\r\n", start);
    const std::size_t stop = end == std::string_view::npos ? log.size() : end;
    if (std::string_view line = trimmed_line(log.substr(start, stop - start)); !line.empty()) {
      lines.push_back(line);
    }
    start = stop + 1;
  }
  return lines;
}

std::string ffmpeg_log_for_display(std::string_view log) {
  std::string text;
  for (std::string_view line : ffmpeg_log_lines(log)) {
    text += line;
    text += '\n';
  }
  return text;
}

FfmpegFailure explain_ffmpeg_failure(std::string_view log) {
  const Lines lines = ffmpeg_log_lines(log);
  for (const Rule& rule : rules) {
    for (std::string_view line : lines) {
      if (!has_part(line, rule.needle)) continue;
      if (rule.applies != nullptr && !rule.applies(line)) continue;
      std::string sentence =
          rule.sentence_for ? rule.sentence_for(line, lines) : std::string(rule.sentence);
      return {std::move(sentence), shown(line)};
    }
  }
  if (lines.empty()) return {"FFmpeg wurde ohne eine Meldung beendet.", ""};
  return {"FFmpeg wurde unerwartet beendet.", last_lines(lines)};
}

}  // namespace ravelo

/*
 * Keeps preset speeds and encoder trials between runs in a JSON file. Loading gives an empty cache
 * for an unusable document and drops single bad entries, while saving reports its failure. The
 * find, store and forget functions change or read memory only, so a change lasts only once
 * save_calibration_cache has written it.
 */
#include "recorder/encoding/calibration_cache.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/fs.h"
#include "platform/small_file.h"

namespace ravelo {
namespace {

using nlohmann::json;

// A document with another number is read as an empty cache, so raise it when the members change
// their form or meaning.
constexpr int format_version = 1;

std::optional<std::string> text_member(const json& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<std::uint32_t> size_member(const json& object, const char* name) {
  const auto it = object.find(name);
  // Refuses negative numbers and fractions, 1920.0 included. The range is checked in 64 bits
  // before the cast, which would turn 4294967297 into 1.
  if (it == object.end() || !it->is_number_unsigned()) return std::nullopt;
  const auto value = it->get<std::uint64_t>();
  if (value == 0 || value > 100000) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::optional<CalibrationEntry> entry_from(const json& item) {
  if (!item.is_object()) return std::nullopt;
  auto program = text_member(item, "program");
  auto identity = text_member(item, "identity");
  auto width = size_member(item, "width");
  auto height = size_member(item, "height");
  auto fps = size_member(item, "fps");
  const auto speeds = item.find("speeds");
  if (!program || !identity || !width || !height || !fps || speeds == item.end() ||
      !speeds->is_object()) {
    return std::nullopt;
  }
  // The key is filled by position, and width and height have the same type, so a swap would still
  // compile.
  CalibrationEntry entry{{std::move(*program), std::move(*identity), *width, *height, *fps}, {}};
  for (const auto& [preset, speed] : speeds->items()) {
    // One bad speed drops the whole entry, so no half-read measurement is used. Zero is valid: it
    // is what measure_preset_speeds records for a failed run.
    if (!speed.is_number() || !(speed.get<double>() >= 0)) return std::nullopt;
    entry.speeds.emplace(preset, speed.get<double>());
  }
  return entry;
}

std::optional<EncoderTrialEntry> trial_from(const json& item) {
  if (!item.is_object()) return std::nullopt;
  auto program = text_member(item, "program");
  auto identity = text_member(item, "identity");
  const auto working = item.find("working");
  if (!program || !identity || working == item.end() || !working->is_array()) return std::nullopt;
  // An empty `working` list is kept as a result: the trials ran and no encoder passed.
  EncoderTrialEntry entry{std::move(*program), std::move(*identity), {}};
  for (const auto& name : *working) {
    if (!name.is_string()) return std::nullopt;
    entry.working.push_back(name.get<std::string>());
  }
  return entry;
}

// `read` returns an optional entry. An empty one skips that item alone, and a missing list leaves
// the document's other list usable.
template <class Entry, class Read>
std::vector<Entry> list_from(const json& document, const char* name, Read read) {
  std::vector<Entry> out;
  const auto list = document.find(name);
  if (list == document.end() || !list->is_array()) return out;
  for (const auto& item : *list) {
    if (auto entry = read(item)) out.push_back(std::move(*entry));
  }
  return out;
}

}  // namespace

CalibrationCache calibration_cache_from_json(std::string_view document) {
  // With exceptions off, malformed text gives a discarded value, which is no object and so fails
  // the next check.
  const json parsed = json::parse(document, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) return {};
  const auto version = parsed.find("version");
  if (version == parsed.end() || !version->is_number_integer() ||
      version->get<int>() != format_version) {
    return {};
  }
  return {list_from<CalibrationEntry>(parsed, "presets", entry_from),
          list_from<EncoderTrialEntry>(parsed, "encoders", trial_from)};
}

std::string calibration_cache_to_json(const CalibrationCache& cache) {
  json presets = json::array();
  for (const auto& e : cache.entries) {
    json speeds = json::object();
    for (const auto& [preset, speed] : e.speeds) speeds[preset] = speed;
    presets.push_back({{"program", e.key.program},
                       {"identity", e.key.identity},
                       {"width", e.key.width},
                       {"height", e.key.height},
                       {"fps", e.key.fps},
                       {"speeds", std::move(speeds)}});
  }
  json encoders = json::array();
  for (const auto& t : cache.encoder_trials) {
    encoders.push_back({{"program", t.program}, {"identity", t.identity}, {"working", t.working}});
  }
  const json document = {
      {"version", format_version}, {"presets", std::move(presets)}, {"encoders", std::move(encoders)}};
  // Invalid UTF-8, possible in a path, is written as the replacement character; the default
  // handler would throw.
  return document.dump(2, ' ', false, json::error_handler_t::replace);
}

// The pointer leads into `cache.entries` and is valid only until the entries change. The identity
// is part of the match, so an updated FFmpeg finds nothing and gets null.
const PresetSpeeds* find_speeds(const CalibrationCache& cache, const CalibrationKey& key) {
  for (const auto& e : cache.entries) {
    if (e.key == key) return &e.speeds;
  }
  return nullptr;
}

// The identity is left out of the comparison. Storing "B" at 1920 x 1080 and 30 fps removes the
// entry of "A" for the same program and size, but keeps that of "A" at 1280 x 720.
void store_speeds(CalibrationCache& cache, const CalibrationKey& key, PresetSpeeds speeds) {
  // A program measured again after an update replaces its old figures.
  std::erase_if(cache.entries, [&](const CalibrationEntry& e) {
    return e.key.program == key.program && e.key.width == key.width &&
           e.key.height == key.height && e.key.fps == key.fps;
  });
  cache.entries.push_back({key, std::move(speeds)});
}

// Unlike store_speeds, this compares the identity too, and without a match nothing happens.
void forget_speeds(CalibrationCache& cache, const CalibrationKey& key) {
  std::erase_if(cache.entries, [&](const CalibrationEntry& e) { return e.key == key; });
}

const std::vector<std::string>* find_working_encoders(const CalibrationCache& cache,
                                                       std::string_view program,
                                                       std::string_view identity) {
  for (const auto& t : cache.encoder_trials) {
    if (t.program == program && t.identity == identity) return &t.working;
  }
  return nullptr;
}

// One entry is kept for each program, whatever its identity. Both views are read again after the
// erase, so they must not point into `cache.encoder_trials`.
void store_working_encoders(CalibrationCache& cache, std::string_view program,
                            std::string_view identity, std::vector<std::string> working) {
  std::erase_if(cache.encoder_trials,
                [&](const EncoderTrialEntry& t) { return t.program == program; });
  cache.encoder_trials.push_back({std::string(program), std::string(identity), std::move(working)});
}

}  // namespace ravelo

namespace ravelo {

CalibrationCache load_calibration_cache(const std::string& path) {
  // A cache is never large; anything bigger is not ours.
  constexpr std::uint64_t most = 1 << 20;
  auto text = platform::read_small_regular_file(path, most);
  // Two checks: the read may fail, or succeed without a text. Either way the cache starts empty.
  return text && *text ? calibration_cache_from_json(**text) : CalibrationCache{};
}

Status save_calibration_cache(const std::string& path, const CalibrationCache& cache) {
  // The new text is written beside the target and then takes its place, so a write that fails
  // midway leaves the old cache as it was.
  const std::string temporary = path + ".tmp";
  Status saved = platform::write_file(temporary, calibration_cache_to_json(cache));
  if (saved) saved = platform::replace_file(temporary, path);
  // A failed save would otherwise leave its temporary file at every try.
  if (!saved) (void)platform::remove_file(temporary);
  // The status is that of the write or the replacement; the clean-up's own result is dropped so
  // that it cannot hide the first error.
  return saved;
}

}  // namespace ravelo

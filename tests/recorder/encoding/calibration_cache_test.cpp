/*
 * Checks the cache that keeps measured preset speeds and the working encoders of an FFmpeg
 * program. The key of the speeds is program, build, picture size and rate; the encoder list needs
 * program and build. The tests build a cache in memory with sample(), pass it through JSON and
 * then through a file, and compare whole caches for equality. Lookups return a pointer that is
 * null when nothing matches, while damaged input leads to an empty cache and not to an error.
 */
#include "recorder/encoding/calibration_cache.h"

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "test_support.h"

namespace ravelo {
namespace {

const CalibrationKey full_hd{"ffmpeg", "ffmpeg version 5.1.9", 1920, 1080, 60};

// Holds two speed entries under different programs and one encoder trial; the counts checked in
// the tests below start from these numbers.
CalibrationCache sample() {
  CalibrationCache cache;
  store_speeds(cache, full_hd, {{"medium", 0.4}, {"veryfast", 1.3}});
  // Backslashes and umlauts are here so that the JSON round trip has to escape and restore them.
  store_speeds(cache, {"C:\\Tools\\ffmpeg.exe", "v6 äöü", 2560, 1440, 30}, {{"ultrafast", 2.0}});
  store_working_encoders(cache, "ffmpeg", "ffmpeg version 5.1.9", {"h264_vaapi"});
  return cache;
}

TEST(CalibrationCache, ReadsBackWhatItWrote) {
  const CalibrationCache cache = sample();
  EXPECT_EQ(calibration_cache_from_json(calibration_cache_to_json(cache)), cache);
  // ASSERT ends the test here on a null pointer, which the next line would otherwise dereference.
  ASSERT_NE(find_speeds(cache, full_hd), nullptr);
  EXPECT_EQ(find_speeds(cache, full_hd)->at("veryfast"), 1.3);
  ASSERT_NE(find_working_encoders(cache, "ffmpeg", "ffmpeg version 5.1.9"), nullptr);
}

TEST(CalibrationCache, KeyedByProgramBuildSizeAndRate) {
  const CalibrationCache cache = sample();
  const std::pair<const char*, void (*)(CalibrationKey&)> changes[] = {
      {"program", [](CalibrationKey& k) { k.program = "/opt/ffmpeg"; }},
      {"build", [](CalibrationKey& k) { k.identity = "ffmpeg version 6.0"; }},
      {"width", [](CalibrationKey& k) { k.width = 1280; }},
      {"height", [](CalibrationKey& k) { k.height = 720; }},
      {"rate", [](CalibrationKey& k) { k.fps = 30; }},
  };
  for (const auto& [what, change] : changes) {
    // A fresh copy each turn, so exactly one field differs from the stored key and a hit can be
    // blamed on that field.
    CalibrationKey other = full_hd;
    change(other);
    EXPECT_EQ(find_speeds(cache, other), nullptr) << what;
  }
  EXPECT_EQ(find_working_encoders(cache, "ffmpeg", "ffmpeg version 6.0"), nullptr);
}

TEST(CalibrationCache, ANewBuildReplacesTheOldFiguresAndAFallingBehindForgetsThem) {
  CalibrationCache cache = sample();
  CalibrationKey updated = full_hd;
  updated.identity = "ffmpeg version 6.0";
  store_speeds(cache, updated, {{"veryfast", 2.0}});
  EXPECT_EQ(find_speeds(cache, full_hd), nullptr);
  // Still two: the new build took the place of the old entry, and the entry of the other program
  // was left alone.
  EXPECT_EQ(cache.entries.size(), 2u);

  forget_speeds(cache, updated);
  EXPECT_EQ(find_speeds(cache, updated), nullptr);
  EXPECT_EQ(cache.entries.size(), 1u);

  // The same program with a new build must not add a second trial record, even when no encoder
  // works.
  store_working_encoders(cache, "ffmpeg", "ffmpeg version 6.0", {});
  EXPECT_EQ(cache.encoder_trials.size(), 1u);
}

TEST(CalibrationCache, UnreadableDocumentsAreAnEmptyCacheAndBadEntriesAreDropped) {
  for (const char* document : {"", "garbage", "[]", "{\"version\": 2, \"presets\": []}",
                               "{\"presets\": []}", "{\"version\": \"1\"}"}) {
    EXPECT_EQ(calibration_cache_from_json(document), CalibrationCache{}) << document;
  }
  // Only the first preset entry is valid. The others have a negative width, a speed given as text,
  // a number as program, or are no object at all. The one with the text speed repeats the first
  // key and must not disturb its 3.5. The encoder entry goes because its list holds a number.
  const CalibrationCache kept = calibration_cache_from_json(R"({"version": 1, "presets": [
      {"program": "ffmpeg", "identity": "x", "width": 1920, "height": 1080, "fps": 60,
       "speeds": {"ultrafast": 3.5}},
      {"program": "ffmpeg", "identity": "x", "width": -1, "height": 1080, "fps": 60, "speeds": {}},
      {"program": "ffmpeg", "identity": "x", "width": 1920, "height": 1080, "fps": 60,
       "speeds": {"ultrafast": "fast"}},
      {"program": 5}, 17],
    "encoders": [{"program": "ffmpeg", "identity": "x", "working": [1]}]})");
  ASSERT_EQ(kept.entries.size(), 1u);
  EXPECT_EQ(kept.entries[0].speeds.at("ultrafast"), 3.5);
  EXPECT_TRUE(kept.encoder_trials.empty());
}

}  // namespace
}  // namespace ravelo

namespace ravelo {
namespace {

TEST(CalibrationCacheFile, SavedAndLoadedThroughTheFileAndMissingIsEmpty) {
  testing::TempDir dir;
  const std::string path = dir.file("calibration.json");
  EXPECT_EQ(load_calibration_cache(path), CalibrationCache{});
  ASSERT_TRUE(save_calibration_cache(path, sample()));
  EXPECT_EQ(load_calibration_cache(path), sample());
  EXPECT_FALSE(platform::path_exists(path + ".tmp"));
  // A document cut off in the middle, as after an interrupted write, must load as empty and not as
  // half a cache.
  testing::write_file_bytes(path, "{\"version\": 1, \"presets\": [");
  EXPECT_EQ(load_calibration_cache(path), CalibrationCache{});
}

TEST(CalibrationCacheFile, AFolderInItsPlaceFailsEachSaveAndLeavesNothing) {
  testing::TempDir dir;
  const std::string path = dir.file("calibration-cache.json");
  ASSERT_TRUE(platform::create_directories(path));
  // The second round shows that a failed save has the same outcome when it is repeated.
  for (int save = 0; save < 2; ++save) {
    EXPECT_FALSE(save_calibration_cache(path, sample()));
    EXPECT_FALSE(platform::path_exists(path + ".tmp")) << "save " << save;
  }
  EXPECT_TRUE(platform::is_directory(path));
  EXPECT_EQ(load_calibration_cache(path), CalibrationCache{});
}

}  // namespace
}  // namespace ravelo

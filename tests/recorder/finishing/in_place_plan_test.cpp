// The order of the in-place finish's writes, and the planned file that is
// checked before the first of them.
#include "recorder/finishing/in_place_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravelo {
namespace {

using Kind = FileStep::Kind;

// Most significant byte first, the order of MP4 size fields: 972 becomes 00 00 03 CC. Each cast
// keeps the low eight bits of its shift.
std::string plan_be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The high half goes first: 5 GiB, 0x140000000, gives the words 1 and 0x40000000.
std::string plan_be64(std::uint64_t v) { return plan_be32(static_cast<std::uint32_t>(v >> 32)) + plan_be32(static_cast<std::uint32_t>(v)); }

TEST(InPlacePlan, StepsComeInTheOrderThatKeepsTheFilePlaying) {
  mp4::FragmentedRecording file;
  file.moov_offset = 28;
  // The old index fills bytes 28 to 128, so it ends exactly where the first old header starts.
  file.moov = plan_be32(100) + "moov" + std::string(92, 'm');
  file.old_headers = {128, 500};
  const std::string moov = plan_be32(20) + "moov" + std::string(12, 'n');
  struct Case {
    const char* name;
    std::uint64_t whole_size;
    std::uint64_t file_size;
    std::vector<FileStep> want;
  };
  const std::uint64_t big = 28 + 5ull * 1024 * 1024 * 1024;
  // Same length and body as the new index, but typed "free", so players skip it until the four
  // bytes at offset + 4 turn it into "moov".
  const std::string hidden = plan_be32(20) + "free" + std::string(12, 'n');
  // The syncs keep each stage on disk before the next begins. The new index is complete before it
  // gets its name. Then the old one becomes a free box of 1000 - 28 = 972 bytes that hides all old
  // fragments, so their headers at 128 and 500 can be renamed (at 132 and 504) unseen. Shrinking
  // it back to 100 comes last and uncovers the media.
  const Case cases[] = {
      {"whole file", 1000, 1000,
       {{Kind::write, 1000, hidden}, {Kind::sync, 0, ""}, {Kind::write, 1004, "moov"}, {Kind::sync, 0, ""},
        {Kind::write, 28, plan_be32(972) + "free"}, {Kind::sync, 0, ""},
        {Kind::write, 132, "free"}, {Kind::write, 504, "free"}, {Kind::sync, 0, ""},
        {Kind::write, 28, plan_be32(100) + "free"}, {Kind::sync, 0, ""}}},
      {"cut last fragment first cut off", 1000, 1234,
       {{Kind::truncate, 1000, ""}, {Kind::sync, 0, ""},
        {Kind::write, 1000, hidden}, {Kind::sync, 0, ""}, {Kind::write, 1004, "moov"}, {Kind::sync, 0, ""},
        {Kind::write, 28, plan_be32(972) + "free"}, {Kind::sync, 0, ""},
        {Kind::write, 132, "free"}, {Kind::write, 504, "free"}, {Kind::sync, 0, ""},
        {Kind::write, 28, plan_be32(100) + "free"}, {Kind::sync, 0, ""}}},
      {"a span past 4 GiB gets a 64-bit size", big, big,
       {{Kind::write, big, hidden}, {Kind::sync, 0, ""}, {Kind::write, big + 4, "moov"}, {Kind::sync, 0, ""},
        {Kind::write, 28, plan_be32(1) + "free" + plan_be64(big - 28)}, {Kind::sync, 0, ""},
        {Kind::write, 132, "free"}, {Kind::write, 504, "free"}, {Kind::sync, 0, ""},
        {Kind::write, 28, plan_be32(100) + "free"}, {Kind::sync, 0, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file.whole_size = c.whole_size;
    const std::vector<FileStep> got = in_place_steps(file, moov, c.file_size);
    // Has to stop the test on a mismatch, because the loop indexes both lists by the size of one.
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, c.want[i].kind) << i;
      EXPECT_EQ(got[i].offset, c.want[i].offset) << i;
      EXPECT_EQ(got[i].bytes, c.want[i].bytes) << i;
    }
  }
}

TEST(InPlacePlan, PlannedFileReadsAsTheStepsWouldLeaveIt) {
  const std::string original = "abcdefghij";
  // Reads past the end come back short or empty; substr would throw for an offset beyond the
  // string.
  const ReadAt read_original = [&](std::uint64_t offset, std::size_t length) {
    return offset >= original.size() ? std::string() : original.substr(static_cast<std::size_t>(offset), length);
  };
  const std::vector<FileStep> steps = {
      {Kind::write, 2, "XY"}, {Kind::write, 3, "Z"}, {Kind::sync, 0, ""}, {Kind::truncate, 6, ""},
      {Kind::write, 8, std::string(100, 'L')}, {Kind::write, 9, "s"},
  };
  struct Case {
    std::size_t count;
    std::uint64_t offset;
    std::size_t length;
    std::uint64_t size;
    std::string want;
  };
  // Only the first `count` steps apply. After four the file is cut to 6 bytes; the fifth writes
  // 100 bytes at 8, so the size is 108 and bytes 6 and 7 read as zeros, not as the old "gh". The
  // explicit lengths keep those zeros in the expected strings.
  const Case cases[] = {
      {0, 0, 20, 10, "abcdefghij"},
      {1, 0, 20, 10, "abXYefghij"},
      {2, 1, 4, 10, "bXZe"},  // the later write over the earlier one
      {4, 0, 20, 6, "abXZef"},
      {5, 4, 6, 108, std::string("ef\0\0LL", 6)},
      {6, 7, 4, 108, std::string("\0LsL", 4)},
      {6, 107, 10, 108, "L"},
      {6, 200, 10, 108, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " steps, " << c.offset << "+" << c.length);
    const PlannedFile planned = planned_file(original.size(), read_original, steps, c.count);
    EXPECT_EQ(planned.size, c.size);
    EXPECT_EQ(planned.read_at(c.offset, c.length), c.want);
  }
}

}  // namespace
}  // namespace ravelo

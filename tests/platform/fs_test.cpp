/*
 * Runs the file functions against real files and checks both the results and what is left on disk
 * afterwards, above all after a failure. GoogleTest builds a new FilesTest object for each test,
 * so each gets its own temporary folder and the same file names can recur without clashing.
 * Functions that can fail return a result that tests as true on success and otherwise carries an
 * error, often with the system's code, which the tests compare with error_code_not_found() or just
 * require to be present.
 */
#include "platform/fs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system.h"
#include "test_support.h"

namespace ravelo::platform {
namespace {

using ravelo::testing::TempDir;

struct JoinCase {
  std::string base;
  std::string component;
  std::string expected;
};

TEST(JoinPath, AddsOneSeparatorWhereNeeded) {
  const std::vector<JoinCase> posix = {
      {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"", "b", "b"}, {"/", "b", "/b"}, {"/x/y", "z.mp4", "/x/y/z.mp4"},
  };
  // "C:" gets no separator: "C:b" is relative to the current folder of that drive, while "C:\b"
  // would start at its root. A base that already ends in either kind of slash keeps it, so "a/"
  // gives "a/b".
  const std::vector<JoinCase> windows = {
      {"a", "b", "a\\b"},       {"a\\", "b", "a\\b"},   {"a/", "b", "a/b"},
      {"", "b", "b"},           {"C:", "b", "C:b"},     {"C:\\", "b", "C:\\b"},
      {"d:", "b", "d:b"},       {"C:\\Videos", "Ravelo", "C:\\Videos\\Ravelo"},
      {".", "ravelo", ".\\ravelo"},
  };
  for (const auto& c : is_windows ? windows : posix) {
    EXPECT_EQ(join_path(c.base, c.component), c.expected) << c.base << " + " << c.component;
  }
}

class FilesTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(FilesTest, CreateDirectoriesMakesEveryMissingParent) {
  const std::string nested = join_path(join_path(dir_.file("a"), "b"), "c");
  ASSERT_TRUE(create_directories(nested)) << "first";
  EXPECT_TRUE(is_directory(nested));
  EXPECT_TRUE(create_directories(nested)) << "an existing folder is fine";
}

TEST_F(FilesTest, CreateDirectoriesFailsWhenAFileIsInTheWay) {
  const std::string file = dir_.file("plain");
  ASSERT_TRUE(write_file(file, "x"));
  // The file blocks in two ways: as the wanted folder itself, and as a parent of it.
  for (const auto& path : {file, join_path(file, "sub")}) {
    const auto created = create_directories(path);
    ASSERT_FALSE(created) << path;
    EXPECT_TRUE(created.error().os_code().has_value());
  }
  EXPECT_FALSE(is_directory(file));
  EXPECT_TRUE(path_exists(file));
}

TEST_F(FilesTest, WriteFileTruncatesAndKeepsBytesExact) {
  const std::string file = dir_.file("data.bin");
  ASSERT_TRUE(write_file(file, std::string(5000, 'x')));
  // The length of 10 is given because the string would otherwise end at the zero byte. The literal
  // is split after \xFF since the "e" of "end" is a hex digit and would be read as part of the
  // escape. The 5000 bytes written before would show up in the length if the file were not
  // truncated.
  const std::string bytes("a\r\nb\n\0\xFF" "end", 10);
  ASSERT_TRUE(write_file(file, bytes));
  EXPECT_EQ(read_file(file), bytes);
  EXPECT_EQ(file_length(file), bytes.size());
  ASSERT_TRUE(write_file(file, ""));
  EXPECT_EQ(file_length(file), 0u);
}

TEST_F(FilesTest, ShortenFileKeepsTheBytesBeforeTheCut) {
  const std::string file = dir_.file("Stück \xE2\x9C\x93.mp4");
  // Ten bytes again, with a zero inside: the cut at 6 keeps "head", the zero byte and 0xFF, so the
  // kept part ends in bytes that are not text.
  const std::string bytes("head\0\xFFtail", 10);
  ASSERT_TRUE(write_file(file, bytes));
  ASSERT_TRUE(shorten_file(file, 6));
  EXPECT_EQ(read_file(file), bytes.substr(0, 6));
  ASSERT_TRUE(shorten_file(file, 6)) << "at its length already";
  ASSERT_TRUE(shorten_file(file, 0));
  EXPECT_EQ(file_length(file), 0u);
  // Even a cut to length 0 must not create the file.
  const auto missing = shorten_file(dir_.file("missing.mp4"), 0);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().os_code(), error_code_not_found());
}

TEST_F(FilesTest, NonAsciiFileNamesWork) {
  // Split before the "e" so that it is not taken as another hex digit of \x9F.
  const std::string file = dir_.file("Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93 \xD1\x84.txt");
  ASSERT_TRUE(write_file(file, "inhalt"));
  EXPECT_TRUE(path_exists(file));
  EXPECT_EQ(read_file(file), "inhalt");
}

// Functions that return data report the missing file as an error, while the two yes-or-no
// questions simply answer false.
TEST_F(FilesTest, MissingFileGivesTheNotFoundCode) {
  const std::string missing = dir_.file("missing.json");
  const auto read = read_file(missing);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().os_code(), error_code_not_found());
  const auto length = file_length(missing);
  ASSERT_FALSE(length);
  EXPECT_EQ(length.error().os_code(), error_code_not_found());
  EXPECT_FALSE(path_exists(missing));
  EXPECT_FALSE(is_directory(missing));
}

TEST_F(FilesTest, ReadingAFolderFails) {
  const auto read = read_file(dir_.file(""));
  ASSERT_FALSE(read);
  EXPECT_TRUE(read.error().os_code().has_value());
}

TEST_F(FilesTest, ReplaceFileOverwritesAnExistingTarget) {
  const std::string from = dir_.file("config.json.tmp");
  const std::string to = dir_.file("config.json");
  // The old content is longer than the new, so any remainder of it would show in the comparison.
  ASSERT_TRUE(write_file(to, "old and longer"));
  ASSERT_TRUE(write_file(from, "new"));
  ASSERT_TRUE(replace_file(from, to));
  EXPECT_EQ(read_file(to), "new");
  EXPECT_FALSE(path_exists(from));
}

TEST_F(FilesTest, ReplaceFileOntoAFolderFailsWithAnOsError) {
  const std::string from = dir_.file("config.json.tmp");
  const std::string to = dir_.file("config.json");
  ASSERT_TRUE(write_file(from, "new"));
  ASSERT_TRUE(create_directories(to));
  const auto replaced = replace_file(from, to);
  ASSERT_FALSE(replaced);
  const auto code = replaced.error().os_code();
  ASSERT_TRUE(code.has_value());
  // The number differs between systems, so the expected ending is built from the reported code: a
  // code of 5 would need the text to end in " (os error 5)".
  const std::string suffix = " (os error " + std::to_string(*code) + ")";
  EXPECT_TRUE(replaced.error().short_text().ends_with(suffix)) << replaced.error().short_text();
  EXPECT_EQ(read_file(from), "new") << "the temporary file stays";
  EXPECT_TRUE(is_directory(to));
}

TEST_F(FilesTest, ReplaceFileWithoutSourceGivesNotFound) {
  const auto replaced = replace_file(dir_.file("absent"), dir_.file("target"));
  ASSERT_FALSE(replaced);
  EXPECT_EQ(replaced.error().os_code(), error_code_not_found());
}

TEST_F(FilesTest, ReadOnlyFileReadsAtAnyOffsetAndLessAtTheEnd) {
  const std::string path = dir_.file("ranged");
  ASSERT_TRUE(write_file(path, "0123456789"));
  // Stays open while write_file changes the same path further down; on Windows that works only if
  // the file was opened in a mode that shares writing.
  auto file = ReadOnlyFile::open(path);
  ASSERT_TRUE(file) << file.error().full_text();
  EXPECT_EQ(file->length(), 10u);
  struct Case {
    std::uint64_t offset;
    std::size_t length;
    std::string expected;
  };
  // Reading at or past the end succeeds with fewer bytes or none: 100 bytes from offset 8 give
  // "89". The offset 1u << 31 no longer fits a signed 32-bit number. The largest one is 2^64 - 3,
  // where adding the length 8 wraps round to 5, which a check of offset plus length against the 10
  // bytes would wrongly accept.
  const std::vector<Case> cases = {
      {0, 4, "0123"}, {6, 4, "6789"}, {8, 100, "89"}, {10, 1, ""}, {1u << 31, 8, ""}, {~std::uint64_t{0} - 2, 8, ""},
      {3, 0, ""},
  };
  for (const auto& c : cases) {
    auto bytes = file->read_at(c.offset, c.length);
    ASSERT_TRUE(bytes) << c.offset << ": " << bytes.error().full_text();
    EXPECT_EQ(*bytes, c.expected) << c.offset << "+" << c.length;
  }
  // Another program may go on writing: the open file sees the new length.
  ASSERT_TRUE(write_file(path, "0123456789abc"));
  EXPECT_EQ(file->length(), 13u);
  // Four of the ten bytes asked for exist from offset 9 on.
  EXPECT_EQ(file->read_at(9, 10), "9abc");
}

TEST_F(FilesTest, ReadOnlyFileOfAMissingPathFails) {
  const auto file = ReadOnlyFile::open(dir_.file("missing"));
  ASSERT_FALSE(file);
  EXPECT_EQ(file.error().os_code(), error_code_not_found());
}

}  // namespace
}  // namespace ravelo::platform

namespace ravelo::platform {
namespace {

// The result has two levels: an error means the attempt failed, while a value says whether this
// call created the file. A name already in use is therefore a successful false, and the content
// under it stays untouched.
TEST_F(FilesTest, CreateNewFileTakesANameOnlyOnce) {
  const std::string path = dir_.file("ravelo-1.mp4");
  auto first = create_new_file(path);
  ASSERT_TRUE(first) << first.error().full_text();
  EXPECT_TRUE(*first);
  // The fallback of 99 makes a failed length query fail the check instead of passing as an empty
  // file.
  EXPECT_EQ(file_length(path).value_or(99), 0u);
  ASSERT_TRUE(write_file(path, "recorded"));
  auto second = create_new_file(path);
  ASSERT_TRUE(second) << second.error().full_text();
  EXPECT_FALSE(*second);
  EXPECT_EQ(read_file(path).value_or(""), "recorded");
  // A folder in the way also means the name is taken.
  ASSERT_TRUE(create_directories(dir_.file("folder")));
  // The fallback is true, so an error would fail here too: the answer has to be a real false.
  EXPECT_EQ(create_new_file(dir_.file("folder")).value_or(true), false);
}

// A missing parent is an error, not a false, so a caller trying one name after another can tell it
// from a taken name.
TEST_F(FilesTest, CreateNewFileInAMissingFolderFails) {
  auto created = create_new_file(join_path(dir_.file("missing"), "x.mp4"));
  ASSERT_FALSE(created);
  EXPECT_TRUE(created.error().os_code().has_value());
}

// Removing twice succeeds both times: what counts is that the file is gone afterwards.
TEST_F(FilesTest, RemoveFileIsFineWhenTheFileIsGone) {
  const std::string path = dir_.file("x");
  ASSERT_TRUE(write_file(path, "x"));
  EXPECT_TRUE(remove_file(path));
  EXPECT_FALSE(path_exists(path));
  EXPECT_TRUE(remove_file(path));
}

// The amount changes while other programs run, so it is only required to be above zero. A missing
// path has to fail rather than answer for the folder above it.
TEST_F(FilesTest, FreeDiskSpaceOfAFolderAndItsFiles) {
  auto folder = free_disk_space(dir_.path().string());
  ASSERT_TRUE(folder) << folder.error().full_text();
  EXPECT_GT(*folder, 0u);
  EXPECT_FALSE(free_disk_space(dir_.file("missing")));
}

}  // namespace
}  // namespace ravelo::platform

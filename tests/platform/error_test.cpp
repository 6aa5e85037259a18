/*
 * Checks how an Error renders itself: a system code becomes readable text with the code behind it,
 * and nested causes become one line. The codes come from platform helpers, so the same checks hold
 * on each system without fixed numbers or wording.
 */
#include "platform/error.h"

#include <gtest/gtest.h>

#include <string>

namespace ravelo {
namespace {

TEST(OsError, RendersSystemTextThenTheCode) {
  for (const int code : {platform::error_code_not_found(), platform::error_code_access_denied()}) {
    const Error e = platform::os_error(code);
    const std::string suffix = " (os error " + std::to_string(code) + ")";
    const std::string& text = e.short_text();
    // Must end the test on failure: with a shorter text, size() - suffix.size() would wrap around
    // and substr would throw.
    ASSERT_GT(text.size(), suffix.size());
    EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
    // The system's line break is gone, and there is a text before the code.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_NE(text[text.size() - suffix.size() - 1], ' ');
    EXPECT_EQ(e.os_code(), code);
    EXPECT_TRUE(e.causes().empty());
  }
}

TEST(ErrorChain, FullTextJoinsEveryCauseShortTextIsTheMessage) {
  const Error inner = platform::os_error(platform::error_code_not_found());
  const Error e = Error("Zielordner kann nicht erstellt werden: /x")
                      .caused_by(Error("mkdir failed").caused_by(inner));
  EXPECT_EQ(e.short_text(), "Zielordner kann nicht erstellt werden: /x");
  EXPECT_EQ(e.full_text(),
            "Zielordner kann nicht erstellt werden: /x: mkdir failed: " + inner.short_text());
  // The chain is flat: inner was attached to "mkdir failed", yet it is expected as the second
  // cause of e.
  ASSERT_EQ(e.causes().size(), 2u);
  EXPECT_EQ(e.causes()[0].short_text(), "mkdir failed");
  EXPECT_TRUE(e.causes()[0].causes().empty());
  EXPECT_EQ(e.causes()[1].os_code(), platform::error_code_not_found());
  EXPECT_EQ(e.os_code(), std::nullopt);
  EXPECT_EQ(Error("alone").full_text(), "alone");
}

}  // namespace
}  // namespace ravelo

/*
 * Checks the settings text format in both directions: parseSettings turns raw bytes into key/value
 * pairs, a count of unreadable lines and the number of the first such line, and settingsText
 * writes pairs back out as text. Keys in General carry no prefix, while keys of any other section
 * come back as the section name, a slash and the key, e.g. Other/x. The second test writes a map
 * and parses the result, so the two functions must agree on that naming.
 */
#include "platform/core/detail/SettingsText.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using core::SettingsValues;

TEST(SettingsTextTest, ReadsEveryReadableLineAndSkipsOnlyTheRest) {
    using namespace std::string_literals;
    // One row per input. skipped counts the lines that could not be read, and firstSkipped is the
    // 1-based number of the first of them, or 0 when none was skipped. For example,
    // "[General]\nPan=-1\nstray line\n" skips only its third line, giving 1 and 3.
    const struct {
        const char* name;
        std::string bytes;
        SettingsValues values;
        std::size_t skipped;
        std::size_t firstSkipped;
    } cases[] = {
        {"as written by the app", "[General]\nPan=-0.07\n", {{"Pan", "-0.07"}}, 0, 0},
        {"byte order mark, CRLF, no final newline",
         "\xEF\xBB\xBF[General]\r\nPan=1\r\nx=2",
         {{"Pan", "1"}, {"x", "2"}},
         0,
         0},
        {"comments, blanks and spaces around key and value",
         "; note\n# note\n\n  [General]\n\t Pan =  -1 \t\n",
         {{"Pan", "-1"}},
         0,
         0},
        {"a stray line", "[General]\nPan=-1\nstray line\n", {{"Pan", "-1"}}, 1, 3},
        {"keys above any section are General's",
         "Pan=0.5\n[Other]\nx=2\n",
         {{"Pan", "0.5"}, {"Other/x", "2"}},
         0,
         0},
        {"and a later General key of the same name wins",
         "Pan=1\n[General]\nPan=2\n",
         {{"Pan", "2"}},
         0,
         0},
        {"keys after a broken header have none either",
         "[General]\na=1\n[broken\nb=2\n[]\nc=3\n[Other]\nd=4\n",
         {{"a", "1"}, {"Other/d", "4"}},
         4,
         3},
        {"an empty key", "[General]\n=1\n =2\na=\n", {{"a", ""}}, 2, 2},
        {"lines that are not UTF-8 or hold control characters",
         "[General]\nPan=0.5\xff\nok=1\nx=\x01\ny=a\0b\n"s,
         {{"ok", "1"}},
         3,
         2},
        {"binary", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, {}, 3, 1},
        {"the last of a repeated key wins",
         "[General]\nPan=1\n[Other]\nPan=3\n[General]\nPan=2\n",
         {{"Pan", "2"}, {"Other/Pan", "3"}},
         0,
         0},
        {"empty", "", {}, 0, 0},
    };
    // Every case runs the same three checks, so SCOPED_TRACE adds the case name to any failure.
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.name);
        const core::ParsedSettings parsed = core::parseSettings(expected.bytes);
        EXPECT_EQ(parsed.values, expected.values);
        EXPECT_EQ(parsed.skippedLines, expected.skipped);
        EXPECT_EQ(parsed.firstSkippedLine, expected.firstSkipped);
    }
}

TEST(SettingsTextTest, WritesTheGeneralSectionFirstAndReadsBackTheSame) {
    const SettingsValues values = {
        {"Alpha/b", "\"x, y\""}, {"Pan", "-1"}, {"Zeta/c", "1, 2"}, {"word", "abc"}};
    // General comes first, without a header prefix on its keys, and each other section follows
    // under its own header after a blank line. Alpha comes before Zeta here, matching the expected
    // text.
    const std::string text = core::settingsText(values);
    EXPECT_EQ(text, "[General]\nPan=-1\nword=abc\n\n[Alpha]\nb=\"x, y\"\n\n[Zeta]\nc=1, 2\n");
    // Reading the written text back must give exactly the input map and skip no line, quotes and
    // commas in values included.
    const core::ParsedSettings parsed = core::parseSettings(text);
    EXPECT_EQ(parsed.values, values);
    EXPECT_EQ(parsed.skippedLines, 0u);
}

} // namespace

/*
 * Unit tests for the panel's text helpers: integer parsing, tip lookup by numeric id in the
 * panel's string table, replacement of bytes that are not UTF-8, collapsing of log line endings,
 * and the offline check driven by the platform's connection flags. Each test walks a table of
 * inputs and expected outputs and tags any failure with its input. The last test also clears the
 * forced connection state, so later tests see the real one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "panel/pages/PageText.h"
#include "platform/InternetConnection.h"

namespace {

// Parsing skips leading blanks, takes one sign and stops at the first non-digit. Text with no
// leading digit gives 0. Values beyond the int range clamp to INT_MAX or INT_MIN instead of
// wrapping.
TEST(PageTextTest, NumbersAreReadAsTheCLibraryReadsThemWithoutOverflow) {
    const std::pair<const char*, int> cases[] = {
        {"8080", 8080}, {"  42", 42}, {"12ab", 12}, {"", 0}, {"abc", 0}, {"-7", -7}, {"+9", 9},
        {"99999999999999999999", INT_MAX}, {"-99999999999999999999", INT_MIN}};
    for (auto [text, value] : cases) EXPECT_EQ(AsciiToInt(text), value) << text;
}

TEST(PageTextTest, TipsComeFromThePanelsStringTable) {
    EXPECT_EQ(PageString(1), "Are you sure you want to delete all the proxy list?");
    // The string table is returned verbatim, trailing blank included, so callers must not expect
    // trimmed text.
    EXPECT_EQ(PageString(1013), "Clear the view above. ") << "texts keep their trailing blanks";
    EXPECT_EQ(PageString(1104),
              "Type negotiation time out for the proxy servers. (If the proxy didn\u2019t respond during "
              "this time, it is considered non-functional)");
}

// Valid multi-byte text passes through untouched. Each byte the decoder rejects, including each
// byte of a sequence cut off at the end, becomes its own replacement character. Empty input stays
// empty.
TEST(PageTextTest, BytesThatAreNotUtf8BecomeReplacementCharactersOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain.example:80", "plain.example:80"},
        {"h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80", "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"caf\xE9.example", "caf\xEF\xBF\xBD.example"},
        {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"", ""},
    };
    for (auto [bytes, text] : cases) EXPECT_EQ(ValidUtf8(bytes), text) << bytes;
}

// A carriage return is dropped wherever it stands. So CR CR LF and CR LF each become one newline,
// and a lone CR between letters simply vanishes.
TEST(PageTextTest, LogLinesShowOneBreakEachWhateverTheirEnding) {
    const std::pair<const char*, const char*> cases[] = {
        {"Connecting...\r\r\nSending request...\r\r\n", "Connecting...\nSending request...\n"},
        {"\r\n---User has stopped hunting-----\r\n\r\n", "\n---User has stopped hunting-----\n\n"},
        {"a\rb", "ab"},
        {"", ""}};
    for (auto [log, shown] : cases) EXPECT_EQ(EditLineBreaks(log), shown) << log;
}

// Connected only when some flag besides the offline one is set. No flags, or the offline flag
// alone, reads as offline; LAN together with offline still reads as connected.
TEST(PageTextTest, OnlyTheOfflineFlagAloneOrNoConnectionCountsAsOffline) {
    const std::pair<platform::DWORD, bool> cases[] = {
        {0, false},
        {platform::INTERNET_CONNECTION_OFFLINE, false},
        {platform::INTERNET_CONNECTION_LAN, true},
        {platform::INTERNET_CONNECTION_LAN | platform::INTERNET_CONNECTION_OFFLINE, true}};
    for (auto [flags, connected] : cases) {
        // The forced state lasts until it is cleared with nullopt below.
        platform::internet_test::SetConnectedState(flags);
        EXPECT_EQ(IsInternetConnected(), connected) << flags;
    }
    platform::internet_test::SetConnectedState(std::nullopt);
}

}  // namespace

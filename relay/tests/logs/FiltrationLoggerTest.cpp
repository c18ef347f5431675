/*
 * Tests the filtration logger's eight counters: each renders as one CRLF-ended line in a fixed
 * order, counts add up beyond 32 bits, ResetLog zeroes every one, changes post a message only
 * while a window is attached, and a copy keeps its own counts. Every check reads the logger back
 * through Text(), which renders it into a recording edit.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "logs/LogSinks.h"
#include "relay/engine/EngineMessages.h"
#include "relay/logs/CFiltrationLogger.h"

namespace {

using logtest::RecordingText;

class FiltrationLoggerTest : public logtest::LogTest {
protected:
    // The edit is seeded with other text, and the tests compare the whole result, so AddToLog must
    // replace the edit's contents rather than append, and do it in one write.
    std::string Text() const {
        RecordingText edit;
        edit.text = "old text";
        log_.AddToLog(edit);
        EXPECT_EQ(edit.writes, 1);
        return edit.text;
    }

    CFiltrationLogger log_;
};

TEST_F(FiltrationLoggerTest, EachCounterHasItsOwnLineInMemberOrder) {
    log_.IncrementBlockedImages(1);
    log_.IncrementBlockedPopUps(2);
    log_.IncrementFlashBanners(3);
    log_.IncrementAdsWindows(4);
    log_.IncrementBlockedServers(5);
    log_.IncrementStatusBars(6);
    log_.IncrementContextMenuDisablers(7);
    log_.IncrementCookies(8);
    // The Ad windows line has no spaces around its colon; the expected text matches the logger's
    // format byte for byte.
    EXPECT_EQ(Text(),
              "The number of blocked images is : 1\r\n"
              "The number of blocked popup windows is : 2\r\n"
              "The number of blocked flash banners is : 3\r\n"
              "The number of blocked Ad windows is:4\r\n"
              "The number of blocked servers is : 5\r\n"
              "The number of blocked status bars is : 6\r\n"
              "The number of blocked context menus are : 7\r\n"
              "The number of blocked cookies are : 8\r\n");
}

TEST_F(FiltrationLoggerTest, CookiesAddUpAndResetReturnsEveryCounterToZero) {
    log_.IncrementCookies(3);
    log_.IncrementCookies(3);
    EXPECT_NE(Text().find("The number of blocked cookies are : 6\r\n"), std::string::npos);
    log_.IncrementBlockedServers(2);
    log_.ResetLog();
    EXPECT_EQ(Text(),
              "The number of blocked images is : 0\r\n"
              "The number of blocked popup windows is : 0\r\n"
              "The number of blocked flash banners is : 0\r\n"
              "The number of blocked Ad windows is:0\r\n"
              "The number of blocked servers is : 0\r\n"
              "The number of blocked status bars is : 0\r\n"
              "The number of blocked context menus are : 0\r\n"
              "The number of blocked cookies are : 0\r\n");
}

// A page can hold millions of pop-up calls: over a long run a counter
// passes 2^31 and 2^32 and still reads as the count, never negative.
TEST_F(FiltrationLoggerTest, CountersKeepCountingPast32Bits) {
    using Increment = void (CFiltrationLogger::*)(int);
    // Each increment member is paired with its line prefix so the same overflow steps run on every
    // counter.
    const std::vector<std::pair<Increment, std::string>> counters = {
        {&CFiltrationLogger::IncrementBlockedImages, "The number of blocked images is : "},
        {&CFiltrationLogger::IncrementBlockedPopUps, "The number of blocked popup windows is : "},
        {&CFiltrationLogger::IncrementFlashBanners, "The number of blocked flash banners is : "},
        {&CFiltrationLogger::IncrementAdsWindows, "The number of blocked Ad windows is:"},
        {&CFiltrationLogger::IncrementBlockedServers, "The number of blocked servers is : "},
        {&CFiltrationLogger::IncrementStatusBars, "The number of blocked status bars is : "},
        {&CFiltrationLogger::IncrementContextMenuDisablers, "The number of blocked context menus are : "},
        {&CFiltrationLogger::IncrementCookies, "The number of blocked cookies are : "},
    };
    for (const auto& [increment, line] : counters) {
        (log_.*increment)(INT_MAX);
        (log_.*increment)(1);
        // INT_MAX plus 1 is 2147483648, one past the largest signed 32-bit value, so a 32-bit
        // signed counter would show a negative number here.
        EXPECT_NE(Text().find(line + "2147483648\r\n"), std::string::npos) << line;
        (log_.*increment)(INT_MAX);
        (log_.*increment)(INT_MAX);
        (log_.*increment)(10);
        // 2147483648 plus 2147483647 twice plus 10 gives 6442450952, beyond 2^32 (4294967296), so
        // a 32-bit unsigned counter would also wrap.
        EXPECT_NE(Text().find(line + "6442450952\r\n"), std::string::npos) << line;
    }
    // Reset must also clear counters that have grown past 32 bits.
    log_.ResetLog();
    EXPECT_NE(Text().find("The number of blocked popup windows is : 0\r\n"), std::string::npos);
}

// Expected posts: the increment before Attach sends none, UpdateView 1, the eight increments 8,
// ResetLog 1, and the increment after Dettach none, for 10.
TEST_F(FiltrationLoggerTest, EveryChangePostsWhileAWindowIsAttached) {
    log_.IncrementCookies(1);
    log_.Attach(view_.hwnd());
    log_.UpdateView();
    log_.IncrementBlockedImages(1);
    log_.IncrementBlockedPopUps(1);
    log_.IncrementFlashBanners(1);
    log_.IncrementAdsWindows(1);
    log_.IncrementBlockedServers(1);
    log_.IncrementStatusBars(1);
    log_.IncrementContextMenuDisablers(1);
    log_.IncrementCookies(1);
    log_.ResetLog();
    log_.Dettach();
    log_.IncrementCookies(1);
    // Posted messages are only counted once they have been delivered.
    Settle();
    EXPECT_EQ(view_.Count(WM_RELAY_FILTERLOG_CHANGED), 10);
    EXPECT_EQ(Posted().size(), 10u);
    EXPECT_NE(Text().find("cookies are : 1\r\n"), std::string::npos);
}

TEST_F(FiltrationLoggerTest, ACopyTakesTheCounters) {
    log_.IncrementStatusBars(4);
    // The copy is taken before the reset, so resetting the original must leave the copy's count of
    // 4.
    CFiltrationLogger copy(log_);
    log_.ResetLog();
    RecordingText edit;
    copy.AddToLog(edit);
    EXPECT_NE(edit.text.find("status bars is : 4\r\n"), std::string::npos);
}

}  // namespace

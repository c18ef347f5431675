#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include "platform/ProgramLog.h"
#include "platform/Root.h"
#include "platform/Time.h"
#include "support/ScopedTimeZone.h"
#include "support/TempRoot.h"

namespace {

using kvtest::ScopedTimeZone;
using kvtest::UtcMoment;

// Time awake, however long the program waited, is no sleep of the machine;
// a sleep after the mark is.
TEST(SuspendedTimeTest, TellsASleepOfTheMachineFromTimeAwake) {
    const std::uint64_t mark = platform::SuspendedMs();
    const platform::DWORD began = platform::GetTickCount();
    while (platform::GetTickCount() - began < 50) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(platform::SuspendedSince(mark));
    platform::time_test::AddSuspended(std::chrono::minutes(5));
    EXPECT_TRUE(platform::SuspendedSince(mark));
    EXPECT_FALSE(platform::SuspendedSince(platform::SuspendedMs()));
}

TEST(LocalTimeTest, FollowsTheZoneSetWhileTheProgramRuns) {
    // One process going through several zones in turn, as a laptop does on
    // a journey: each formatting uses the zone of its moment.
    const std::time_t moment = UtcMoment(2026, 10, 25, 22, 30);
    const struct {
        const char* zone;
        const char* shown;
    } cases[] = {
        {"UTC", "2026-10-25 22:30"},
        {"Europe/Berlin", "2026-10-25 23:30"},
        {"Asia/Tokyo", "2026-10-26 07:30"},
        {"America/New_York", "2026-10-25 18:30"},
        {"UTC", "2026-10-25 22:30"},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        if (!zone.Available()) GTEST_SKIP() << "no zone data for " << c.zone;
        EXPECT_EQ(platform::FormatLocalTime(moment, "%Y-%m-%d %H:%M"), c.shown) << c.zone;
    }
}

TEST(LocalTimeTest, CountsDaysBackOnTheCalendarAcrossDaylightSaving) {
    const struct {
        const char* zone;
        std::time_t now;
        unsigned long days;
        const char* date;
    } cases[] = {
        // An hour before midnight after the clocks went back: the week
        // holds a 25-hour day.
        {"Europe/Berlin", UtcMoment(2026, 10, 25, 22, 30), 7, "2026-10-18"},
        // Half an hour after midnight after the clocks went forward: the
        // week holds a 23-hour day.
        {"Europe/Berlin", UtcMoment(2026, 4, 3, 22, 30), 7, "2026-03-28"},
        {"America/New_York", UtcMoment(2026, 11, 8, 4, 30), 7, "2026-10-31"},
        {"UTC", UtcMoment(2026, 12, 13, 0, 10), 0, "2026-12-13"},
        {"UTC", UtcMoment(2026, 12, 13, 0, 10), 1, "2026-12-12"},
        {"UTC", UtcMoment(2026, 1, 3, 10, 0), 7, "2025-12-27"},
        {"UTC", UtcMoment(2028, 3, 1, 10, 0), 1, "2028-02-29"},
        // Past the end of 32-bit seconds.
        {"UTC", UtcMoment(2038, 1, 20, 12, 0), 7, "2038-01-13"},
        {"Asia/Tokyo", UtcMoment(2000, 1, 1, 0, 0), 1, "1999-12-31"},
    };
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        if (!zone.Available()) GTEST_SKIP() << "no zone data for " << c.zone;
        EXPECT_EQ(platform::LocalDateDaysBefore(c.now, c.days), c.date) << c.zone << " " << c.days;
    }
}

class ProgramLogTimeTest : public kvtest::RootedTest {};

// The first "YYYY-MM-DD HH:MM:SS" of a line, read as plain calendar fields.
std::time_t StampOf(const std::string& line) {
    std::tm t{};
    EXPECT_NE(::strptime(line.c_str(), "%Y-%m-%d %H:%M:%S", &t), nullptr) << line;
    return ::timegm(&t);
}

TEST_F(ProgramLogTimeTest, StampsLinesInTheZoneOfTheirMoment) {
    {
        ScopedTimeZone zone("UTC");
        platform::LogNotice("first");
    }
    {
        ScopedTimeZone zone("Asia/Tokyo");
        if (!zone.Available()) GTEST_SKIP() << "no zone data for Asia/Tokyo";
        platform::LogNotice("second");
    }
    const std::string log = kvtest::ReadFile(platform::ProgramFolder() / "Kavelin.log");
    const std::size_t second = log.find('\n') + 1;
    ASSERT_NE(log.find("first"), std::string::npos) << log;
    ASSERT_NE(log.find("second", second), std::string::npos) << log;
    // Tokyo is nine hours ahead; the second line is written after the first.
    const std::time_t apart = StampOf(log.substr(second)) - StampOf(log);
    EXPECT_GE(apart, 9 * 3600) << log;
    EXPECT_LT(apart, 10 * 3600) << log;
}

}  // namespace

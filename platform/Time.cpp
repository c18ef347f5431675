#include "platform/Time.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <thread>

namespace platform {

DWORD GetTickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Sleep(DWORD ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {

// The two clocks are read one after the other, so their difference moves
// by a little without any sleep.
constexpr std::uint64_t kReadingSlackMs = 1000;

std::atomic<std::uint64_t> g_addedSuspendedMs{0};

std::int64_t ClockMs(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

std::uint64_t SuspendedMs() {
    const std::int64_t monotonic = ClockMs(CLOCK_MONOTONIC);
    const std::int64_t boot = ClockMs(CLOCK_BOOTTIME);
    return static_cast<std::uint64_t>(std::max<std::int64_t>(boot - monotonic, 0)) + g_addedSuspendedMs.load();
}

bool SuspendedSince(std::uint64_t mark) { return SuspendedMs() > mark + kReadingSlackMs; }

namespace time_test {
void AddSuspended(std::chrono::milliseconds slept) {
    g_addedSuspendedMs.fetch_add(static_cast<std::uint64_t>(std::max<std::int64_t>(slept.count(), 0)));
}
}  // namespace time_test

std::optional<std::tm> LocalTime(std::time_t moment) {
    // localtime_r reads the zone only once per process; tzset looks again
    // (TZ, or a changed /etc/localtime).
    ::tzset();
    std::tm local{};
    if (!::localtime_r(&moment, &local)) return std::nullopt;
    return local;
}

namespace {

std::string Format(const std::tm& local, const char* format) {
    char text[128];
    if (std::strftime(text, sizeof text, format, &local) == 0) return {};
    return text;
}

}  // namespace

std::string FormatLocalTime(std::time_t moment, const char* format) {
    const std::optional<std::tm> local = LocalTime(moment);
    return local ? Format(*local, format) : std::string();
}

std::string LocalDateDaysBefore(std::time_t now, unsigned long days) {
    std::optional<std::tm> local = LocalTime(now);
    if (!local) return {};
    // Whole calendar days: a day that daylight saving makes 23 or 25 hours
    // long would move a count of 24-hour steps to the wrong date near
    // midnight. Noon has no gap or repeat in any zone.
    local->tm_mday -= static_cast<int>(std::min<unsigned long>(days, INT_MAX / 2));
    local->tm_hour = 12;
    local->tm_min = 0;
    local->tm_sec = 0;
    local->tm_isdst = -1;
    if (std::mktime(&*local) == static_cast<std::time_t>(-1)) return {};
    return Format(*local, "%Y-%m-%d");
}

}  // namespace platform

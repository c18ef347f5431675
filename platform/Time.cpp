#include "platform/Time.h"

#include <algorithm>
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

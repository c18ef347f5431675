#pragma once
// Millisecond clock and sleeping; local dates and times of the wall clock.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/Types.h"

namespace platform {

// Milliseconds since an arbitrary start, from the monotonic clock; wraps
// after 49.7 days like the Windows counter, so compare differences.
DWORD GetTickCount();
void Sleep(DWORD ms);

// Milliseconds this machine has spent suspended (asleep) since it started.
// Ticks and waits here count on the monotonic clock, which stands still
// while the machine sleeps; the boot-time clock goes on, so the difference
// grows by each sleep. A reading marks a moment for SuspendedSince.
std::uint64_t SuspendedMs();
// True when the machine slept after the reading mark was taken.
bool SuspendedSince(std::uint64_t mark);

namespace time_test {
// Adds to the time the machine seems to have slept: a sleep that tests
// can make.
void AddSuspended(std::chrono::milliseconds slept);
}  // namespace time_test

// The moment in the time zone the system has now: a zone the user changes
// while a program runs counts from the next call on.
std::optional<std::tm> LocalTime(std::time_t moment);
// The moment in the current zone as strftime's format gives it; empty when
// it cannot be formed.
std::string FormatLocalTime(std::time_t moment, const char* format);
// The local date ("%Y-%m-%d") that lies days calendar days before the date
// of now; empty when it cannot be formed.
std::string LocalDateDaysBefore(std::time_t now, unsigned long days);

}  // namespace platform

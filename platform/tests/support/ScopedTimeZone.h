#pragma once
// Puts the whole process in a named time zone for the object's life, as a
// user changing the zone while the programs run does, and puts the previous
// one back afterwards. Tests ask Available() first and skip when the system
// lacks the zone's data.

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace kvtest {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        available_ = zone == "UTC" || std::filesystem::exists("/usr/share/zoneinfo/" + zone);
        ::setenv("TZ", zone.c_str(), 1);
    }
    ~ScopedTimeZone() {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    bool Available() const { return available_; }

private:
    std::optional<std::string> saved_;
    bool available_ = false;
};

// A moment given as UTC calendar fields.
inline std::time_t UtcMoment(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return ::timegm(&t);
}

}  // namespace kvtest

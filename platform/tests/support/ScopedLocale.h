#pragma once
// Switches the whole process to a named locale for the object's life, as
// GTK does for the GUI programs at start-up, and puts the previous one back
// afterwards. Tests ask Available() first and skip when the system lacks
// the locale (scripts/setup.sh generates the ones the tests name).

#include <clocale>
#include <string>

namespace kvtest {

// The locales the programs' users may run under, beside the C locale: a
// decimal comma, and the Turkish dotted and dotless i in UTF-8 and in a
// one-byte character set.
inline constexpr const char* kUserLocales[] = {"de_DE.UTF-8", "tr_TR.UTF-8", "tr_TR.ISO-8859-9"};

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
        available_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool Available() const { return available_; }

private:
    std::string saved_;
    bool available_ = false;
};

}  // namespace kvtest

#include "settings/RegValues.h"

#include <string>

#include "platform/ProgramLog.h"

namespace regvalues {
namespace {

thread_local int t_lenientReads = 0;

// Shown texts stay short: a hand-edited value may be of any length.
constexpr std::size_t kShownChars = 40;

std::string Where(const platform::RegKey& key, std::string_view name) {
    return key.path() + "\\" + std::string(name);
}

// Digits only, with blanks around them; at most 0xFFFFFFFF.
bool ParseDecimal(std::string_view text, platform::DWORD& value) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    unsigned long long number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<unsigned>(c - '0');
        if (number > 0xFFFFFFFFull) return false;
    }
    value = static_cast<platform::DWORD>(number);
    return true;
}

}  // namespace

LenientReads::LenientReads() { ++t_lenientReads; }
LenientReads::~LenientReads() { --t_lenientReads; }
bool LenientReads::Active() { return t_lenientReads > 0; }

bool QueryNumber(const platform::RegKey& key, std::string_view name, platform::DWORD& value) {
    const platform::LONG result = key.QueryDWORDValue(name, value);
    if (result == platform::ERROR_SUCCESS) return true;
    if (result != platform::ERROR_INVALID_DATA) return false;
    std::string text;
    if (key.QueryStringValue(name, text) == platform::ERROR_SUCCESS && ParseDecimal(text, value)) return true;
    if (text.size() > kShownChars) text = text.substr(0, kShownChars) + "...";
    platform::LogNotice("The stored value " + Where(key, name) + " holds no number" +
                        (text.empty() ? std::string() : " (\"" + text + "\")") + "; it is not used.");
    return false;
}

void TellReplaced(const platform::RegKey& key, std::string_view name, platform::DWORD stored,
                  platform::DWORD fallback) {
    platform::LogNotice("The stored value " + Where(key, name) + " holds " + std::to_string(stored) +
                        ", which cannot be used; " + std::to_string(fallback) + " is used instead.");
}

}  // namespace regvalues

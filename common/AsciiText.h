#pragma once
// Character classes, case folding and decimal texts that do not depend on
// the process's locale. Our programs keep the C locale, but a host that
// loads our libraries may switch to the user's, while names, stored values
// and wire bytes must read and compare the same everywhere: under a
// Turkish locale the C library folds 'I' to a dotless i (or not at all),
// and under many locales it writes a decimal comma. Only the 26 ASCII
// letters have a case here; every other byte is kept as it is.

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace asciitext {

constexpr bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAlpha(char c) { return IsUpper(c) || IsLower(c); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAlnum(char c) { return IsAlpha(c) || IsDigit(c); }
// The C locale's white space: blank, tab, new line, vertical tab, form feed, return.
constexpr bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string Lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), ToLower);
    return out;
}

inline std::string Uppered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), ToUpper);
    return out;
}

// Like strcasecmp in the C locale: below, equal to or above 0, comparing
// lower-cased bytes as unsigned.
inline int CompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(ToLower(a[i]));
        const auto y = static_cast<unsigned char>(ToLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// value with the given number of decimals and a point, as "%.Nf" writes it
// in the C locale.
inline std::string Fixed(double value, int decimals) {
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0";
    return std::string(buffer, result.ptr);
}

}  // namespace asciitext

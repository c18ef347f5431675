/*
 * Turns text into numbers and back without a locale. Blanks and one leading plus are skipped
 * before std::from_chars, and null, unparsable or out-of-range text gives 0.
 */
#include "relay/pool/NumberText.h"

#include <charconv>
#include <cstring>

#include "common/AsciiText.h"

namespace numbertext {
namespace {

const char* SkipBlanks(const char* text) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' ||
           *text == '\v') {
        ++text;
    }
    return text;
}

}  // namespace

int ToInt(const char* text) {
    if (!text) return 0;
    text = SkipBlanks(text);
    if (*text == '+') ++text;
    int value = 0;
    // Text after the number is ignored, so " +12ab" gives 12.
    const auto [end, ec] = std::from_chars(text, text + std::strlen(text), value);
    (void)end;
    return ec == std::errc() ? value : 0;
}

double ToDouble(const char* text) {
    if (!text) return 0;
    text = SkipBlanks(text);
    if (*text == '+') ++text;
    double value = 0;
    const auto [end, ec] = std::from_chars(text, text + std::strlen(text), value);
    (void)end;
    return ec == std::errc() ? value : 0;
}

std::string FromInt(int value) {
    // Sixteen bytes hold the widest 32-bit value, "-2147483648", at 11 characters.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Fixed3(double value) {
    return asciitext::Fixed(value, 3);
}

}  // namespace numbertext

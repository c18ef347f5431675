/*
 * Free functions with no shared state that turn string-table, edit-field and engine text into what
 * the pages show or store, plus the pages' connection test.
 */
#include "panel/pages/PageText.h"

#include <climits>

#include "common/Utf8.h"
#include "kvres/DeskStrings.h"
#include "platform/InternetConnection.h"

std::string PageString(unsigned id) { return kvres::DeskStrings().LoadString(id); }

int AsciiToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The long long can't overflow, because the loop stops once the value passes INT_MAX + 1.
        // For example, "99999999999" stops after ten digits and is clamped to INT_MAX. INT_MAX + 1
        // itself is still allowed, so that "-2147483648" negates to exactly INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string DecimalText(long long value) { return std::to_string(value); }

std::string EditLineBreaks(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Dropping every '\r' turns both "\r\n" and "\r\r\n" into a single '\n', and makes a lone
        // '\r' vanish.
        if (c != '\r') shown += c;
    }
    return shown;
}

std::string ValidUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = utf8::SequenceLength(bytes);
        // A length of 0 means no well-formed sequence starts here. Only that one byte is replaced
        // and the scan resumes at the next byte, so a broken multi-byte sequence gives one
        // replacement per byte.
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            bytes.remove_prefix(1);
        } else {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return text;
}

bool IsInternetConnected() {
    platform::DWORD flags = 0;
    const bool connected = platform::InternetGetConnectedState(&flags, 0);
    return connected && flags != platform::INTERNET_CONNECTION_OFFLINE;
}

#include "settings/ServerEntry.h"

#include <cstdint>
#include <vector>

#include "common/AsciiText.h"
#include "common/Utf8.h"

namespace serverentry {
namespace {

// Decodes UTF-8 strictly (utf8::SequenceLength); false for any other byte
// sequence.
bool DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    while (!text.empty()) {
        const std::size_t length = utf8::SequenceLength(text);
        if (length == 0) return false;
        out.push_back(utf8::CodePoint(text, length));
        text.remove_prefix(length);
    }
    return true;
}

// Lower case of the capitals of the Latin, Greek and Cyrillic letters
// names are usually written in; every other code point stays.
char32_t LowerLetter(char32_t c) {
    if (c < 0x80) return static_cast<char32_t>(asciitext::ToLower(static_cast<char>(c)));
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if (c == 0x178) return 0xFF;
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return (c % 2 == (oddCapitals ? 1u : 0u)) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

// Punycode (RFC 3492) of one label holding code points beyond ASCII.
std::string Punycode(const std::vector<char32_t>& label) {
    constexpr std::uint64_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700;
    const auto digit = [](std::uint64_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); };
    const auto adapt = [&](std::uint64_t delta, std::uint64_t points, bool first) {
        delta = first ? delta / kDamp : delta / 2;
        delta += delta / points;
        std::uint64_t k = 0;
        while (delta > ((kBase - kTMin) * kTMax) / 2) {
            delta /= kBase - kTMin;
            k += kBase;
        }
        return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
    };
    std::string out;
    for (const char32_t c : label) {
        if (c < 0x80) out += static_cast<char>(c);
    }
    const std::uint64_t basic = out.size();
    if (basic > 0) out += '-';
    std::uint64_t n = 0x80, delta = 0, bias = 72, handled = basic;
    while (handled < label.size()) {
        std::uint64_t next = UINT64_MAX;
        for (const char32_t c : label) {
            if (c >= n && c < next) next = c;
        }
        delta += (next - n) * (handled + 1);
        n = next;
        for (const char32_t c : label) {
            if (c < n) ++delta;
            if (c != n) continue;
            std::uint64_t q = delta;
            for (std::uint64_t k = kBase;; k += kBase) {
                const std::uint64_t t = k <= bias ? kTMin : (k >= bias + kTMax ? kTMax : k - bias);
                if (q < t) break;
                out += digit(t + (q - t) % (kBase - t));
                q = (q - t) / (kBase - t);
            }
            out += digit(q);
            bias = adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return "xn--" + out;
}

// The ASCII form of a name: labels beyond ASCII in lower case and punycode.
// Empty when the name is not UTF-8.
std::string AsciiName(std::string_view name) {
    std::string out;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t dot = std::min(name.find('.', start), name.size());
        const std::string_view label = name.substr(start, dot - start);
        std::vector<char32_t> points;
        if (!DecodeUtf8(label, points)) return {};
        bool ascii = true;
        for (char32_t& c : points) {
            c = LowerLetter(c);
            ascii = ascii && c < 0x80;
        }
        if (ascii) {
            out += label;
        } else {
            out += Punycode(points);
        }
        if (dot == name.size()) break;
        out += '.';
        start = dot + 1;
    }
    return out;
}

bool IsNameChar(char c) {
    return asciitext::IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == ':' || c == '[' || c == ']';
}

}  // namespace

std::string HostOf(std::string_view entry) {
    if (entry.size() > kMaxEntry) return {};
    while (!entry.empty() && asciitext::IsSpace(entry.front())) entry.remove_prefix(1);
    while (!entry.empty() && asciitext::IsSpace(entry.back())) entry.remove_suffix(1);
    if (const std::size_t scheme = entry.find("://"); scheme != std::string_view::npos) {
        entry.remove_prefix(scheme + 3);
    }
    entry = entry.substr(0, entry.find_first_of("/?#"));
    if (const std::size_t user = entry.rfind('@'); user != std::string_view::npos) entry.remove_prefix(user + 1);
    while (!entry.empty() && (entry.front() == '*' || entry.front() == '.')) entry.remove_prefix(1);
    const std::size_t port = entry.rfind(':');
    const bool hasPort = port != std::string_view::npos && entry.find(']', port) == std::string_view::npos;
    std::string_view name = hasPort ? entry.substr(0, port) : entry;
    while (!name.empty() && name.back() == '.') name.remove_suffix(1);
    if (name.empty()) return {};
    std::string host = AsciiName(name);
    if (host.empty()) return {};
    host = asciitext::Lowered(host);
    if (hasPort) host += entry.substr(port);
    for (const char c : host) {
        if (!IsNameChar(c)) return {};
    }
    return host;
}

std::optional<std::string> Refusal(std::string_view entry) {
    if (!HostOf(entry).empty()) return std::nullopt;
    // A long entry is named by its beginning.
    const std::string shown = entry.size() > 60 ? std::string(entry.substr(0, 60)) + "..." : std::string(entry);
    return "\"" + shown +
           "\" is not a server name the filter can match.\r\n"
           "Type one server name, such as www.servername.com, without spaces or wildcards inside it "
           "and at most " + std::to_string(kMaxEntry) + " characters long.";
}

}  // namespace serverentry

/*
 * Scans page text for proxy addresses and adds each one to the global proxy pool. LeechProxies
 * splits the text in place into words at delimiter characters. A word with a dot and a colon is
 * checked as a whole address:port. A word with only a dot is held as a pending address whose port
 * may come within the next words. The checks accept only words made entirely of allowed characters
 * and refuse private, loop-back and link-local IPv4 beginnings. AddProxyToPool removes zero
 * padding, adds the proxy to the pool and reports each new address:port once to the bridge's
 * window.
 */
#include "relay/hunter/CProxyParser.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "common/AsciiText.h"
#include "relay/engine/CBaseServer.h"
#include "relay/hunter/CHunterConfig.h"
#include "relay/pool/CProxy.h"

// Shared by every parser: the kind of the last accepted address. CheckPort uses it to refuse a
// port that follows a host name.
std::atomic<int> CProxyParser::msAddressKind{CProxyParser::ADDRESS_NONE};

namespace {

// '.', ':', '-' and '_' are not delimiters, so an address with its port stays one word.
constexpr char kDelimiters[] = " <>\n\r\t;,#{}[]()*&/\\\"'@?!$%^=+";
constexpr char kAddressChars[] = "-_qwertyuioplkjhgfdsazxcvbnmQWERTYUIOPLKJHGFDSAZXCVBNM1234567890.:";
constexpr char kPortChars[] = "0123456789";

// Private, loop-back and link-local beginnings; 172.16.0.0/12 is checked
// apart because its second octet is a range.
constexpr const char* kRefusedPrefixes[] = {"192.168.", "169.254.", "127.", "10.", "0"};

bool IsLetter(char c) { return asciitext::IsAlpha(c); }
bool IsDigit(char c) { return asciitext::IsDigit(c); }
bool IsLetterOrDigit(char c) { return asciitext::IsAlnum(c); }

// Position of the n-th "." (n from 1), or npos.
std::size_t NthDot(const std::string& word, int n) {
    std::size_t at = std::string::npos;
    for (int i = 0; i < n; ++i) {
        at = word.find('.', at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos) break;
    }
    return at;
}

bool InSharedPrivateRange(const std::string& word) {
    if (!CProxyParser::BeginsWith(word, "172.")) return false;
    const std::size_t end = word.find('.', 4);
    if (end == std::string::npos) return false;
    const auto second = CProxyParser::DecimalValue(word.substr(4, end - 4));
    return second && *second >= 16 && *second <= 31;
}

// The address part (before any ":") is four dot-separated groups of digits:
// such a word is an IPv4 address or nothing, never a host name.
bool IsDottedQuad(const std::string& word) {
    const std::string address = word.substr(0, word.find(':'));
    if (address.empty()) return false;
    if (std::count(address.begin(), address.end(), '.') != 3) return false;
    return std::all_of(address.begin(), address.end(), [](char c) { return c == '.' || IsDigit(c); });
}

// A dotted quad with its groups written without leading zeros: pages pad
// them ("200.010.003.004") meaning decimal, while the address functions
// would read a padded group as octal (another address, or none).
std::string WithoutPaddedGroups(const std::string& address) {
    if (!IsDottedQuad(address)) return address;
    std::string plain;
    std::size_t from = 0;
    while (true) {
        const std::size_t dot = std::min(address.find('.', from), address.size());
        std::size_t digits = from;
        while (dot - digits > 1 && address[digits] == '0') ++digits;
        plain.append(address, digits, dot - digits);
        if (dot == address.size()) return plain;
        plain += '.';
        from = dot + 1;
    }
}

}  // namespace

CProxyParser::CProxyParser()
    : m_Delimiters(kDelimiters), m_AddressChars(kAddressChars), m_PortChars(kPortChars), m_Colon(":") {}

CProxyParser::CProxyParser(const CProxyParser& other) = default;
CProxyParser& CProxyParser::operator=(const CProxyParser& other) = default;

// The text is changed in place: each delimiter that ends a word becomes a NUL. The window is -1
// when nothing is pending. Otherwise it counts the words since a pending address, and each of up
// to nine following words is tried as its port.
bool CProxyParser::LeechProxies(char* text, CHunterConfig* config) {
    m_pBridge = config ? &config->m_ProxyConfig : nullptr;
    msAddressKind.store(ADDRESS_NONE);
    int window = -1;
    try {
        char* at = text;
        while (at && *at) {
            at += std::strspn(at, m_Delimiters.c_str());
            if (!*at) break;
            const std::size_t length = std::strcspn(at, m_Delimiters.c_str());
            char* next = at + length;
            if (*next) *next++ = '\0';
            m_pWord = at;
            at = next;

            // A stop asked through the bridge ends the scan as a success.
            if (m_pBridge && m_pBridge->getShouldStop()) return true;
            // Longer words are skipped so that the copies below, which include the terminating
            // NUL, fit the buffers.
            if (length >= kWordBufferSize) continue;
            std::memcpy(m_Word.data(), m_pWord, length + 1);
            std::memcpy(m_Check.data(), m_pWord, length + 1);

            if (window > 0 && window < 10) {
                if (CheckPort()) {
                    window = -1;
                } else {
                    ++window;
                }
            }
            if (std::strchr(m_Word.data(), '.')) {
                if (std::strchr(m_Word.data(), ':')) {
                    if (CheckFullProxyID()) window = -1;
                } else if (CheckProxyOnly()) {
                    window = 1;
                }
            }
        }
    } catch (...) {
        return false;
    }
    return true;
}

bool CProxyParser::ProcessToken(const char* set) {
    char* buffer = m_Check.data();
    char* first = std::strpbrk(buffer, set);
    if (!first) return false;
    std::reverse(first, first + std::strlen(first));
    char* again = std::strpbrk(first, set);
    if (again) std::reverse(again, again + std::strlen(again));
    return std::strspn(buffer, set) == std::strlen(buffer);
}

bool CProxyParser::CheckFullProxyID() {
    if (!ProcessToken(m_AddressChars.c_str())) return false;
    const std::string word(m_Check.data());
    if (IsIP(word)) {
        msAddressKind.store(ADDRESS_IP);
    } else if (!IsDottedQuad(word) && IsHost(word)) {
        msAddressKind.store(ADDRESS_HOST);
    } else {
        return false;
    }
    return AddProxyToPool(word);
}

// Stored as the pending address for CheckPort, with the same refusal of dotted quads.
bool CProxyParser::CheckProxyOnly() {
    if (!ProcessToken(m_AddressChars.c_str())) return false;
    const std::string word(m_Check.data());
    if (IsIPOnly(word)) {
        msAddressKind.store(ADDRESS_IP);
    } else if (!IsDottedQuad(word) && IsHostOnly(word)) {
        msAddressKind.store(ADDRESS_HOST);
    } else {
        return false;
    }
    m_PendingAddress = word;
    return true;
}

bool CProxyParser::CheckPort() {
    if (!ProcessToken(m_PortChars.c_str())) return false;
    const std::string word(m_Check.data());
    if (!IsPort(word)) return false;
    if (msAddressKind.load() == ADDRESS_HOST) return false;
    m_PendingAddress += m_Colon;
    m_PendingAddress += word;
    return AddProxyToPool(m_PendingAddress);
}

// The port is the leading digits after the first colon. Every find goes to the pool, but each
// address:port is reported to the window only once per parser.
bool CProxyParser::AddProxyToPool(const std::string& proxy) {
    const std::size_t colon = proxy.find(':');
    if (colon == std::string::npos) return false;
    const auto port = DecimalValue(proxy.substr(colon + 1));
    if (!port) return false;
    const std::string address = WithoutPaddedGroups(proxy.substr(0, colon));
    // The record would keep a cut name: another host's.
    if (address.size() > CProxyAttrib::kMaxText) return false;
    CProxy found(address.c_str(), *port, PROXY_TYPE_UNKNOWN, "unknown");
    CBaseServer::m_ProxyPool.IAddProxy(found);
    if (m_pBridge && m_pBridge->GetWindow() &&
        m_Reported.insert(address + ":" + std::to_string(*port)).second) {
        m_pBridge->AddProxy(found);
    }
    ++m_nAdded;
    return true;
}

// Reads only leading digits: "80abc" gives 80, while "" and values past INT_MAX give nothing.
std::optional<int> CProxyParser::DecimalValue(const std::string& text) {
    std::size_t i = 0;
    long long value = 0;
    while (i < text.size() && IsDigit(text[i])) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) return std::nullopt;
        ++i;
    }
    if (i == 0) return std::nullopt;
    return static_cast<int>(value);
}

bool CProxyParser::BeginsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool CProxyParser::IsIPOnly(const std::string& word) {
    if (word.empty() || !IsDigit(word.back())) return false;
    if (std::any_of(word.begin(), word.end(), IsLetter)) return false;
    if (NthDot(word, 4) != std::string::npos) return false;
    const std::size_t first = NthDot(word, 1);
    const std::size_t second = NthDot(word, 2);
    const std::size_t third = NthDot(word, 3);
    if (third == std::string::npos || third <= 4 || second <= 2 || first == 0) return false;
    for (const char* prefix : kRefusedPrefixes) {
        if (BeginsWith(word, prefix)) return false;
    }
    return !InSharedPrivateRange(word);
}

// The colon must come after the third dot.
bool CProxyParser::IsIP(const std::string& word) {
    if (!IsIPOnly(word)) return false;
    return word.find(':', NthDot(word, 3)) != std::string::npos;
}

bool CProxyParser::IsHostOnly(const std::string& word) {
    if (word.empty() || !IsLetterOrDigit(word.back())) return false;
    const std::size_t first = NthDot(word, 1);
    const std::size_t second = NthDot(word, 2);
    return first != std::string::npos && first > 0 && second != std::string::npos;
}

// The first colon must lie at least two characters after the first dot. Example:
// "proxy.example.com:3128" passes, but a port part holding letters or a dot fails.
bool CProxyParser::IsHost(const std::string& word) {
    if (word.empty() || !IsLetterOrDigit(word.back())) return false;
    const std::size_t dot = word.find('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::size_t colon = word.find(':');
    if (colon == std::string::npos || colon < dot + 2) return false;
    const std::string port = word.substr(colon + 1);
    return std::none_of(port.begin(), port.end(),
                        [](char c) { return c == '.' || c == '-' || c == '_' || IsLetter(c); });
}

// Example: "8080" and "3128" pass; "21" and "65000" are outside 80..10000.
bool CProxyParser::IsPort(const std::string& word) {
    const bool refused = std::any_of(word.begin(), word.end(), [](char c) {
        return c == '-' || c == '_' || c == '.' || c == ':' || IsLetter(c);
    });
    if (refused) return false;
    const auto value = DecimalValue(word);
    return value && *value >= 80 && *value <= 10000;
}

// Never true for any port.
bool CProxyParser::IsStandardPort(const std::string&) { return false; }

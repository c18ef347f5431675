/*
 * Holds one proxy's attributes: address, port, type, country, rank, response time, fail data,
 * flags and list row. Construction and Set reset the record before filling address, port and type.
 * Copying goes through operator=, which passes rank and fail count through their setters.
 * setResponseTime derives the rank from the time.
 */
#include "relay/pool/CProxyAttrib.h"

#include <cstring>
#include <ctime>

#include "platform/Time.h"
#include "relay/pool/ProxyAddress.h"

CProxyAttrib::CProxyAttrib() = default;

CProxyAttrib::CProxyAttrib(const char* address, int port, eProxyType type, const char* country) {
    setIP(address);
    setPort(port);
    setType(type);
    setCountry(country);
}

CProxyAttrib::CProxyAttrib(platform::DWORD address, int port, eProxyType type) {
    // The numeric address becomes text first. Set then clears the country and zeroes rank,
    // response time, fail count and list row.
    Set(::ConvertIP(address).c_str(), port, type);
}

// Members take their defaults first, then operator= overwrites each one.
CProxyAttrib::CProxyAttrib(const CProxyAttrib& other) { *this = other; }

CProxyAttrib& CProxyAttrib::operator=(const CProxyAttrib& other) {
    if (this == &other) return *this;
    m_IP = other.m_IP;
    m_Country = other.m_Country;
    m_FailReason = other.m_FailReason;
    m_GateWay = other.m_GateWay;
    m_TimeStamp = other.m_TimeStamp;
    m_Port = other.m_Port;
    m_Type = other.m_Type;
    setRank(other.getRank());
    m_ResponseTime = other.m_ResponseTime;
    m_NeedAuth = other.m_NeedAuth;
    m_IsAnonymous = other.m_IsAnonymous;
    m_IsPrivate = other.m_IsPrivate;
    setFailCount(other.getFailCount());
    m_ListRow = other.m_ListRow;
    return *this;
}

// Every field returns to its default by assigning a fresh default object.
void CProxyAttrib::Init() { *this = CProxyAttrib(); }

// Port, type, rank, response time and the flags stay as they are.
void CProxyAttrib::Clear() {
    m_IP.clear();
    m_Country.clear();
    m_FailReason.clear();
    m_GateWay.clear();
    m_TimeStamp.clear();
    setFailCount(0);
}

void CProxyAttrib::Set(const char* address, int port, eProxyType type) {
    setRank(0);
    m_ResponseTime = 0;
    Clear();
    m_IsPrivate = false;
    m_ListRow = -1;
    setIP(address);
    m_Port = port;
    m_Type = type;
}

void CProxyAttrib::setResponseTime(double t) {
    m_ResponseTime = t;
    // The rank is 1000 divided by the time. For example, t=0.5 gives 2000 and t=4 gives 250. A
    // zero time gets 1000, the same as t=1.
    setRank(t == 0 ? 1000.0 : (1.0 / t) * 1000.0);
}

const char* CProxyAttrib::getTypeAsString() const {
    switch (m_Type) {
    case PROXY_TYPE_UNKNOWN: return "UNKNOWN";
    case PROXY_TYPE_HTTP: return "HTTP";
    case PROXY_TYPE_HTTPS: return "HTTPS";
    case PROXY_TYPE_SOCKS4: return "SOCKS4";
    case PROXY_TYPE_SOCKS5: return "SOCKS5";
    // Any other value gives null, so callers must check before using the text.
    default: return nullptr;
    }
}

void CProxyAttrib::syncTimeStamp(unsigned long minCheckTime) {
    m_TimeStamp.clear();
    // std::time counts seconds, so the stamp is the local date minCheckTime seconds ago. For
    // example, 86400 gives yesterday's date.
    const std::time_t moment = std::time(nullptr) - static_cast<std::time_t>(minCheckTime);
    m_TimeStamp = platform::FormatLocalTime(moment, "%Y-%m-%d");
}

platform::DWORD CProxyAttrib::ConvertIP(const char* name) { return ::ConvertIP(name); }

std::string CProxyAttrib::ConvertIP(platform::DWORD address) { return ::ConvertIP(address); }

std::string CProxyAttrib::Cut(const char* text) {
    if (!text) return {};
    // Copies at most kMaxText characters and stops at the first NUL. A null text gives an empty
    // string.
    return std::string(text, strnlen(text, kMaxText));
}

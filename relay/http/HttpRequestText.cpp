/*
 * Reads a proxied request head to find its destination and whether the client's connection ends,
 * and rewrites the head for the next hop, working on text alone. ExtractRequestInfo and
 * MakeRequestRelative both take the host from HostLineValue, which prefers the Host field and
 * falls back on an absolute target's authority. MakeRequestRelative edits the caller's buffer in
 * place without changing its length, leaving blanks at its front. RequestEndsConnection and
 * WithoutHopByHopFields walk the fields given by httphead::Fields and split list values with
 * ForEachToken.
 */
#include "relay/http/HttpRequestText.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "relay/engine/FindNoCase.h"
#include "relay/engine/HttpHeadFields.h"
#include "relay/http/HttpFraming.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The method is at most this long; a longer one is not a method.
constexpr std::size_t kMaxMethod = 31;

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The host and port of an absolute request-line target ("http://" or
// "ftp://", any case), up to its path, query or end; nullopt for any other
// target.
std::optional<std::string_view> TargetAuthority(std::string_view request) {
    const std::size_t blank = request.find(' ');
    // The same bound on the method as in MakeRequestRelative: a line with no blank, a leading
    // blank or a method longer than kMaxMethod bytes has no absolute target to read.
    if (blank == std::string_view::npos || blank == 0 || blank > kMaxMethod) return std::nullopt;
    const std::string_view target = request.substr(blank + 1);
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("ftp://")}) {
        if (target.size() <= scheme.size() || FindNoCase(target.substr(0, scheme.size()), scheme) != 0) continue;
        const std::string_view rest = target.substr(scheme.size());
        const std::string_view authority = rest.substr(0, rest.find_first_of("/? \r\n"));
        if (authority.empty()) return std::nullopt;
        return authority;
    }
    return std::nullopt;
}

// The value of the Host field, wherever it stands in the head; without one
// (an HTTP/1.0 request may leave it out) the host of an absolute target.
// Empty with found false without either.
std::string_view HostLineValue(std::string_view request, bool& found) {
    std::optional<std::string_view> value = httphead::FieldValue(request, "host");
    if (!value) value = TargetAuthority(request);
    found = value.has_value();
    return value.value_or(std::string_view());
}

int PortValue(std::string_view text) {
    // At most five digits, each 0-9, and no more than 65535; any other text gives 0, so "99999"
    // and "80a" both become 0.
    if (text.empty() || text.size() > 5) return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= 65535 ? value : 0;
}

}  // namespace

HttpRequestInfo ExtractRequestInfo(std::string_view request) {
    HttpRequestInfo info;
    const std::size_t blank = request.find(' ');
    if (blank == std::string_view::npos) return info;

    std::string_view target;
    if (Lower(request.substr(0, blank)) == "connect") {
        info.connect = true;
        const std::size_t begin = blank + 1;
        // The CONNECT target ends at the next blank or CR LF, whichever comes first; with neither
        // it runs to the end of the text.
        const std::size_t end = std::min(request.find(' ', begin), request.find(kLineEnd, begin));
        target = request.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    } else {
        bool found = false;
        target = HostLineValue(request, found);
        if (!found) return info;
    }

    const std::size_t colon = target.find(':');
    info.host = Lower(target.substr(0, colon));
    // A target without a colon gets port 80, a CONNECT target too: "Example.com:443" gives host
    // "example.com" and port 443, while "example.com" gives 80.
    info.port = colon == std::string_view::npos ? 80 : PortValue(target.substr(colon + 1));
    return info;
}

bool MakeRequestRelative(char* buffer, std::size_t length) {
    if (!buffer || length == 0) return false;
    const std::string_view request(buffer, length);
    std::string_view scheme;
    if (request.find("http://") != std::string_view::npos) {
        scheme = "http://";
    } else if (request.find("ftp://") != std::string_view::npos) {
        scheme = "ftp://";
    } else {
        return false;
    }
    bool found = false;
    std::string_view host = HostLineValue(request, found);
    if (!found || host.empty()) return false;
    if (scheme == "ftp://") host = host.substr(0, host.find(':'));
    const std::string prefix = std::string(scheme) + std::string(host);

    const std::size_t blank = request.find(' ');
    if (blank == std::string_view::npos || blank == 0 || blank > kMaxMethod) return false;
    const std::size_t target = blank + 1;
    // The prefix is the scheme plus the Host value, compared in any case, so a target whose host
    // differs from the Host field stays as it is.
    if (length - target < prefix.size() || FindNoCase(request.substr(target, prefix.size()), prefix) != 0) {
        return false;
    }
    std::size_t path = target + prefix.size();
    const char after = path < length ? buffer[path] : ' ';
    if (after != '/' && after != '?' && after != ' ') return false;
    if (after != '/') {
        // A bare host or a bare query asks for the root path.
        --path;
        buffer[path] = '/';
    }
    // "METHOD http://host/a" becomes "      ...METHOD /a".
    const std::string method(buffer, blank);
    std::memset(buffer, ' ', path);
    std::memcpy(buffer + path - 1 - method.size(), method.data(), method.size());
    return true;
}

// Counts spaces only, not tabs.
std::size_t CountLeadingBlanks(std::string_view data) {
    std::size_t n = 0;
    while (n < data.size() && data[n] == ' ') ++n;
    return n;
}

namespace {

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [name](std::string_view n) { return httphead::EqualNoCase(name, n); });
}

std::string_view TrimBlanks(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

// Calls take(token) for each comma-separated token of a field value.
template <typename Take>
void ForEachToken(std::string_view value, Take take) {
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        const std::string_view token = TrimBlanks(value.substr(0, comma));
        if (!token.empty()) take(token);
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
}

}  // namespace

bool RequestEndsConnection(std::string_view head) {
    bool close = false;
    bool keepAlive = false;
    for (const httphead::Field& f : httphead::Fields(head)) {
        if (!OneOf(f.name, {"connection", "proxy-connection"})) continue;
        ForEachToken(f.value, [&](std::string_view t) {
            close = close || httphead::EqualNoCase(t, "close");
            keepAlive = keepAlive || httphead::EqualNoCase(t, "keep-alive");
        });
    }
    // A close token wins over keep-alive; without one, a version below 1.1 (HTTP/1.0 with no
    // keep-alive token, say) ends the connection.
    return close || (!keepAlive && !KeepsHttp11(RequestVersion(head)));
}

std::string WithoutHopByHopFields(std::string_view head) {
    const std::vector<httphead::Field> fields = httphead::Fields(head);
    // True for the three tokens that stay in the Connection field; every other token there names a
    // field to drop.
    const auto passedOn = [](std::string_view token) { return OneOf(token, {"close", "keep-alive", "upgrade"}); };
    // The fields named by the tokens the relay does not pass on.
    std::vector<std::string_view> named;
    for (const httphead::Field& f : fields) {
        if (!httphead::EqualNoCase(f.name, "connection")) continue;
        ForEachToken(f.value, [&](std::string_view t) {
            if (!passedOn(t)) named.push_back(t);
        });
    }
    std::string out;
    out.reserve(head.size());
    std::size_t copied = 0;
    for (const httphead::Field& f : fields) {
        // Host, Content-Length and Transfer-Encoding stay even when Connection names them, so the
        // next hop still gets the body's framing and the host.
        const bool framing = OneOf(f.name, {"host", "content-length", "transfer-encoding"});
        const bool connection = httphead::EqualNoCase(f.name, "connection");
        const bool dropped =
            !framing && !connection &&
            (OneOf(f.name, {"proxy-connection", "proxy-authorization", "keep-alive"}) ||
             std::any_of(named.begin(), named.end(), [&f](std::string_view n) { return httphead::EqualNoCase(f.name, n); }));
        // Untouched fields are copied later as part of the gap that starts at copied; each gap
        // begins at copied, so the fields must come in head order.
        if (!dropped && !connection) continue;
        // next is the byte after the field's line feed, so a dropped field leaves no line end
        // behind.
        const std::size_t next = head.find('\n', f.lineEnd) + 1;
        out.append(head.substr(copied, f.begin - copied));
        copied = next;
        if (!connection) continue;
        std::string kept;
        ForEachToken(f.value, [&](std::string_view t) {
            if (!passedOn(t)) return;
            if (!kept.empty()) kept += ", ";
            kept += t;
        });
        // A Connection field with none of the three tokens goes whole; otherwise its name and
        // colon stay and its value becomes the kept tokens, so "Connection: close, X-Foo" becomes
        // "Connection: close".
        if (kept.empty()) continue;
        out.append(head.substr(f.begin, f.valueBegin - f.begin)).append(kept);
        out.append(head.substr(f.lineEnd, next - f.lineEnd));
    }
    // The text after the last rewritten or dropped field, the blank line included, is copied as it
    // was.
    out.append(head.substr(copied));
    return out;
}

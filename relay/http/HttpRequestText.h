#pragma once
// The request parsing of the local HTTP proxy as pure functions over one
// request head (no socket inside), so each rule is tested with tables of
// requests.

#include <cstddef>
#include <string>
#include <string_view>

// Longest destination host name a request may name.
inline constexpr std::size_t kMaxDestinationHost = 100;

struct HttpRequestInfo {
    std::string host;  // lower case; empty when the request names none
    int port = 80;     // 0 when the port text is not a port (1..65535)
    bool connect = false;
};

// Destination of a request: the target of a CONNECT, else the value of the
// Host field wherever it stands (any case, blanks around the value
// skipped), else (a request without one) the host of an absolute target;
// host and port split at the first ':', port 80 without one.
HttpRequestInfo ExtractRequestInfo(std::string_view request);

// Rewrites an absolute request-line target into its path in place: the
// scheme and host (the Host header's value, or without one the target's
// own host; for ftp:// without its port)
// become blanks and the method moves right to end one blank before the
// path. Only a target that begins with that prefix right after the method,
// followed by '/', '?' or a blank, is rewritten (a bare host gets the path
// "/"); anything else stays as it is. The length never changes; true when
// rewritten.
bool MakeRequestRelative(char* buffer, std::size_t length);

// The request head as it goes to the next hop: the fields meant for the
// relay alone are dropped (Proxy-Connection, Proxy-Authorization,
// Keep-Alive, and those the Connection field names); Connection keeps only
// close, keep-alive and upgrade, which the relay passes on as its own
// (a client's connection and its upstream begin and end together). Fields
// that frame the message or name its host always stay.
std::string WithoutHopByHopFields(std::string_view head);

// Whether the client's connection ends with the answer to this request: a
// "close" token in its Connection or Proxy-Connection field, or a request
// older than HTTP/1.1 without a "keep-alive" token there. Those fields go
// no further than the relay (or say nothing to a peer that keeps its
// connections anyway), so the relay ends the connection itself.
bool RequestEndsConnection(std::string_view head);

// How many blanks the data begins with.
std::size_t CountLeadingBlanks(std::string_view data);

#pragma once
// Where the messages of an HTTP connection begin and end, read from their
// heads: pure functions, no socket inside.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct BodyFraming {
    enum class eKind {
        None,        // no body: the message ends with its head
        Length,      // Content-Length bytes
        Chunked,     // the chunked coding, to its last chunk and trailer
        UntilClose,  // the rest of the stream (responses only)
        Invalid,     // the head contradicts itself
    };
    eKind kind = eKind::None;
    std::uint64_t length = 0;
};

// A request's body: chunked when the last transfer coding is chunked (any
// other coding is invalid, and so is a Content-Length beside it), else
// Content-Length, else none. Several Content-Length values must agree.
BodyFraming RequestBodyFraming(std::string_view head);
// A response's body: none for 1xx, 204, 304 and answers to HEAD; chunked
// when the last transfer coding is chunked; else Content-Length; else the
// rest of the stream. Invalid for a transfer coding in HTTP/1.0.
BodyFraming ResponseBodyFraming(std::string_view head, int status, bool answersHead);

// A request head as the next hop gets it: every line ends in CR LF and
// several Content-Length fields become one. nullopt for a head that hops
// could read differently: a control byte (a CR only before its LF), a
// request line other than method, target and version with one blank
// between them, a folded or blank-led line, a field line that is not a
// token, a colon and a value, a second Host field, or Transfer-Encoding in
// a request older than HTTP/1.1.
std::optional<std::string> CanonicalRequestHead(std::string_view head);
// False once the first bytes of a head cannot begin a request line: a
// method of token characters, then a blank, then no control byte before
// the line ends. A client that speaks another protocol (a TLS hello from
// one set up for a secure proxy) is told at once instead of being waited
// on for a head that never ends.
bool CouldBeginRequestHead(std::string_view partial);
// A response head as the client gets it: control bytes (a CR before its
// LF aside) become blanks, folded lines join the field they continue,
// blanks before a colon go, and Content-Length is dropped beside
// Transfer-Encoding, which decides.
std::string CanonicalResponseHead(std::string_view head);

// The method, target and version of a request line (empty when missing).
std::string_view RequestMethod(std::string_view head);
std::string_view RequestTarget(std::string_view head);
std::string_view RequestVersion(std::string_view head);
// The version that begins a status line.
std::string_view ResponseVersion(std::string_view head);
// The status code of a response head: -1 unless the status line begins
// "HTTP/" and a version, a blank and three digits.
int ResponseStatus(std::string_view head);
// "HTTP/1.1" or a later version.
bool KeepsHttp11(std::string_view version);

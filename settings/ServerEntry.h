#pragma once
// A server-list entry (ad servers, the server stop list) as users write it:
// in any letter case, with blanks around it, as a whole address with a
// scheme and a path, with a "*." in front or a dot at the end, or with
// letters beyond ASCII. The filter compares hosts with the server name
// such an entry stands for; the list editors refuse an entry that stands
// for no server name, so that nothing is shown that never matches.

#include <optional>
#include <string>
#include <string_view>

namespace serverentry {

// Longest entry the editors take: a host name is at most 253 characters,
// and the filter reads at most 255 of a request's host.
inline constexpr std::size_t kMaxEntry = 255;

// The server name an entry stands for, as a request's Host field carries
// it: lower case, no scheme, user, path, query or leading "*.", no dot at
// the end, names beyond ASCII in their ASCII (punycode) form; a port stays.
// Empty when the entry names no server (blank, a space or "*" inside,
// text that is not UTF-8, or too long).
std::string HostOf(std::string_view entry);

// The message the editors show for an entry HostOf cannot use; none for a
// usable one.
std::optional<std::string> Refusal(std::string_view entry);

}  // namespace serverentry

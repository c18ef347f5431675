#pragma once
// What a typed value must be before the programs store it: the same rule
// wherever the value is edited, so that what is stored reads back as it was
// typed and the relay can use it.

#include <string_view>

#include "platform/Types.h"

namespace valuechecks {

inline constexpr platform::DWORD kLowestPort = 1;
inline constexpr platform::DWORD kHighestPort = 65535;

// A TCP port the relay can listen on or connect to.
constexpr bool IsPort(platform::DWORD port) { return port >= kLowestPort && port <= kHighestPort; }

// An IPv4 address as an IP-address field shows it: four decimal numbers
// from 0 to 255 joined by dots, without blanks, signs or leading zeros (a
// leading zero would read as octal elsewhere).
bool IsAddress(std::string_view text);

// A text of a one-line field that a read gives back as it was typed: no line
// break, tab or other control character (a paste of several lines brings
// them), and fewer bytes than the buffer it is read back with.
bool IsStorableLine(std::string_view text, platform::DWORD buffer);

}  // namespace valuechecks

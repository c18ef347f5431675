#pragma once
// Inside the platform layer only: the graceful close of a connection whose
// peer may still be sending. A close with input unread, or with input still
// to come, makes the system reset the connection, and a reset makes the
// peer drop what it was sent and had not read yet (an answer it would read
// after its own send). Here the sending ends first, so the peer reads every
// byte and the end, and what it still sends is taken and discarded until
// it ends its stream too, for a bounded time and amount; only then does the
// descriptor close.

namespace platform::detail {

// Time and amount a lingering connection is given.
inline constexpr int kLingerMs = 2000;
inline constexpr long kLingerBytes = 4L * 1024 * 1024;
// Connections lingering at once; the next ones close at once.
inline constexpr int kMaxLingering = 256;

// True when fd has input the program did not read.
bool InputUnread(int fd);
// Closes fd, ends its connection's sending, and keeps the connection on a
// descriptor of its own until its peer ended too (or the bounds ran out).
// False when nothing was done (too many linger already, or no descriptor
// is left): the caller closes fd.
bool LingerAndClose(int fd);

}  // namespace platform::detail

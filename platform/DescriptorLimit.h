#pragma once
// The number of descriptors a process may hold open. A desktop session
// starts programs with a soft limit of 1024 under a far higher hard one;
// a relay holds two descriptors per connection, and a Winsock program
// meets no such small limit.

namespace platform {

// Raises the soft limit to the hard one; the first call does it, later
// calls do nothing.
void RaiseDescriptorLimit();

namespace detail {
// Whether fd is among the last descriptors below the soft limit, which the
// process keeps for what it cannot do without (the toolkit, its files): a
// socket or an event's descriptor numbered there is given back, and its
// call fails. The system hands out the lowest free number, so such a number
// means every one below it is taken.
bool InDescriptorReserve(int fd);
// In a forked child before it starts another program: gives back the soft
// limit the process had before it was raised, since programs written for
// select() fail with descriptors above 1024. Async-signal-safe.
void RestoreStartingDescriptorLimit();
}  // namespace detail

}  // namespace platform

#pragma once
// Inside the platform layer only: what the socket calls tell the notifier
// (SocketNotify.cpp), so that it re-enables notices as Winsock does.

#include <cstdint>

#include "platform/SocketHandle.h"

namespace platform::detail {

// drained: the read found every byte there was (the end, nothing, or
// fewer than it asked for).
void WatchAfterRecv(SOCKET s, bool drained);
// accepted: the new connection (INVALID_SOCKET when none came), known
// connected from here on, and non-blocking when nonBlocking.
void WatchAfterAccept(SOCKET listener, SOCKET accepted, bool nonBlocking);
// How many descriptors this layer has closed so far; read before an accept.
std::uint64_t DescriptorsClosed();
// The accept failed for want of descriptors. Its notice would come again at
// once and fail the same way, so it comes back only once a descriptor has
// closed since closedBefore.
void WatchAcceptStarved(SOCKET listener, std::uint64_t closedBefore);
// After a descriptor is closed: listeners starved of descriptors try again.
void WatchDescriptorClosed();
void WatchSendBlocked(SOCKET s);
// pending: the connect is under way; otherwise it connected at once.
void WatchConnectStarted(SOCKET s, bool pending);
void WatchListening(SOCKET s);
// A wait saw s writable and without error: a connect under way has ended
// well (for a socket no window watches).
void WatchConnectSeenDone(SOCKET s);
// The socket was made blocking or not through this layer.
void WatchNonBlocking(SOCKET s, bool on);
// True when this layer knows that s does not block.
bool WatchKnowsNonBlocking(SOCKET s);
// What kind of socket is closing; the last three are connected streams.
enum class ClosingKind {
    Other,        // listening, connecting, or unknown here
    Outgoing,     // a connection this program made
    Accepted,     // a connection a peer made to this program
    PeerMaySend,  // either, marked by WatchPeerMaySend
};
// Before the descriptor is closed: forget the socket and its notices.
ClosingKind WatchClosing(SOCKET s);
// The connected socket s is to wait for its peer's end when it closes;
// false when s is not a connected socket this layer knows.
bool WatchPeerMaySend(SOCKET s);
// A new socket has the number s: nothing known of an earlier one stays.
void WatchNewDescriptor(SOCKET s);
// True when the notifier knows s as a connected socket.
bool WatchIsConnected(SOCKET s);

}  // namespace platform::detail

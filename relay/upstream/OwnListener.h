#pragma once
// The address and port the engine's local listener accepts on. An upstream
// connection there would come back into the relay itself: a request that
// names the relay (a browser sent to the proxy's own address) would open
// connection after connection until the process ran out of descriptors,
// directly or through any proxy on this machine that it asks for it.

#include "platform/Types.h"

// ip in network byte order, as it is connected to.
void RememberOwnListener(platform::DWORD ip, int port);
void ForgetOwnListener();
bool IsOwnListener(platform::DWORD ip, int port);

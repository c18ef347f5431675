/*
 * Speaks the SOCKS4 side of an upstream handshake. Begin sends one connect request for the stored
 * IPv4 address and port, or ends as refused at once when the port is 0. Parse collects the
 * fixed-length reply in reply_ across reads and maps its status byte to a connection status.
 */
#include "relay/upstream/CSocks4Handshake.h"

#include <algorithm>

#include "relay/upstream/HandshakeBytes.h"

CSocks4Handshake::CSocks4Handshake(platform::DWORD address, std::uint16_t port)
    : address_(address), port_(port) {}

std::string CSocks4Handshake::Request(platform::DWORD address, std::uint16_t port) {
    // Version 4 and command 1 (connect); SOCKS4 puts the port before the address.
    std::string request{'\x04', '\x01'};
    AppendPort(request, port);
    AppendAddress(request, address);
    // An empty user id, ended by its NUL.
    request.push_back('\0');
    return request;
}

HandshakeStep CSocks4Handshake::Begin() {
    if (port_ == 0) {
        return HandshakeStep::Done(CONNECTION_REFUSED);
    }
    return HandshakeStep::NeedMore(Request(address_, port_));
}

HandshakeStep CSocks4Handshake::Parse(std::string_view received) {
    const std::size_t wanted = kReplyLength - reply_.size();
    reply_.append(received.substr(0, wanted));
    if (reply_.size() < kReplyLength) {
        return HandshakeStep::NeedMore();
    }
    // These are the bytes in this read past the reply's end; at this point received holds at least
    // wanted bytes, so the min only guards the substr.
    const std::string surplus(received.substr(std::min(wanted, received.size())));
    switch (static_cast<unsigned char>(reply_[1])) {
    case 0x5A:
        return HandshakeStep::Done(CONNECTION_CONNECTED, surplus);
    case 0x5B:
        return HandshakeStep::Done(CONNECTION_REFUSED);
    case 0x5C:
    case 0x5D:
        // The proxy's identd rules, whatever the destination.
        return HandshakeStep::RefusedItself();
    default:
        return HandshakeStep::Done(CONNECTION_FAILED);
    }
}

/*
 * Speaks the SOCKS5 side of an upstream handshake in two stages. Begin sends a greeting that
 * offers only the no-authentication method. Once the two-byte answer accepts it, the connect
 * request for the stored IPv4 address and port goes out. Every read is appended to buffer_, and
 * greeted_ chooses which reply the buffer is parsed as. ReplyLength works out the connect reply's
 * full size from its address type, so the reply is read to its exact end.
 */
#include "relay/upstream/CSocks5Handshake.h"

#include <cstdint>

#include "relay/upstream/HandshakeBytes.h"

namespace {
constexpr std::size_t kGreetingReplyLength = 2;
constexpr std::size_t kFixedReplyPart = 4;  // version, status, reserved, address type
// Reply codes that refuse by the proxy's own rules.
constexpr unsigned char kNotAllowed = 0x02;
constexpr unsigned char kCommandNotSupported = 0x07;
constexpr unsigned char kAddressTypeNotSupported = 0x08;

// Reads a byte as unsigned so that it compares with constants such as 0x05 whatever the signedness
// of char.
unsigned char At(const std::string& bytes, std::size_t index) {
    return static_cast<unsigned char>(bytes[index]);
}
}  // namespace

CSocks5Handshake::CSocks5Handshake(platform::DWORD address, std::uint16_t port)
    : address_(address), port_(port) {}

std::string CSocks5Handshake::Greeting() {
    return {'\x05', '\x01', '\x00'};
}

std::string CSocks5Handshake::Request(platform::DWORD address, std::uint16_t port) {
    std::string request{'\x05', '\x01', '\x00', '\x01'};
    AppendAddress(request, address);
    AppendPort(request, port);
    return request;
}

// Gives 0 while too few bytes show the length and SIZE_MAX for an unknown address type; a domain
// of 11 bytes gives 4 + 1 + 11 + 2 = 18.
std::size_t CSocks5Handshake::ReplyLength(std::string_view reply) {
    if (reply.size() < kFixedReplyPart) {
        return 0;
    }
    switch (static_cast<unsigned char>(reply[3])) {
    case 0x01:
        return kFixedReplyPart + 4 + 2;
    case 0x04:
        return kFixedReplyPart + 16 + 2;
    case 0x03:
        if (reply.size() < kFixedReplyPart + 1) {
            return 0;
        }
        return kFixedReplyPart + 1 + static_cast<unsigned char>(reply[4]) + 2;
    default:
        return SIZE_MAX;
    }
}

HandshakeStep CSocks5Handshake::Begin() {
    if (port_ == 0) {
        return HandshakeStep::Done(CONNECTION_REFUSED);
    }
    return HandshakeStep::NeedMore(Greeting());
}

HandshakeStep CSocks5Handshake::Parse(std::string_view received) {
    buffer_.append(received);
    return greeted_ ? ParseConnectReply() : ParseGreetingReply();
}

HandshakeStep CSocks5Handshake::ParseGreetingReply() {
    if (buffer_.size() < kGreetingReplyLength) {
        return HandshakeStep::NeedMore();
    }
    if (At(buffer_, 0) != 0x05 || At(buffer_, 1) != 0x00) {
        return HandshakeStep::Done(CONNECTION_FAILED);
    }
    greeted_ = true;
    // Anything after the method choice already belongs to the next reply.
    buffer_.erase(0, kGreetingReplyLength);
    // Bytes already behind the greeting answer are judged as the connect reply, and the request is
    // attached to whatever step that gives, normally NeedMore.
    HandshakeStep step = ParseConnectReply();
    step.send = Request(address_, port_);
    return step;
}

HandshakeStep CSocks5Handshake::ParseConnectReply() {
    const std::size_t length = ReplyLength(buffer_);
    if (length == 0) {
        return HandshakeStep::NeedMore();
    }
    if (At(buffer_, 0) != 0x05 || length == SIZE_MAX) {
        return HandshakeStep::Done(CONNECTION_FAILED);
    }
    if (buffer_.size() < length) {
        return HandshakeStep::NeedMore();
    }
    // Status 0x00 connects, with any bytes past the reply as surplus; the three rule refusals
    // blame the proxy itself, and any other code refuses the target.
    switch (At(buffer_, 1)) {
    case 0x00:
        return HandshakeStep::Done(CONNECTION_CONNECTED, buffer_.substr(length));
    case kNotAllowed:
    case kCommandNotSupported:
    case kAddressTypeNotSupported:
        return HandshakeStep::RefusedItself();
    default:
        return HandshakeStep::Done(CONNECTION_REFUSED);
    }
}

/*
 * Parses a SOCKS5 greeting and then a CONNECT request from bytes that may arrive in any split,
 * keeping the bytes not yet consumed in buffer_ between calls. Feed appends each piece to the
 * buffer. It lets TakeGreeting consume the greeting and set greeted_, then lets TakeRequest read
 * the request once the greeting is in. Each call fills one SocksStep with the reply to send, the
 * new state, the destination and any bytes past the request. The last state is kept, so later
 * calls only repeat it.
 */
#include "relay/socks/CSocks5RequestParser.h"

#include <cstring>

namespace {

constexpr unsigned char kVersion = 0x05;
constexpr unsigned char kConnect = 0x01;
constexpr unsigned char kIPv4 = 0x01;
constexpr unsigned char kName = 0x03;
constexpr unsigned char kIPv6 = 0x04;
constexpr std::size_t kFixedPart = 4;  // version, command, reserved, address type

unsigned char At(std::string_view bytes, std::size_t index) { return static_cast<unsigned char>(bytes[index]); }

// Every refusal has the same ten-byte shape: version, the given status, a reserved zero, address
// type 01, and six zero bytes for address and port.
std::string Reply(char status) { return std::string{'\x05', status, '\x00', '\x01'} + std::string(6, '\0'); }

// Appends rather than assigns, so a greeting answer that TakeGreeting put in the same step goes
// out before the refusal.
void Fail(SocksStep& step, const std::string& reply) {
    step.state = eSocksState::Failed;
    step.reply += reply;
}

// The request's whole length from its first bytes: 0 while unknown.
std::size_t RequestLength(std::string_view in) {
    // The type byte at index 3 is needed first, and a name also needs its length byte at index 4.
    // For example, an 11-byte name gives 4 + 1 + 11 + 2 = 18, IPv4 gives 10 and IPv6 gives 22.
    if (in.size() < kFixedPart) return 0;
    switch (At(in, 3)) {
    case kIPv4:
        return kFixedPart + 4 + 2;
    case kIPv6:
        return kFixedPart + 16 + 2;
    case kName:
        return in.size() > kFixedPart ? kFixedPart + 1 + At(in, 4) + 2 : 0;
    default:
        // Unknown types give 0; TakeRequest refuses them before it asks for a length once index 3
        // is present.
        return 0;
    }
}

}  // namespace

std::string CSocks5RequestParser::SuccessReply() {
    return {'\x05', '\x00', '\x00', '\x01', '\x7F', '\x00', '\x00', '\x01', '\x92', '\x1F'};
}

std::string CSocks5RequestParser::FailureReply() { return Reply('\x01'); }

std::string CSocks5RequestParser::CommandReply() { return Reply('\x07'); }

std::string CSocks5RequestParser::AddressTypeReply() { return Reply('\x08'); }

std::string CSocks5RequestParser::GreetingFailureReply() { return {'\x05', '\xFF'}; }

std::string CSocks5RequestParser::FailureReplyNow() const {
    return greeted_ ? FailureReply() : GreetingFailureReply();
}

SocksStep CSocks5RequestParser::Feed(std::string_view bytes) {
    // After Done or Failed the new bytes are dropped, and the step carries only the state, with no
    // reply, destination or surplus.
    if (state_ != eSocksState::NeedMore) {
        SocksStep again;
        again.state = state_;
        return again;
    }
    // Each stage is judged as soon as its bytes are in, so the buffer holds
    // at most the longest greeting or request plus one read.
    buffer_.append(bytes);
    SocksStep step;
    if (!greeted_) TakeGreeting(step);
    // The request is read in the same call when the greeting completed without failing, so a
    // client that sends both in one block is answered by one step.
    if (greeted_ && step.state == eSocksState::NeedMore) TakeRequest(step);
    state_ = step.state;
    return step;
}

void CSocks5RequestParser::TakeGreeting(SocksStep& step) {
    const std::string_view in(buffer_);
    if (in.empty()) return;
    if (At(in, 0) != kVersion) return Fail(step, GreetingFailureReply());
    // Waits for the count byte at index 1 and then for all the methods it counts; for example, 05
    // 02 00 02 needs 4 bytes. The method bytes themselves are skipped.
    if (in.size() < 2 || in.size() < 2u + At(in, 1)) return;
    greeted_ = true;
    step.reply = {'\x05', '\x00'};
    // Erasing invalidates in, so nothing reads it afterwards; a request already buffered now
    // starts at index 0.
    buffer_.erase(0, 2u + At(in, 1));
}

void CSocks5RequestParser::TakeRequest(SocksStep& step) {
    const std::string_view in(buffer_);
    // Each header byte is judged as soon as it is present, so a wrong version, command or address
    // type fails before the rest of the request arrives.
    if (!in.empty() && At(in, 0) != kVersion) return Fail(step, FailureReply());
    if (in.size() >= 2 && At(in, 1) != kConnect) return Fail(step, CommandReply());
    if (in.size() >= kFixedPart && At(in, 3) != kIPv4 && At(in, 3) != kName && At(in, 3) != kIPv6) {
        return Fail(step, AddressTypeReply());
    }
    const std::size_t length = RequestLength(in);
    if (length == 0 || in.size() < length) return;
    // IPv6 is refused only once its whole 22 bytes are in, after the length check above.
    if (At(in, 3) == kIPv6) return Fail(step, AddressTypeReply());
    if (At(in, 3) == kName) {
        step.host = std::string(in.substr(kFixedPart + 1, At(in, 4)));
    } else {
        // The address bytes after the four-byte header are copied as received, without any
        // byte-order change.
        std::memcpy(&step.address, in.data() + 4, sizeof step.address);
    }
    // The port is the last two bytes, high byte first: 01 BB gives 443.
    step.port = static_cast<std::uint16_t>((At(in, length - 2) << 8) | At(in, length - 1));
    step.state = eSocksState::Done;
    // Bytes the client sent past the request are handed back for the relay to forward.
    step.surplus = std::string(in.substr(length));
}

#pragma once
// A tiny blocking client for tests: connect to a loopback port, send, and
// receive with a time limit. Every call is bounded.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "rig/Loopback.h"

namespace kvtest {

class LoopbackClient {
public:
    enum class Read { Data, TimedOut, Closed, Error };

    bool Connect(std::uint16_t port, std::chrono::milliseconds limit = std::chrono::seconds(5));
    bool SendAll(std::string_view bytes, std::chrono::milliseconds limit = std::chrono::seconds(5));
    // One receive of at most maxBytes, appended to out.
    Read ReadSome(std::string& out, std::chrono::milliseconds limit, std::size_t maxBytes = 65536);
    // Everything until the other side closes; stops early at the limit.
    std::string ReadUntilClosed(std::chrono::milliseconds limit);
    // Ends the sending side only; the client goes on reading.
    bool EndSending();

    // What an uploading client saw: every byte it read, and how the stream
    // ended (Closed: an orderly end; Error: a reset, or a send that failed;
    // TimedOut: the limit ran out first).
    struct Upload {
        std::string received;
        Read end = Read::TimedOut;
        std::size_t sent = 0;
    };
    // Sends filler bytes as fast as the other side takes them (at most
    // maxBytes), as a client uploading a large body does, and reads what
    // comes meanwhile, until the stream ends or fails, or limit passes.
    Upload SendWhileReading(std::chrono::milliseconds limit, std::size_t maxBytes);
    void Close() { socket_.reset(); }
    // Closes with a reset instead of an orderly end, as a program that
    // gives up abruptly does.
    void Reset();
    // Closes with an orderly end, as a program that exits does, and lets
    // the system forget the connection a second later instead of a minute:
    // whatever reaches it after that is answered with a reset.
    void Leave();
    bool connected() const { return static_cast<bool>(socket_); }

private:
    UniqueFd socket_;
};

}  // namespace kvtest

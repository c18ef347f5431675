/*
 * Drives one nonblocking client socket to a loopback port for tests, bounding every wait with poll
 * and a caller's limit. Connect makes the socket, which the other calls need. SendAll, ReadSome
 * and ReadUntilClosed move bytes, and SendWhileReading uploads filler while collecting what comes
 * back. EndSending, Reset and Leave end the connection in three different ways: a half-close, a
 * reset and a bounded close.
 */
#include "rig/LoopbackClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace kvtest {
using Clock = std::chrono::steady_clock;

namespace {
// Waits for events on fd until the deadline; false on time-out.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{fd, events, 0};
        // A passed deadline still polls once without blocking; EINTR retries with the time left.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        return ready > 0;
    }
}
}  // namespace

bool LoopbackClient::Connect(std::uint16_t port, std::chrono::milliseconds limit) {
    socket_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket_) {
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On loopback the connect may finish at once; only EINPROGRESS leads to waiting for
    // writability.
    if (::connect(socket_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS || !WaitFor(socket_.get(), POLLOUT, Clock::now() + limit)) {
            socket_.reset();
            return false;
        }
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(socket_.get(), SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            socket_.reset();
            return false;
        }
    }
    return true;
}

bool LoopbackClient::SendAll(std::string_view bytes, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!bytes.empty() && socket_) {
        const ssize_t sent = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && errno == EAGAIN) {
            if (!WaitFor(socket_.get(), POLLOUT, deadline)) {
                return false;
            }
        } else {
            // A zero return from send, or any other error, fails the call.
            return false;
        }
    }
    return bytes.empty();
}

bool LoopbackClient::EndSending() { return socket_ && ::shutdown(socket_.get(), SHUT_WR) == 0; }

void LoopbackClient::Reset() {
    if (!socket_) return;
    // Linger on with zero time makes close drop unsent data and send a reset instead of a normal
    // close.
    const linger abrupt{1, 0};
    ::setsockopt(socket_.get(), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    socket_.reset();
}

void LoopbackClient::Leave() {
    if (!socket_) return;
    const int seconds = 1;
    ::setsockopt(socket_.get(), IPPROTO_TCP, TCP_LINGER2, &seconds, sizeof seconds);
    socket_.reset();
}

LoopbackClient::Read LoopbackClient::ReadSome(std::string& out, std::chrono::milliseconds limit,
                                              std::size_t maxBytes) {
    if (!socket_) {
        return Read::Error;
    }
    if (!WaitFor(socket_.get(), POLLIN, Clock::now() + limit)) {
        return Read::TimedOut;
    }
    // A maxBytes of 0 still reads up to one byte.
    std::vector<char> buffer(std::max<std::size_t>(maxBytes, 1));
    ssize_t got;
    do {
        got = ::recv(socket_.get(), buffer.data(), buffer.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        out.append(buffer.data(), static_cast<std::size_t>(got));
        return Read::Data;
    }
    // A zero return is the peer's end-of-file; a negative one after the wait, EAGAIN included, is
    // an error.
    return got == 0 ? Read::Closed : Read::Error;
}

LoopbackClient::Upload LoopbackClient::SendWhileReading(std::chrono::milliseconds limit, std::size_t maxBytes) {
    Upload upload;
    if (!socket_) {
        upload.end = Read::Error;
        return upload;
    }
    const std::string filler(64 * 1024, 'u');
    std::vector<char> buffer(64 * 1024);
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        // Once maxBytes are sent, only reading goes on, until the deadline or the peer closes.
        const short events = upload.sent < maxBytes ? POLLIN | POLLOUT : POLLIN;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd entry{socket_.get(), events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        // A time-out or poll error goes back to the deadline check.
        if (ready <= 0) {
            continue;
        }
        // What came is read first, as a client that watches for an early
        // answer does.
        if (entry.revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(socket_.get(), buffer.data(), buffer.size(), 0);
            if (got > 0) {
                upload.received.append(buffer.data(), static_cast<std::size_t>(got));
                continue;
            }
            if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                upload.end = got == 0 ? Read::Closed : Read::Error;
                return upload;
            }
            continue;
        }
        if (entry.revents & POLLOUT) {
            // Sends at most 64 KiB per pass and never more than maxBytes in all; e.g. maxBytes
            // 100000 goes as 65536 then 34464 when each send takes it all.
            const std::size_t size = std::min(filler.size(), maxBytes - upload.sent);
            const ssize_t sent = ::send(socket_.get(), filler.data(), size, MSG_NOSIGNAL);
            if (sent > 0) {
                upload.sent += static_cast<std::size_t>(sent);
            } else if (sent < 0 && errno != EINTR && errno != EAGAIN) {
                upload.end = Read::Error;
                return upload;
            }
        }
    }
    // Reaching the deadline returns with end as Upload set it.
    return upload;
}

std::string LoopbackClient::ReadUntilClosed(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::string all;
    while (Clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Stops at a close, an error or a quiet spell lasting the rest of the limit; the caller
        // gets the bytes but not which of these ended it.
        if (ReadSome(all, left) != Read::Data) {
            break;
        }
    }
    return all;
}

}  // namespace kvtest

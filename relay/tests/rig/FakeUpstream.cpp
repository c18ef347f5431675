/*
 * Runs a scripted server on a loopback port for tests. An acceptor thread starts one worker thread
 * per accepted connection, and each worker plays a FakeScript step by step through a Connection.
 * Workers record what they receive and how they ended in a FakeSession by index under mutex_, and
 * notify changed_ so WaitAccepted and WaitFinished can block on those counts. One write to the
 * wake_ eventfd, which nothing reads, leaves it readable for every later poll, so Stop ends the
 * acceptor and every wait a worker makes, then joins the acceptor before the workers.
 */
#include "rig/FakeUpstream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <stdexcept>
#include <utility>

namespace kvtest {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {
constexpr std::size_t kReadChunk = 65536;
constexpr timeval kSendLimit{5, 0};
}  // namespace

// One accepted connection playing its script.
class FakeUpstream::Connection {
public:
    Connection(FakeUpstream& owner, std::size_t index, UniqueFd socket)
        : owner_(owner), index_(index), socket_(std::move(socket)) {}

    // Plays the script; true when every step ran as written.
    bool Play(const FakeScript& script) {
        for (const FakeStep& step : script.steps()) {
            if (!Run(step)) {
                return false;
            }
            // Steps after a Close are never run, since the socket is gone.
            if (step.kind == FakeStep::Kind::Close) {
                return true;
            }
        }
        // Without a Close the connection stays open, recording what the client sends until it
        // closes, the hold limit passes or the fake stops.
        Hold();
        return true;
    }

private:
    enum class Read { Data, Closed, Stopped, TimedOut };

    bool Run(const FakeStep& step) {
        // Only Expect and ExpectUntil use this deadline; Silence uses its gap and Echo the hold
        // limit.
        const auto deadline = Clock::now() + kStepLimit;
        switch (step.kind) {
        case FakeStep::Kind::Expect:
            // Waits for step.count unconsumed bytes, then consumes exactly that many; e.g. with 10
            // bytes received, 4 consumed and count 5, it returns at once and consumed_ becomes 9.
            return ReadUntil(deadline, [&] { return got_.size() - consumed_ >= step.count; },
                             [&] { consumed_ += step.count; });
        case FakeStep::Kind::ExpectUntil:
            // Consumes through the end of the first match at or after consumed_; bytes before the
            // match are skipped unchecked.
            return ReadUntil(
                deadline, [&] { return got_.find(step.bytes, consumed_) != std::string::npos; },
                [&] { consumed_ = got_.find(step.bytes, consumed_) + step.bytes.size(); });
        case FakeStep::Kind::Send:
            return SendStep(step);
        case FakeStep::Kind::Silence: {
            const auto end = Clock::now() + step.gap;
            // Data arriving during the gap is still recorded; the step succeeds when the gap
            // passes or the client closes, and fails only on a stop.
            while (!clientClosed_) {
                const Read read = ReadOnce(end);
                if (read == Read::Stopped) {
                    return false;
                }
                if (read == Read::TimedOut) {
                    break;
                }
            }
            return true;
        }
        case FakeStep::Kind::Close:
            ::shutdown(socket_.get(), SHUT_RDWR);
            socket_.reset();
            return true;
        case FakeStep::Kind::EndSending:
            // Half-close: the client sees end-of-file while later steps can still read.
            return ::shutdown(socket_.get(), SHUT_WR) == 0;
        case FakeStep::Kind::Echo:
            return EchoUntilClosed();
        }
        return false;
    }

    template <typename Met, typename Take>
    bool ReadUntil(Clock::time_point deadline, Met met, Take take) {
        while (!met()) {
            // met is checked first, so data already received before the client closed can still
            // satisfy a step.
            if (clientClosed_ || ReadOnce(deadline) != Read::Data) {
                return false;
            }
        }
        take();
        return true;
    }

    bool SendStep(const FakeStep& step) {
        // count is the piece size and 0 sends the bytes as one piece; the max with 1 keeps the
        // stride nonzero. E.g. 10 bytes with count 4 go as 4, 4 and 2, with step.gap between them.
        const std::size_t piece = step.count == 0 ? std::max<std::size_t>(step.bytes.size(), 1) : step.count;
        for (std::size_t at = 0; at < step.bytes.size(); at += piece) {
            if (at > 0 && !Pause(step.gap)) {
                return false;
            }
            if (!SendAll(std::string_view(step.bytes).substr(at, piece))) {
                return false;
            }
        }
        return true;
    }

    bool EchoUntilClosed() {
        const auto deadline = Clock::now() + kHoldLimit;
        for (;;) {
            // Echoes everything not yet consumed, including bytes earlier steps left unconsumed,
            // before checking for a close.
            if (consumed_ < got_.size()) {
                const std::string pending = got_.substr(consumed_);
                consumed_ = got_.size();
                if (!SendAll(pending)) {
                    return false;
                }
            }
            if (clientClosed_) {
                return true;
            }
            const Read read = ReadOnce(deadline);
            // Reaching the hold limit counts as success and only a stop fails; a client close is
            // noticed on the next pass, after the last bytes are echoed.
            if (read == Read::Stopped || read == Read::TimedOut) {
                return read == Read::TimedOut;
            }
        }
    }

    void Hold() {
        const auto deadline = Clock::now() + kHoldLimit;
        while (socket_ && !clientClosed_ && ReadOnce(deadline) == Read::Data) {
        }
    }

    // Waits for the gap unless the fake stops first.
    bool Pause(std::chrono::milliseconds gap) {
        pollfd wake{owner_.wake_.get(), POLLIN, 0};
        // Only the wake descriptor is polled; data arriving meanwhile waits in the socket buffer.
        return ::poll(&wake, 1, static_cast<int>(gap.count())) == 0;
    }

    bool SendAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            // SO_SNDTIMEO set in AcceptLoop bounds each blocking send; a send that times out
            // returns -1 and fails here.
            if (sent < 0 && errno == EINTR) {
                continue;
            }
            if (sent <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    Read ReadOnce(Clock::time_point deadline) {
        // After a Close step the socket is gone, so reads report Closed without polling.
        if (!socket_) {
            return Read::Closed;
        }
        pollfd fds[2];
        int ready;
        do {
            // left is recomputed on each EINTR retry and clamped at zero, so a passed deadline
            // polls once without blocking.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            fds[0] = {socket_.get(), POLLIN, 0};
            fds[1] = {owner_.wake_.get(), POLLIN, 0};
            ready = ::poll(fds, 2, static_cast<int>(std::max<long>(left.count(), 0)));
        } while (ready < 0 && errno == EINTR);
        // A stop wins over data that is ready at the same time.
        if (fds[1].revents != 0) {
            return Read::Stopped;
        }
        if (ready <= 0) {
            return Read::TimedOut;
        }
        char buffer[kReadChunk];
        const ssize_t got = ::recv(socket_.get(), buffer, sizeof buffer, 0);
        // Errors count as a close, and the session is marked clientClosed too.
        if (got <= 0) {
            clientClosed_ = true;
            owner_.Update(index_, [](FakeSession& s) { s.clientClosed = true; });
            return Read::Closed;
        }
        got_.append(buffer, static_cast<std::size_t>(got));
        const std::string chunk(buffer, static_cast<std::size_t>(got));
        // Each chunk goes both into got_, which steps consume, and into the session's received,
        // which keeps everything.
        owner_.Update(index_, [&](FakeSession& s) { s.received += chunk; });
        return Read::Data;
    }

    FakeUpstream& owner_;
    std::size_t index_;
    UniqueFd socket_;
    std::string got_;
    std::size_t consumed_ = 0;
    bool clientClosed_ = false;
};

FakeUpstream::FakeUpstream(FakeScript script) : FakeUpstream(std::vector<FakeScript>{std::move(script)}) {}

FakeUpstream::FakeUpstream(std::vector<FakeScript> scripts) : scripts_(std::move(scripts)) {
    if (scripts_.empty()) {
        // No scripts means one default script for every connection.
        scripts_.emplace_back();
    }
    wake_.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake_) throw std::runtime_error("the fake upstream cannot make its wake-up descriptor");
    // With a nonblocking listener, accept4 with nothing pending fails instead of blocking, and the
    // loop polls again.
    listener_ = ListenOnAnyLoopbackPort(16, port_, SOCK_NONBLOCK);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

FakeUpstream::~FakeUpstream() {
    Stop();
}

void FakeUpstream::Stop() {
    {
        std::lock_guard lock(mutex_);
        // Stop can run from the test and again from the destructor; only the first call does the
        // work.
        if (stopped_) {
            return;
        }
        stopped_ = true;
    }
    const std::uint64_t one = 1;
    // The counter is never read back, so the eventfd stays readable and wakes every current and
    // later poll on it.
    [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
    acceptor_.join();
    // The acceptor has ended, so nobody adds workers any more.
    for (std::thread& worker : workers_) {
        worker.join();
    }
    listener_.reset();
}

void FakeUpstream::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listener_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) {
            return;
        }
        if (fds[1].revents != 0) {
            return;
        }
        UniqueFd client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client) {
            continue;
        }
        ::setsockopt(client.get(), SOL_SOCKET, SO_SNDTIMEO, &kSendLimit, sizeof kSendLimit);
        std::lock_guard lock(mutex_);
        if (sessions_.size() >= kMaxSessions) {
            // Past kMaxSessions the client is closed at once and no session is recorded.
            continue;
        }
        FakeSession session;
        session.acceptedAt = Clock::now();
        // The session exists before its worker starts, so index is valid in Serve; sessions_ may
        // reallocate later, so workers reach it only by index under the lock.
        sessions_.push_back(session);
        const std::size_t index = sessions_.size() - 1;
        workers_.emplace_back([this, index, socket = std::move(client)]() mutable {
            Serve(index, std::move(socket));
        });
        changed_.notify_all();
    }
}

void FakeUpstream::Serve(std::size_t index, UniqueFd socket) {
    // Connections beyond the given scripts reuse the last one; with two scripts, the third
    // connection (index 2) plays scripts_[1].
    const FakeScript& script = scripts_[std::min(index, scripts_.size() - 1)];
    bool completed = false;
    {
        // The Connection and its socket are destroyed before the session is marked finished, so a
        // test that sees finished also sees the socket closed.
        Connection connection(*this, index, std::move(socket));
        completed = connection.Play(script);
    }
    Update(index, [&](FakeSession& s) {
        s.scriptCompleted = completed;
        s.finished = true;
    });
}

// Every change to a session goes through here under mutex_ and wakes all waiters.
void FakeUpstream::Update(std::size_t index, const std::function<void(FakeSession&)>& change) {
    std::lock_guard lock(mutex_);
    change(sessions_[index]);
    changed_.notify_all();
}

std::vector<FakeSession> FakeUpstream::Sessions() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller reads it without holding the lock.
    return sessions_;
}

bool FakeUpstream::WaitAccepted(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Rejected connections never get a session, so they do not count toward count.
    return changed_.wait_for(lock, limit, [&] { return sessions_.size() >= count; });
}

bool FakeUpstream::WaitFinished(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
        return std::count_if(sessions_.begin(), sessions_.end(),
                             [](const FakeSession& s) { return s.finished; }) >=
               static_cast<std::ptrdiff_t>(count);
    });
}

}  // namespace kvtest

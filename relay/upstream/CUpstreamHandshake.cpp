/*
 * Builds the step values the handshakes return, and wraps each handshake's Begin and Parse so that
 * the first Done is recorded and then replayed.
 */
#include "relay/upstream/CUpstreamHandshake.h"

#include <utility>

HandshakeStep HandshakeStep::NeedMore(std::string send) {
    HandshakeStep step;
    step.send = std::move(send);
    return step;
}

HandshakeStep HandshakeStep::Done(eConnectionStatus status, std::string surplus) {
    HandshakeStep step;
    step.state = State::Done;
    step.status = status;
    // Surplus is dropped for any other status, so only a connected step carries relayed bytes.
    if (status == CONNECTION_CONNECTED) {
        step.surplus = std::move(surplus);
    }
    return step;
}

HandshakeStep HandshakeStep::RefusedItself() {
    HandshakeStep step = Done(CONNECTION_REFUSED);
    step.refusedItself = true;
    return step;
}

HandshakeStep CUpstreamHandshake::Start() {
    // Start after Done likewise skips Begin and repeats the stored status.
    if (done_) {
        return HandshakeStep::Done(result_);
    }
    return Remember(Begin());
}

HandshakeStep CUpstreamHandshake::Feed(std::string_view received) {
    if (done_) {
        return HandshakeStep::Done(result_);
    }
    return Remember(Parse(received));
}

HandshakeStep CUpstreamHandshake::Remember(HandshakeStep step) {
    if (step.done()) {
        done_ = true;
        result_ = step.status;
    }
    return step;
}

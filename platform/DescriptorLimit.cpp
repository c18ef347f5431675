#include "platform/DescriptorLimit.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {

std::once_flag gRaiseOnce;
// Written once before gRaised is set, read only after it is.
rlimit gStarting{};
std::atomic<bool> gRaised{false};

// The most any process may hold, for a hard limit without a number.
rlim_t SystemCeiling() {
    unsigned long value = 0;
    if (std::FILE* f = std::fopen("/proc/sys/fs/nr_open", "r")) {
        if (std::fscanf(f, "%lu", &value) != 1) value = 0;
        std::fclose(f);
    }
    return value > 0 ? static_cast<rlim_t>(value) : static_cast<rlim_t>(1) << 20;
}

}  // namespace

void RaiseDescriptorLimit() {
    std::call_once(gRaiseOnce, [] {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
        const rlim_t target = limit.rlim_max == RLIM_INFINITY ? SystemCeiling() : limit.rlim_max;
        if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= target) return;
        gStarting = limit;
        rlimit raised = limit;
        raised.rlim_cur = target;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) gRaised.store(true);
    });
}

namespace detail {

bool InDescriptorReserve(int fd) {
    rlimit limit{};
    if (fd < 0 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    // GLib ends the process when it cannot make a descriptor.
    const rlim_t reserve = std::min(std::clamp<rlim_t>(limit.rlim_cur / 16, 64, 1024), limit.rlim_cur / 4);
    return static_cast<rlim_t>(fd) >= limit.rlim_cur - reserve;
}

void RestoreStartingDescriptorLimit() {
    if (gRaised.load()) ::setrlimit(RLIMIT_NOFILE, &gStarting);
}

}  // namespace detail

}  // namespace platform

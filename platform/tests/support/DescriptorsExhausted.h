#pragma once
// Takes every descriptor the test process may still open (through a lowered
// soft limit, filled with sockets made past the layer, which would leave the
// last ones free), and gives them back through the layer when it goes. With
// eTake::SocketsShare it takes only what the layer gives to sockets: code
// under test then runs out as it would, while the last descriptors stay for
// the rest of the process (a sanitizer's runtime needs some to report).

#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Sockets.h"

namespace kvtest {

class DescriptorsExhausted {
public:
    enum class eTake { All, SocketsShare };

    explicit DescriptorsExhausted(eTake take = eTake::All) {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        int highest = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        }
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(highest) + 64;
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        const auto next = [take] {
            return take == eTake::All ? ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)
                                      : platform::socket(AF_INET, SOCK_STREAM, 0);
        };
        for (platform::SOCKET s; (s = next()) >= 0;) taken_.push_back(s);
    }
    ~DescriptorsExhausted() {
        for (const platform::SOCKET s : taken_) platform::closesocket(s);
        ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    DescriptorsExhausted(const DescriptorsExhausted&) = delete;
    DescriptorsExhausted& operator=(const DescriptorsExhausted&) = delete;

    // The lowest one: a socket may take it, where the last ones stay for
    // the rest of the process.
    void GiveOneBack() {
        platform::closesocket(taken_.front());
        taken_.erase(taken_.begin());
    }

private:
    rlimit saved_{};
    std::vector<platform::SOCKET> taken_;
};

}  // namespace kvtest

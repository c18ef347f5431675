#pragma once
// A program of the desktop (a window manager, a notification area) on the
// test's display: started in a process group of its own with its output
// dropped, and ended when the object goes.

#include <sys/types.h>

#include <string>
#include <vector>

namespace kvtest {

class DesktopProgram {
public:
    // argv[0] is looked up on PATH.
    explicit DesktopProgram(const std::vector<std::string>& argv);
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    // It was started and has not ended.
    bool Running() const;

private:
    // -1 once it ended and was waited for.
    mutable pid_t mPid = -1;
};

}  // namespace kvtest

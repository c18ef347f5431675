/*
 * Runs one desktop program as a child process for the lifetime of the object: the constructor
 * forks and execs it, Running polls without blocking, and the destructor ends and reaps it.
 */
#include "DesktopProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvtest {

DesktopProgram::DesktopProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return;
    // Made before the fork: the child only execs.
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // A failed fork leaves mPid below 1, so Running answers false and the destructor does nothing.
    mPid = ::fork();
    if (mPid == 0) {
        ::setpgid(0, 0);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
}

DesktopProgram::~DesktopProgram() {
    if (mPid <= 0) return;
    ::kill(mPid, SIGTERM);
    ::waitpid(mPid, nullptr, 0);
}

bool DesktopProgram::Running() const {
    // Any nonzero answer, the child's exit or an error, counts as ended.
    if (mPid > 0 && ::waitpid(mPid, nullptr, WNOHANG) != 0) mPid = -1;
    return mPid > 0;
}

}  // namespace kvtest

/*
 * Writes a notice to standard error, then appends it, stamped with the local time and the process
 * id, to the log file in the program folder; if that file cannot be opened, only the stderr copy
 * remains.
 */
#include "platform/ProgramLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/Root.h"
#include "platform/Time.h"

namespace platform {

void LogNotice(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());

    std::string line = FormatLocalTime(std::time(nullptr), "%Y-%m-%d %H:%M:%S") + " [" + std::to_string(::getpid()) + "] ";
    line += text;
    line += '\n';
    // One write of an O_APPEND file: lines of several processes never mix.
    const std::string file = (ProgramFolder() / "Kavelin.log").string();
    // Mode 0600 makes a newly created log readable and writable only by its owner.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

}  // namespace platform

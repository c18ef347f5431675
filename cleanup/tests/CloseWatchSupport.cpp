/*
 * Sets up the close-watch tests' world. The stored path points to a folder whose KVSweep script
 * appends a line to its starts file on each run, and a notify window counts last-close messages.
 * The destructor removes that window and the shared record, so each test starts without either.
 */
#include "CloseWatchSupport.h"


#include <sstream>

#include "cleanup/closewatch/CloseWatchRecord.h"
#include "cleanup/closewatch/ShellHook.h"
#include "platform/Registry.h"

namespace closewatchtest {
namespace fs = std::filesystem;
using namespace platform;

CloseWatchTest::CloseWatchTest() : folder_(root() / "cleaner") {
    fs::create_directories(folder_);
    const fs::path program = folder_ / "KVSweep";
    // It names no path of its own, so the root may hold any character.
    kvtest::WriteFile(program, "#!/bin/sh\necho started >> \"$(dirname \"$0\")/starts\"\n");
    // owner_all makes the script executable for its owner.
    fs::permissions(program, fs::perms::owner_all);
    RegKey key;
    EXPECT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, "Software\\Kavelin Ver 2.0\\KVPath"));
    EXPECT_EQ(ERROR_SUCCESS, key.SetStringValue("Path", folder_.string() + "/"));
    const UINT message = RegisterWindowMessage(kLastBrowserClosedName);
    notify_ = CreateMessageWindow("CloseWatchTestNotify", "", [notices = notices_, message](
                                      HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Only the registered message with both parameters zero counts; the lambda holds a copy of
        // notices_ and increments what it points to.
        if (msg == message && wParam == 0 && lParam == 0) ++*notices;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    });
}

CloseWatchTest::~CloseWatchTest() {
    DestroyWindow(notify_);
    CloseWatchRecord::Remove();
}

int CloseWatchTest::CleanerStarts() const {
    std::istringstream lines(kvtest::ReadFile(folder_ / "starts"));
    int count = 0;
    // One line per start, since each run of the script appends one line.
    for (std::string line; std::getline(lines, line);) ++count;
    return count;
}

bool CloseWatchTest::WaitForCleanerStarts(int count, const std::function<void()>& pump) const {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (CleanerStarts() < count && std::chrono::steady_clock::now() < limit) pump();
    // True only for exactly count, so a start beyond it fails the wait as well.
    return CleanerStarts() == count;
}

}  // namespace closewatchtest

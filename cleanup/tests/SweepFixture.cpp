/*
 * Flattens a folder tree and a registry hive into one sorted map of prefixed keys, so a test can
 * take a snapshot before a cleaner runs and another after and compare them, optionally after
 * Without drops what may go. Each SweepTest makes a fresh outside folder in its constructor and
 * removes it in its destructor. The free helpers set up the conditions a walk meets: dropped
 * permission overrides, very deep chains and seeded files.
 */
#include "SweepFixture.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/Registry.h"
#include "platform/Root.h"

namespace sweeptest {
namespace fs = std::filesystem;
using namespace platform;

namespace {

// Numbers the outside folders of one process, so fixtures built one after another never share a
// folder.
std::atomic<int> gOutsideCount{0};

void AddFiles(Snapshot& shot, const fs::path& base, const std::string& prefix) {
    std::error_code ec;
    if (!fs::exists(base, ec)) return;
    // Walking stops at the first error, so an unreadable folder ends the snapshot early.
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string key = prefix + path.lexically_relative(base).generic_string();
        // A link is recorded by its target text, and a link to a folder is not descended into.
        if (it->is_symlink())
            shot[key] = "<link>" + fs::read_symlink(path).string();
        else if (it->is_directory())
            shot[key] = "<dir>";
        else
            shot[key] = kvtest::ReadFile(path);
    }
}

// With an empty path only the hive's root is walked: its values get keys like "R:HKCU\|name" and
// it gets no entry of its own.
void AddKey(Snapshot& shot, Hive hive, const std::string& label, const std::string& path) {
    RegKey key = RegKey::Root(hive);
    if (!path.empty()) {
        if (key.Open(hive, path) != ERROR_SUCCESS) return;
        shot["R:" + label + "\\" + path] = "";
    }
    std::string name;
    for (DWORD i = 0; key.EnumValue(i, name) == ERROR_SUCCESS; ++i) {
        DWORD type = 0, size = 0;
        // The first query asks only for the size, so the second can fill a buffer of exactly that
        // many bytes.
        key.QueryValue(name, &type, nullptr, &size);
        std::string bytes(size, '\0');
        key.QueryValue(name, &type, bytes.data(), &size);
        shot["R:" + label + "\\" + path + "|" + name] = std::to_string(type) + ":" + bytes;
    }
    // All subkey names are gathered before any is walked, so this key's enumeration finishes
    // before the recursion opens its children.
    std::vector<std::string> subkeys;
    for (DWORD i = 0; key.EnumKey(i, name) == ERROR_SUCCESS; ++i) subkeys.push_back(name);
    for (const std::string& sub : subkeys)
        AddKey(shot, hive, label, path.empty() ? sub : path + "\\" + sub);
}

bool Names(const std::string& prefix, const std::string& key) {
    // A prefix ending in "/" matches only entries strictly below it, never the folder's own entry.
    if (prefix.back() == '/') return key.size() > prefix.size() && key.starts_with(prefix);
    if (key == prefix) return true;
    if (!key.starts_with(prefix)) return false;
    const char next = key[prefix.size()];
    // The character after the prefix must be a separator: "R:HKCU\Soft" names "R:HKCU\Soft|v" and
    // "R:HKCU\Soft\Sub" but not "R:HKCU\Software".
    return next == '/' || next == '\\' || next == '|';
}

}  // namespace

SweepTest::SweepTest()
    : outside_(fs::temp_directory_path() / ("kvsweep-outside-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(gOutsideCount++))) {
    // Clears anything a previous process with the same pid left at this path.
    fs::remove_all(outside_);
    fs::create_directories(outside_);
}

SweepTest::~SweepTest() {
    std::error_code ec;
    // The error_code overload keeps a destructor from throwing.
    fs::remove_all(outside_, ec);
}

fs::path SweepTest::profile() const { return ProfileFolder(); }

Snapshot SweepTest::Take() const {
    Snapshot shot;
    AddFiles(shot, profile(), "F:");
    AddFiles(shot, outside_, "O:");
    AddKey(shot, HKEY_CURRENT_USER, "HKCU", "");
    AddKey(shot, HKEY_LOCAL_MACHINE, "HKLM", "");
    return shot;
}

Snapshot SweepTest::TakeFiles() const {
    Snapshot shot;
    AddFiles(shot, root(), "T:");
    AddFiles(shot, outside_, "O:");
    // The hive's lock file comes and goes with every registry read.
    return Without(shot, {"T:registry/HKCU.reg.lock", "T:registry/HKLM.reg.lock"});
}

Snapshot SweepTest::Without(Snapshot before, const std::vector<std::string>& prefixes) {
    for (auto it = before.begin(); it != before.end();) {
        bool named = false;
        for (const std::string& prefix : prefixes) named = named || Names(prefix, it->first);
        it = named ? before.erase(it) : std::next(it);
    }
    return before;
}

void AsOrdinaryUser(const std::function<void()>& work) {
    // work is captured by reference; join keeps it alive until the thread is done.
    std::thread([&work] {
        // Capabilities belong to the thread that sets them: the test's own
        // thread keeps its own.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        ASSERT_EQ(0, ::syscall(SYS_capget, &header, data));
        // The capability words are 32 bits wide, so bit cap lives in word cap / 32.
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            data[cap / 32].effective &= ~(1u << (cap % 32));
        ASSERT_EQ(0, ::syscall(SYS_capset, &header, data));
        work();
    }).join();
}

void MakeDeepTree(const fs::path& folder, int depth, const fs::path& target) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(0, ::mkdirat(fd, "dd", 0755));
        // Each new folder is opened relative to the previous one and the old handle closed, so no
        // full path is ever built.
        const int next = ::openat(fd, "dd", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    // Mode 0444 makes the deepest file read-only.
    const int file = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0444);
    ASSERT_GE(file, 0);
    ASSERT_EQ(4, ::write(file, "deep", 4));
    ::close(file);
    ASSERT_EQ(0, ::symlinkat(target.c_str(), fd, "out"));
    ::close(fd);
}

void Put(const fs::path& file, const std::string& bytes) { kvtest::WriteFile(file, bytes); }

}  // namespace sweeptest

#include "platform/FileOps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/FileFind.h"
#include "platform/Root.h"
#include "platform/SafeFile.h"
#include "platform/UniqueFd.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

thread_local DWORD tLastError = 0;

constexpr DWORD kErrorAlreadyExists = 183;
constexpr DWORD kErrorDirNotEmpty = 145;

void SetErrorFromErrno() {
    switch (errno) {
        case ENOENT:
            tLastError = ERROR_FILE_NOT_FOUND;
            break;
        case ENOTDIR:
            tLastError = ERROR_PATH_NOT_FOUND;
            break;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ELOOP:
            tLastError = ERROR_ACCESS_DENIED;
            break;
        case EEXIST:
            tLastError = kErrorAlreadyExists;
            break;
        case ENOTEMPTY:
            tLastError = kErrorDirNotEmpty;
            break;
        default:
            tLastError = ERROR_INVALID_PARAMETER;
            break;
    }
}

// The next stretch of [from, to) that holds data, as [first, second); an
// empty stretch when none is left. Holes of a sparse file read as zeros
// already, and writing zeros into them would take disk space the file
// never had (a sparse file of terabytes fills the disk).
std::pair<std::uint64_t, std::uint64_t> NextData(int fd, std::uint64_t from, std::uint64_t to) {
    const off_t data = ::lseek(fd, static_cast<off_t>(from), SEEK_DATA);
    if (data < 0) {
        // ENXIO: only a hole is left. Anything else: the file system cannot
        // tell holes, so all of it counts as data.
        return errno == ENXIO ? std::pair{to, to} : std::pair{from, to};
    }
    const auto start = std::min<std::uint64_t>(static_cast<std::uint64_t>(data), to);
    const off_t hole = ::lseek(fd, data, SEEK_HOLE);
    const auto end = hole < 0 ? to : std::min<std::uint64_t>(static_cast<std::uint64_t>(hole), to);
    return {start, end > start ? end : to};
}

bool WriteZerosOver(int fd, std::uint64_t from, std::uint64_t to, const std::vector<char>& zeros) {
    std::uint64_t offset = from;
    while (offset < to) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), to - offset));
        std::size_t written = 0;
        while (written < piece) {
            const ssize_t n = ::pwrite(fd, zeros.data() + written, piece - written,
                                       static_cast<off_t>(offset + written));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            written += static_cast<std::size_t>(n);
        }
        offset += piece;
    }
    return true;
}

bool WriteZeros(int fd, std::uint64_t from, std::uint64_t to, std::size_t chunk) {
    const std::vector<char> zeros(std::max<std::size_t>(chunk, 1), 0);
    for (std::uint64_t offset = from; offset < to;) {
        const auto [start, end] = NextData(fd, offset, to);
        if (start >= to) break;
        if (!WriteZerosOver(fd, start, end, zeros)) return false;
        offset = end;
    }
    return true;
}

// A file with a second name may have it anywhere, outside the root too:
// overwriting or changing it would reach that name as well.
bool HasOtherNames(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink > 1; }

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes ownership of fd.
bool WipeDescriptor(UniqueFd fd, std::uint64_t keep, std::size_t chunk) {
    if (!fd) {
        SetErrorFromErrno();
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || HasOtherNames(st)) {
        tLastError = ERROR_ACCESS_DENIED;
        return false;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    bool ok = size <= keep || WriteZeros(fd.get(), keep, size, chunk);
    // The zeros must reach the disk before the name can be unlinked.
    ok = ok && ::fdatasync(fd.get()) == 0;
    return fd.Close() && ok;
}

constexpr int kWipeOpen = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr int kFolderOpen = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Folders made below the root are the user's alone, as a browser keeps its
// profile: they hold visited addresses, cookies and backups.
constexpr mode_t kPrivateFolder = 0700;

// Opens the file name of folder for a wipe; a read-only one (with no
// second name) is made writable first, its former mode kept in formerMode
// for the caller that leaves the file in place. Invalid when it cannot be
// opened so.
UniqueFd OpenForWipe(int folder, const char* name, std::optional<mode_t>& formerMode) {
    UniqueFd fd(::openat(folder, name, kWipeOpen));
    if (fd || errno != EACCES) return fd;
    const UniqueFd read(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!read || ::fstat(read.get(), &st) != 0 || !S_ISREG(st.st_mode) || HasOtherNames(st) ||
        ::fchmod(read.get(), (st.st_mode & 07777) | S_IWUSR) != 0)
        return {};
    formerMode = st.st_mode & 07777;
    fd = UniqueFd(::openat(folder, name, kWipeOpen));
    struct stat opened {};
    if (!fd || ::fstat(fd.get(), &opened) != 0 || !SameFile(st, opened)) {
        ::fchmod(read.get(), *formerMode);
        formerMode.reset();
        return {};
    }
    return fd;
}

// Absolute, without "." and ".." and without a trailing separator, so that
// "<root>/" and "<root>/profile/.." both name the root.
fs::path Normal(const fs::path& path) {
    std::error_code ec;
    fs::path normal = fs::absolute(path, ec);
    if (ec) return {};
    normal = normal.lexically_normal();
    if (!normal.has_filename() && normal != normal.root_path()) normal = normal.parent_path();
    return normal;
}

fs::path RootFolder() { return Normal(UserRoot()); }

// The components of path below the root; nothing for the root itself and
// for a path outside it.
std::optional<std::vector<std::string>> PartsBelowRoot(const fs::path& normal) {
    if (normal.empty()) return std::nullopt;
    const fs::path rel = normal.lexically_relative(RootFolder());
    if (rel.empty() || rel == "." || *rel.begin() == "..") return std::nullopt;
    std::vector<std::string> parts;
    for (const fs::path& part : rel) parts.push_back(part.string());
    return parts;
}

bool IsProtectedBelowRoot(const std::vector<std::string>& parts) {
    return parts.front() == "registry" || parts.front() == "program";
}

// A target reached from the root without links: its folder, held open, and
// its name there.
struct Located {
    UniqueFd folder;
    std::string name;
};

enum class Reach { Any, Unprotected };

std::optional<Located> Locate(const fs::path& path, Reach reach) {
    const auto parts = PartsBelowRoot(Normal(path));
    if (!parts || (reach == Reach::Unprotected && IsProtectedBelowRoot(*parts))) {
        tLastError = ERROR_ACCESS_DENIED;
        return std::nullopt;
    }
    UniqueFd folder(::open(RootFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; folder && i + 1 < parts->size(); ++i)
        folder = UniqueFd(::openat(folder.get(), (*parts)[i].c_str(), kFolderOpen));
    if (!folder) {
        SetErrorFromErrno();
        return std::nullopt;
    }
    return Located{std::move(folder), parts->back()};
}

struct Level {
    std::string name;  // the folder's name in its parent; empty at the top
    dev_t dev = 0;
    ino_t ino = 0;
    std::set<std::string> kept;  // entries that could not be deleted
    // Sub-folders the last read of this folder met and the walk has not
    // gone into yet. Kept here so that coming back up does not read the
    // folder again from its start for each one: a folder with many
    // sub-folders would be read once per sub-folder.
    std::vector<std::string> folders;
    std::optional<mode_t> formerMode;  // set when the walk opened the folder up
    int reads = 0;
};

// A folder is read again for what was made in it while the walk was below
// it, but not for ever: a program that keeps making sub-folders there
// would keep the walk going as long as it runs. What it makes after the
// last read stays for the next clean.
constexpr int kMostReads = 3;

// A folder whose owner may not write or enter it keeps its entries from
// the walk; like a read-only attribute it is no reason to leave them.
std::optional<mode_t> OpenUpFolder(int parent, const char* name, const struct stat& st) {
    if ((st.st_mode & S_IRWXU) == S_IRWXU) return std::nullopt;
    const mode_t former = st.st_mode & 07777;
    if (::fchmodat(parent, name, former | S_IRWXU, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return former;
}

// Opens the folder name of parent for a walk. A folder its owner may not
// read, write or enter is opened up first, as the walk does for the
// folders below it; its former mode is kept in formerMode for the caller
// to give back. Invalid when it cannot be opened so.
UniqueFd OpenFolderForWalk(int parent, const char* name, std::optional<mode_t>& formerMode) {
    UniqueFd fd(::openat(parent, name, kFolderOpen));
    if (fd || errno != EACCES) return fd;
    struct stat st {};
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) return {};
    formerMode = OpenUpFolder(parent, name, st);
    if (!formerMode) {
        errno = EACCES;
        return {};
    }
    fd = UniqueFd(::openat(parent, name, kFolderOpen));
    struct stat opened {};
    if (!fd || ::fstat(fd.get(), &opened) != 0 || !SameFile(st, opened)) {
        ::fchmodat(parent, name, *formerMode, AT_SYMLINK_NOFOLLOW);
        formerMode.reset();
        errno = EACCES;
        return {};
    }
    return fd;
}

// One read of the open folder dir from its start: deletes every entry that
// is no folder and notes the sub-folders in level.folders.
void ReadLevel(DIR* dir, Level& level, const WipeChoice& wipe, std::uint64_t keep, std::size_t chunk) {
    ::rewinddir(dir);
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || level.kept.count(name)) continue;
        struct stat st {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            level.folders.push_back(name);
            continue;
        }
        if (S_ISREG(st.st_mode) && !HasOtherNames(st)) {
            if ((st.st_mode & S_IWUSR) == 0)
                ::fchmodat(fd, name.c_str(), (st.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW);
            if (wipe && wipe(name))
                WipeDescriptor(UniqueFd(::openat(fd, name.c_str(), kWipeOpen)), keep, chunk);
        }
        if (::unlinkat(fd, name.c_str(), 0) != 0) level.kept.insert(name);
    }
}

// Opens the next noted sub-folder of the folder fd to go into (its level
// pushed); -1 when none is left.
int EnterNextFolder(int fd, std::vector<Level>& levels) {
    while (!levels.back().folders.empty()) {
        Level& level = levels.back();
        const std::string name = std::move(level.folders.back());
        level.folders.pop_back();
        struct stat st {};
        // Gone or no folder any more since the read: the next read tells.
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const auto formerMode = OpenUpFolder(fd, name.c_str(), st);
        const int child = ::openat(fd, name.c_str(), kFolderOpen);
        struct stat opened {};
        if (child >= 0 && ::fstat(child, &opened) == 0 && SameFile(st, opened)) {
            levels.push_back(Level{name, opened.st_dev, opened.st_ino, {}, {}, formerMode, 0});
            return child;
        }
        if (child >= 0) ::close(child);
        if (formerMode) ::fchmodat(fd, name.c_str(), *formerMode, AT_SYMLINK_NOFOLLOW);
        level.kept.insert(name);
    }
    return -1;
}

// Deletes the entries of the open folder dir; returns the descriptor of a
// sub-folder to go down into (its level pushed), or -1 when this folder is
// done. The folder is read again once its noted sub-folders are done, for
// entries made meanwhile; it is done when a read notes none, or after its
// last read.
int SweepLevel(DIR* dir, std::vector<Level>& levels, const WipeChoice& wipe, std::uint64_t keep,
               std::size_t chunk) {
    for (;;) {
        if (levels.back().folders.empty()) {
            if (levels.back().reads++ == kMostReads) return -1;
            ReadLevel(dir, levels.back(), wipe, keep, chunk);
            if (levels.back().folders.empty()) return -1;
        }
        const int child = EnterNextFolder(::dirfd(dir), levels);
        if (child >= 0) return child;
    }
}

// Deletes what lies below the open folder top (whose lstat is st), which
// it takes over.
bool SweepTree(UniqueFd top, const struct stat& st, const WipeChoice& wipe, std::uint64_t keep,
               std::size_t chunk) {
    std::vector<Level> levels{Level{std::string(), st.st_dev, st.st_ino, {}, {}, std::nullopt, 0}};
    DIR* dir = ::fdopendir(top.get());
    if (!dir) return false;
    top.release();
    // Only the folder being read is open; going up reopens its parent by
    // "..", checked against the parent met on the way down.
    while (dir) {
        const int child = SweepLevel(dir, levels, wipe, keep, chunk);
        if (child >= 0) {
            ::closedir(dir);
            dir = ::fdopendir(child);
            if (!dir) {
                ::close(child);
                return true;
            }
            continue;
        }
        if (levels.size() == 1) break;
        const int parent = ::openat(::dirfd(dir), "..", kFolderOpen);
        ::closedir(dir);
        dir = nullptr;
        const Level& up = levels[levels.size() - 2];
        struct stat pst {};
        if (parent < 0 || ::fstat(parent, &pst) != 0 || pst.st_dev != up.dev ||
            pst.st_ino != up.ino) {
            // The tree was moved while we walked it: stop rather than
            // delete somewhere else.
            if (parent >= 0) ::close(parent);
            return true;
        }
        const Level done = std::move(levels.back());
        levels.pop_back();
        if (::unlinkat(parent, done.name.c_str(), AT_REMOVEDIR) != 0) {
            levels.back().kept.insert(done.name);
            if (done.formerMode)
                ::fchmodat(parent, done.name.c_str(), *done.formerMode, AT_SYMLINK_NOFOLLOW);
        }
        dir = ::fdopendir(parent);
        if (!dir) {
            ::close(parent);
            return true;
        }
    }
    if (dir) ::closedir(dir);
    return true;
}

// The walk of EmptyFolderTree over the folder name of parent.
bool EmptyFolderAt(int parent, const char* name, const WipeChoice& wipe, std::uint64_t keep,
                   std::size_t chunk) {
    std::optional<mode_t> formerMode;
    UniqueFd top = OpenFolderForWalk(parent, name, formerMode);
    struct stat st {};
    if (!top || ::fstat(top.get(), &st) != 0) {
        SetErrorFromErrno();
        return false;
    }
    // The folder itself stays as it was, its permissions too.
    const UniqueFd held(::fcntl(top.get(), F_DUPFD_CLOEXEC, 0));
    if (!formerMode && held && (st.st_mode & S_IRWXU) != S_IRWXU &&
        ::fchmod(held.get(), (st.st_mode & 07777) | S_IRWXU) == 0)
        formerMode = st.st_mode & 07777;
    const bool emptied = SweepTree(std::move(top), st, wipe, keep, chunk);
    if (formerMode) ::fchmod(held.get(), *formerMode);
    return emptied;
}

}  // namespace

bool ResolvesInsideRoot(const fs::path& path) {
    const fs::path normal = Normal(path);
    if (!normal.empty() && normal == RootFolder()) return true;
    const auto parts = PartsBelowRoot(normal);
    if (!parts) return false;
    UniqueFd folder(::open(RootFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; folder && i + 1 < parts->size(); ++i) {
        UniqueFd next(::openat(folder.get(), (*parts)[i].c_str(), kFolderOpen));
        if (!next) return errno == ENOENT;
        folder = std::move(next);
    }
    return static_cast<bool>(folder);
}

bool IsProtectedPath(const fs::path& path) {
    const fs::path normal = Normal(path);
    if (normal.empty()) return false;
    const fs::path root = RootFolder();
    const fs::path above = root.lexically_relative(normal);
    if (!above.empty() && *above.begin() != "..") return true;  // the root or a folder holding it
    const auto parts = PartsBelowRoot(normal);
    return parts && IsProtectedBelowRoot(*parts);
}

bool MakeFoldersBelowRoot(const fs::path& folder) {
    const fs::path normal = Normal(folder);
    if (!normal.empty() && normal == RootFolder()) {
        // The root itself is the user's choice, links and all.
        return MakeUserRoot();
    }
    const auto parts = PartsBelowRoot(normal);
    if (!parts) {
        tLastError = ERROR_ACCESS_DENIED;
        return false;
    }
    // Asked on every registry call: when every folder is there already,
    // looking at each is enough.
    fs::path existing = RootFolder();
    bool allThere = true;
    for (const std::string& part : *parts) {
        struct stat st {};
        existing /= part;
        if (::lstat(existing.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            allThere = false;
            break;
        }
    }
    if (allThere) return true;
    MakeUserRoot();
    UniqueFd current(::open(RootFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; current && i < parts->size(); ++i) {
        const char* name = (*parts)[i].c_str();
        ::mkdirat(current.get(), name, kPrivateFolder);
        current = UniqueFd(::openat(current.get(), name, kFolderOpen));
    }
    if (!current) SetErrorFromErrno();
    return static_cast<bool>(current);
}

DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD error) { tLastError = error; }

bool CreateDirectory(const fs::path& folder) {
    const auto at = Locate(folder, Reach::Any);
    if (!at) return false;
    if (::mkdirat(at->folder.get(), at->name.c_str(), kPrivateFolder) == 0) return true;
    SetErrorFromErrno();
    return false;
}

bool RemoveDirectory(const fs::path& folder) {
    const auto at = Locate(folder, Reach::Unprotected);
    if (!at) return false;
    struct stat st {};
    if (::fstatat(at->folder.get(), at->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        SetErrorFromErrno();
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        tLastError = ERROR_PATH_NOT_FOUND;
        return false;
    }
    if (::unlinkat(at->folder.get(), at->name.c_str(), AT_REMOVEDIR) == 0) return true;
    SetErrorFromErrno();
    return false;
}

bool DeleteFile(const fs::path& file) {
    const auto at = Locate(file, Reach::Unprotected);
    if (!at) return false;
    struct stat st {};
    if (::fstatat(at->folder.get(), at->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        SetErrorFromErrno();
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        tLastError = ERROR_ACCESS_DENIED;
        return false;
    }
    if (::unlinkat(at->folder.get(), at->name.c_str(), 0) == 0) return true;
    SetErrorFromErrno();
    return false;
}

DWORD GetFileAttributes(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        SetErrorFromErrno();
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISLNK(st.st_mode))
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    else if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool SetFileAttributes(const fs::path& path, DWORD attributes) {
    const auto at = Locate(path, Reach::Any);
    if (!at) return false;
    struct stat st {};
    if (::fstatat(at->folder.get(), at->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        SetErrorFromErrno();
        return false;
    }
    if (S_ISLNK(st.st_mode)) return true;
    if (HasOtherNames(st)) {
        tLastError = ERROR_ACCESS_DENIED;
        return false;
    }
    mode_t mode = st.st_mode & 07777;
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~mode_t{S_IWUSR | S_IWGRP | S_IWOTH})
                                                  : (mode | S_IWUSR);
    if (::fchmodat(at->folder.get(), at->name.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0) return true;
    SetErrorFromErrno();
    return false;
}

std::string GetCurrentDirectory() {
    std::error_code ec;
    const auto current = fs::current_path(ec);
    return ec ? std::string() : current.string();
}

bool SetCurrentDirectory(const fs::path& folder) {
    if (::chdir(folder.c_str()) == 0) return true;
    SetErrorFromErrno();
    return false;
}

bool OverwriteFileTail(const fs::path& file, std::uint64_t keep, std::size_t chunk) {
    const auto at = Locate(file, Reach::Unprotected);
    if (!at) return false;
    return WipeDescriptor(UniqueFd(::openat(at->folder.get(), at->name.c_str(), kWipeOpen)), keep,
                          chunk);
}

bool ReplaceFileWipingFormer(const fs::path& file, std::string_view bytes, std::size_t chunk) {
    // Held open across the rename, so the wipe reaches the file that was
    // replaced and not its successor.
    UniqueFd former;
    std::optional<mode_t> formerMode;
    if (const auto at = Locate(file, Reach::Unprotected))
        former = OpenForWipe(at->folder.get(), at->name.c_str(), formerMode);
    if (!WriteFileAtomic(file, bytes)) {
        if (formerMode) ::fchmod(former.get(), *formerMode);
        return false;
    }
    struct stat st {};
    if (former && ::fstat(former.get(), &st) == 0 && st.st_nlink == 0)
        WipeDescriptor(std::move(former), 0, chunk);
    return true;
}

bool EmptyFolderTree(const fs::path& folder, const WipeChoice& wipe, std::uint64_t keep,
                     std::size_t chunk) {
    const auto at = Locate(folder, Reach::Unprotected);
    if (!at) return false;
    return EmptyFolderAt(at->folder.get(), at->name.c_str(), wipe, keep, chunk);
}

bool EmptyFolderInside(const fs::path& base, const fs::path& below) {
    std::vector<std::string> parts;
    for (const fs::path& part : below.lexically_normal()) {
        if (part.empty() || part == ".") continue;
        if (part == ".." || below.is_absolute()) {
            tLastError = ERROR_ACCESS_DENIED;
            return false;
        }
        parts.push_back(part.string());
    }
    UniqueFd folder(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; folder && i + 1 < parts.size(); ++i)
        folder = UniqueFd(::openat(folder.get(), parts[i].c_str(), kFolderOpen));
    if (!folder) {
        SetErrorFromErrno();
        return false;
    }
    return EmptyFolderAt(folder.get(), parts.empty() ? "." : parts.back().c_str(), {}, 0, 0);
}

bool RemoveTree(const fs::path& path) {
    const auto at = Locate(path, Reach::Unprotected);
    if (!at) return false;
    const int parent = at->folder.get();
    const char* name = at->name.c_str();
    struct stat st {};
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(parent, name, 0) == 0;
    EmptyFolderAt(parent, name, {}, 0, 0);
    if (::unlinkat(parent, name, AT_REMOVEDIR) == 0) return true;
    SetErrorFromErrno();
    return false;
}

}  // namespace platform

#include "platform/ShFileOperation.h"

#include <system_error>
#include <utility>
#include <vector>

#include "platform/FileFind.h"
#include "platform/FileOps.h"
#include "platform/Root.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// The items a source names: itself, or the matches of a wildcard in its
// last component ("." and ".." never; folders dropped with files-only).
std::vector<fs::path> Expand(const std::string& source, bool filesOnly) {
    const fs::path path(source);
    const std::string leaf = path.filename().string();
    std::vector<fs::path> items;
    if (!HasWildcard(leaf)) {
        if (GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES) items.push_back(path);
        return items;
    }
    for (const FindData& found : FindFiles(path.parent_path(), leaf)) {
        if (found.IsDots() || (filesOnly && found.IsDirectory())) continue;
        items.push_back(path.parent_path() / found.name);
    }
    return items;
}

bool IsFolder(const fs::path& path) {
    const DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// One entry of a copy. The target is written only when it is reached from
// the root without a link and is no link itself: a link there may name
// anything, outside the root too, and the copy would land there. A file
// with a second name is not written either: that name may lie anywhere.
bool CopyEntry(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::file_status source = fs::symlink_status(from, ec);
    if (ec || !ResolvesInsideRoot(to)) return false;
    const fs::file_status target = fs::symlink_status(to, ec);
    if (fs::is_symlink(target)) return false;
    if (!fs::is_directory(source)) {
        // A folder in the file's place would take the copy inside it, past
        // the checks above.
        if (fs::is_directory(target)) return false;
        if (fs::is_regular_file(target) && fs::hard_link_count(to, ec) != 1) return false;
        fs::copy(from, to, fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing, ec);
        return !ec;
    }
    if (!fs::is_directory(target) && !fs::create_directory(to, from, ec)) return false;
    return true;
}

// A file, a link (copied as a link) or a folder with everything below it;
// folders are walked without recursion and never entered through a link.
bool CopyItem(const fs::path& from, const fs::path& to) {
    const fs::path top = IsFolder(to) ? to / from.filename() : to;
    std::vector<std::pair<fs::path, fs::path>> pending{{from, top}};
    bool ok = true;
    while (!pending.empty()) {
        const auto [source, target] = std::move(pending.back());
        pending.pop_back();
        if (!CopyEntry(source, target)) {
            ok = false;
            continue;
        }
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(source, ec))) continue;
        for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec))
            pending.emplace_back(it->path(), target / it->path().filename());
        if (ec) ok = false;
    }
    return ok;
}

bool MoveItem(const fs::path& from, const fs::path& to, bool intoFolder) {
    std::error_code ec;
    const fs::path target = intoFolder && IsFolder(to) ? to / from.filename() : to;
    fs::rename(from, target, ec);
    return !ec;
}

}  // namespace

int SHFileOperation(const ShFileOpStruct& op) {
    const bool filesOnly = (op.fFlags & FOF_FILESONLY) != 0;
    const bool needsTarget = op.wFunc != FO_DELETE;
    if (op.pFrom.empty() || (needsTarget && (op.pTo.empty() || !ResolvesInsideRoot(op.pTo))))
        return DE_INVALIDFILES;
    std::vector<fs::path> items;
    for (const std::string& source : op.pFrom) {
        if (source.empty() || !ResolvesInsideRoot(source)) return DE_INVALIDFILES;
        const auto expanded = Expand(source, filesOnly);
        if (expanded.empty()) return DE_INVALIDFILES;
        items.insert(items.end(), expanded.begin(), expanded.end());
    }
    // Moving the settings or the engine's files away loses them as surely
    // as deleting them; such an operation does nothing at all.
    const bool removesSources = op.wFunc != FO_COPY;
    for (const fs::path& item : items)
        if (removesSources && IsProtectedPath(item)) return DE_ACCESSDENIED;
    bool ok = true;
    for (const fs::path& item : items) {
        switch (op.wFunc) {
            case FO_DELETE:
                ok = RemoveTree(item) && ok;
                break;
            case FO_COPY:
                ok = CopyItem(item, op.pTo) && ok;
                break;
            case FO_MOVE:
                ok = MoveItem(item, op.pTo, true) && ok;
                break;
            case FO_RENAME:
                ok = MoveItem(item, op.pTo, false) && ok;
                break;
            default:
                return DE_INVALIDFILES;
        }
    }
    return ok ? 0 : DE_ACCESSDENIED;
}

}  // namespace platform

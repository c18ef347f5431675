/*
 * Keeps the browser URL cache as tab-separated text indexes, one per container, with each entry's
 * local copy in that container's folder. Every read goes through ReadUrlCacheIndex, which refuses
 * an index reached through a link. Each change reads the whole index into a vector, edits it and
 * writes it back through WriteIndex, either atomically or, for deletions, wiping the former file.
 * Deletions rewrite the index before removing local files. StoreUrlCacheEntry writes the copy
 * first and commits its entry after, and it deletes the copy when the commit fails.
 */
#include "platform/UrlCache.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "platform/FileFind.h"
#include "platform/FileOps.h"
#include "platform/Root.h"
#include "platform/SafeFile.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

fs::path ContainerFolder(UrlCacheContainer container) {
    switch (container) {
        case UrlCacheContainer::Content:
            return *ShellFolder(CSIDL_INTERNET_CACHE) / "Content.IE5";
        case UrlCacheContainer::Cookies:
            return *ShellFolder(CSIDL_COOKIES);
        case UrlCacheContainer::History:
            break;
    }
    return *ShellFolder(CSIDL_HISTORY) / "History.IE5";
}

fs::path IndexFile(UrlCacheContainer container) { return ContainerFolder(container) / "index.dat"; }

// An index reached through a link is not the browser's own: it is neither
// read nor written.
bool IsOwnIndex(const fs::path& index) {
    // A missing index (INVALID_FILE_ATTRIBUTES) still counts as the browser's own, so a first
    // write can create it. A reparse point or a folder in its place does not count, and neither
    // does a path that resolves outside the root.
    const DWORD attributes = GetFileAttributes(index);
    return ResolvesInsideRoot(index) &&
           (attributes == INVALID_FILE_ATTRIBUTES ||
            (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0);
}

// Whether the index a rewrite replaces is overwritten: the records of
// deleted entries must not outlive the deletion on the disk.
enum class Former { Keep, Wipe };

bool WriteIndex(UrlCacheContainer container, const std::vector<UrlCacheEntry>& entries,
                Former former = Former::Keep) {
    std::string text;
    for (const UrlCacheEntry& entry : entries) {
        char type[16];
        // The type is written as eight hex digits, so NORMAL_CACHE_ENTRY becomes 00000001, which
        // ReadUrlCacheIndex parses back in base 16. Fields are not escaped, so a URL with a tab or
        // line break would split its line; StoreUrlCacheEntry refuses such URLs.
        std::snprintf(type, sizeof type, "%08X", static_cast<unsigned>(entry.entryType));
        text += std::string(type) + '\t' + entry.sourceUrl + '\t' + entry.localFile + '\n';
    }
    const fs::path index = IndexFile(container);
    // The folders are made before the check, so a container folder that does not exist yet does
    // not fail the first write.
    if (!MakeFoldersBelowRoot(ContainerFolder(container)) || !IsOwnIndex(index)) return false;
    return former == Former::Wipe ? ReplaceFileWipingFormer(index, text) : WriteFileAtomic(index, text);
}

// An entry's local file below its container's folder, where the browser
// keeps it; nothing for a stored path that starts at "/" or climbs out
// with "..". DeleteFile then never goes through a link on the way.
std::optional<fs::path> LocalFilePath(UrlCacheContainer container, std::string_view stored) {
    // An empty stored path gives nothing, so an entry without a file deletes nothing. For
    // "sub\a.htm" the parts are "sub" and "a.htm", giving <folder>/sub/a.htm. Empty and "." parts
    // are dropped, so "./a//b" gives <folder>/a/b.
    if (stored.empty() || stored.front() == '/' || stored.front() == '\\') return std::nullopt;
    fs::path file = ContainerFolder(container);
    for (std::size_t begin = 0;;) {
        const std::size_t end = stored.find_first_of("/\\", begin);
        const std::string_view part = stored.substr(begin, end == std::string_view::npos ? end : end - begin);
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") file /= part;
        if (end == std::string_view::npos) return file;
        begin = end + 1;
    }
}

// A file name without folders.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

// A relative path that stays inside its container folder.
bool IsBelowContainer(std::string_view localFile) {
    // Same rule as LocalFilePath: no leading separator and no ".." part. The loop runs until start
    // is size + 1, so the part after a trailing separator is checked too. "a/.." is refused and
    // "a..b" is kept.
    if (localFile.empty() || localFile.front() == '/' || localFile.front() == '\\') return false;
    std::size_t start = 0;
    while (start <= localFile.size()) {
        const std::size_t end = std::min(localFile.find_first_of("/\\", start), localFile.size());
        if (localFile.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// The file name of a new copy of sourceUrl: a hash of the address, with a
// number that no other address's copy has.
std::string NewCopyName(std::string_view sourceUrl, const std::vector<UrlCacheEntry>& entries) {
    // The hash XORs in each byte of the URL and then multiplies, wrapping at 64 bits. A name is
    // the 16 hex digits plus "[n].htm", where n starts at 1 and grows while some other URL's entry
    // already uses that name. A name held by this URL's own entry counts as free.
    std::uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : sourceUrl) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char base[17];
    std::snprintf(base, sizeof base, "%016llx", static_cast<unsigned long long>(hash));
    for (unsigned n = 1;; ++n) {
        const std::string name = std::string(base) + "[" + std::to_string(n) + "].htm";
        const bool taken = std::any_of(entries.begin(), entries.end(), [&](const UrlCacheEntry& entry) {
            return entry.localFile == name && entry.sourceUrl != sourceUrl;
        });
        if (!taken) return name;
    }
}

void RemoveLocalFile(UrlCacheContainer container, const UrlCacheEntry& entry) {
    // Nothing is removed for an entry whose path is empty or escapes its folder. DeleteFile's
    // result is not checked, so a missing file is no failure.
    if (const auto file = LocalFilePath(container, entry.localFile)) DeleteFile(*file);
}

}  // namespace

// A missing or foreign index gives an empty list, the same as an empty cache. A line without two
// tabs is skipped. The third field keeps everything after the second tab, and a type field that is
// not hex parses as 0.
std::vector<UrlCacheEntry> ReadUrlCacheIndex(UrlCacheContainer container) {
    std::vector<UrlCacheEntry> entries;
    const fs::path index = IndexFile(container);
    if (!IsOwnIndex(index)) return entries;
    const auto text = ReadWholeFile(index);
    if (!text) return entries;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto tab1 = line.find('\t');
        const auto tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos) continue;
        UrlCacheEntry entry;
        entry.entryType =
            static_cast<DWORD>(std::strtoul(line.substr(0, tab1).c_str(), nullptr, 16));
        entry.sourceUrl = line.substr(tab1 + 1, tab2 - tab1 - 1);
        entry.localFile = line.substr(tab2 + 1);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Both indexes are read again on each First, content entries first, so entries changed later are
// not seen by Next.
bool UrlCacheFind::First(UrlCacheEntry& entry) {
    entries_ = ReadUrlCacheIndex(UrlCacheContainer::Content);
    const auto cookies = ReadUrlCacheIndex(UrlCacheContainer::Cookies);
    entries_.insert(entries_.end(), cookies.begin(), cookies.end());
    next_ = 0;
    return Next(entry);
}

bool UrlCacheFind::Next(UrlCacheEntry& entry) {
    // ERROR_NO_MORE_ITEMS is set both at the end of the walk and when First found no entries.
    if (next_ >= entries_.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return false;
    }
    entry = entries_[next_++];
    return true;
}

bool DeleteUrlCacheEntry(std::string_view sourceUrl) {
    return DeleteUrlCacheEntries({std::string(sourceUrl)});
}

bool DeleteUrlCacheEntries(const std::vector<std::string>& sourceUrls) {
    // How many more entries of each URL are to go; each index is read and
    // written once, however many entries leave it.
    std::unordered_map<std::string, std::size_t> pending;
    // For {"a", "a", "b"}, pending is a→2 and b→1, with left at 3. The first two "a" entries met
    // go, in index order, content before cookies.
    for (const std::string& url : sourceUrls) ++pending[url];
    std::size_t left = sourceUrls.size();
    bool written = true;
    for (const auto container : {UrlCacheContainer::Content, UrlCacheContainer::Cookies}) {
        // Once every named entry has been found, the cookie index is not read.
        if (left == 0) break;
        std::vector<UrlCacheEntry> kept, gone;
        for (UrlCacheEntry& entry : ReadUrlCacheIndex(container)) {
            const auto it = pending.find(entry.sourceUrl);
            if (it != pending.end() && it->second > 0) {
                --it->second;
                --left;
                gone.push_back(std::move(entry));
            } else {
                kept.push_back(std::move(entry));
            }
        }
        // An index that lost nothing is not rewritten.
        if (gone.empty()) continue;
        // Local files go only after their index is written, so a failed write leaves that
        // container's entries and files as they were and makes the result false.
        if (!WriteIndex(container, kept, Former::Wipe)) {
            written = false;
            continue;
        }
        for (const UrlCacheEntry& entry : gone) RemoveLocalFile(container, entry);
    }
    // Also set when some of the URLs did find entries; those entries stay removed.
    if (left > 0) SetLastError(ERROR_FILE_NOT_FOUND);
    return written && left == 0;
}

// Every entry with this URL is replaced, and the new entry is appended only when none matched. The
// index is written atomically, and the former file is not wiped.
bool CommitUrlCacheEntry(UrlCacheContainer container, const UrlCacheEntry& entry) {
    auto entries = ReadUrlCacheIndex(container);
    bool replaced = false;
    for (UrlCacheEntry& existing : entries) {
        if (existing.sourceUrl == entry.sourceUrl) {
            existing = entry;
            replaced = true;
        }
    }
    if (!replaced) entries.push_back(entry);
    return WriteIndex(container, entries);
}

std::optional<UrlCacheFile> RetrieveUrlCacheEntryFile(std::string_view sourceUrl) {
    for (const UrlCacheEntry& entry : ReadUrlCacheIndex(UrlCacheContainer::Content)) {
        if (entry.sourceUrl != sourceUrl) continue;
        const auto file = JoinBelowRoot(ContainerFolder(UrlCacheContainer::Content), entry.localFile);
        std::error_code ec;
        // Only the first entry with the URL is examined, since a failed check breaks out instead
        // of trying later entries. The copy must be a regular file itself rather than a link
        // (symlink_status), with a relative path free of "..", and JoinBelowRoot must give a path
        // for it.
        if (!IsBelowContainer(entry.localFile) || !file || !fs::is_regular_file(fs::symlink_status(*file, ec))) break;
        const fs::file_time_type written = fs::last_write_time(*file, ec);
        if (ec) break;
        // The copy's write time is converted from the filesystem clock through system_clock to
        // time_t, as StoreUrlCacheEntry set it.
        return UrlCacheFile{*file, std::chrono::system_clock::to_time_t(fs::file_time_type::clock::to_sys(written))};
    }
    return std::nullopt;
}

bool StoreUrlCacheEntry(std::string_view sourceUrl, std::string_view bytes, std::time_t modified) {
    if (sourceUrl.empty() || sourceUrl.find_first_of("\t\r\n") != std::string_view::npos) return false;
    const std::vector<UrlCacheEntry> entries = ReadUrlCacheIndex(UrlCacheContainer::Content);
    std::string name;
    for (const UrlCacheEntry& entry : entries) {
        // Only a copy of our own naming is written over.
        if (entry.sourceUrl == sourceUrl && IsPlainName(entry.localFile)) name = entry.localFile;
    }
    if (name.empty()) name = NewCopyName(sourceUrl, entries);
    const fs::path folder = ContainerFolder(UrlCacheContainer::Content);
    const auto file = JoinBelowRoot(folder, name);
    // The result is not checked; a folder that could not be made shows up as a failed write on the
    // next line.
    MakeFoldersBelowRoot(folder);
    if (!file || !WriteFileAtomic(*file, bytes)) return false;
    std::error_code ec;
    // The copy's write time carries modified, which RetrieveUrlCacheEntryFile reads back.
    fs::last_write_time(*file, fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(modified)),
                        ec);
    // When setting the time or committing the entry fails, the copy just written is deleted and
    // the result is false.
    if (ec || !CommitUrlCacheEntry(UrlCacheContainer::Content, {std::string(sourceUrl), NORMAL_CACHE_ENTRY, name})) {
        DeleteFile(*file);
        return false;
    }
    return true;
}

bool ClearUrlHistory() {
    const auto entries = ReadUrlCacheIndex(UrlCacheContainer::History);
    // An empty history writes nothing and succeeds. The index is wiped before any file goes, so a
    // failed wipe leaves every file in place; the file deletions themselves are not checked.
    if (!entries.empty() && !WriteIndex(UrlCacheContainer::History, {}, Former::Wipe)) return false;
    for (const UrlCacheEntry& entry : entries) RemoveLocalFile(UrlCacheContainer::History, entry);
    return true;
}

}  // namespace platform

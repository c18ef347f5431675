/*
 * Stores string lists in the registry and reads lists from text files. A list lives in its own key
 * as a Count value plus entries named "0000", "0001" and so on. When the key holds no entries,
 * reading falls back to a list file, looked for first in the current folder and then in the
 * shipped folder beside the library. String values are read through a bounded buffer and are
 * accepted only as terminated strings.
 */
#include "settings/CRegHelper.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>

#include "common/AsciiText.h"
#include "platform/Root.h"
#include "platform/SafeFile.h"
#include "settings/RegValues.h"
#include "settings/TextLimits.h"

namespace {

constexpr const char* kCountValue = "Count";

// Any object inside this library: its address names the library's file.
const int kModuleAnchor = 0;

// The mutex lets the test hook change the folder while ShippedFolder reads it.
std::mutex g_shippedMutex;
std::filesystem::path g_shippedFolder;   // guarded by g_shippedMutex; empty: beside the library

std::filesystem::path ShippedFolder() {
    const std::lock_guard lock(g_shippedMutex);
    return g_shippedFolder.empty() ? platform::ModuleFolder(&kModuleAnchor) : g_shippedFolder;
}

// The file in the current folder, else, for a bare name, the one shipped.
std::optional<std::string> ListFileText(const std::filesystem::path& name) {
    if (auto text = platform::ReadWholeFile(name)) return text;
    // An empty name, or one with a folder part, is not looked for again in the shipped folder.
    if (name.empty() || name.has_parent_path()) return std::nullopt;
    return platform::ReadWholeFile(ShippedFolder() / name);
}

// "%.4d": "0000", "0001", ... (wider once past 9999).
std::string EntryName(platform::DWORD index) {
    char name[16];
    // %.4u pads to four digits, so index 12 gives "0012" and 12345 gives "12345"; 16 bytes hold
    // any 32-bit value.
    std::snprintf(name, sizeof name, "%.4u", static_cast<unsigned>(index));
    return name;
}

bool IsBlank(char c) { return asciitext::IsSpace(c); }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The number of entries: Count, or, when it holds no number (a hand edit
// dropped or retyped it), the entries stored from "0000" on, so that they are
// not taken for an empty list and replaced by the default file's.
platform::DWORD EntryCount(const platform::RegKey& key, platform::DWORD values) {
    platform::DWORD count = 0;
    if (regvalues::QueryNumber(key, kCountValue, count)) return count;
    platform::DWORD size = 0;
    // Counts consecutive entries from "0000" until one is missing, never more than the key's value
    // count; entries 0000 to 0002 with no Count give 3.
    while (count < values && key.QueryValue(EntryName(count), nullptr, nullptr, &size) == platform::ERROR_SUCCESS) {
        ++count;
    }
    return count;
}

}  // namespace

bool CRegHelper::setStringArrayRegistry(const platform::RegKey& parent, std::string_view name,
                                        const std::vector<std::string>& list) {
    platform::RegKey key;
    // A key that cannot be created still returns true, and nothing is stored.
    if (key.Create(parent, name) != platform::ERROR_SUCCESS) return true;
    // Empty entries are left out of both Count and the numbering, so {"a", "", "b"} stores Count 2
    // with "0000"=a and "0001"=b.
    const auto stored = static_cast<platform::DWORD>(
        std::count_if(list.begin(), list.end(), [](const std::string& e) { return !e.empty(); }));
    key.SetDWORDValue(kCountValue, stored);
    platform::DWORD index = 0;
    for (const std::string& entry : list) {
        if (entry.empty()) continue;
        key.SetStringValue(EntryName(index++), entry);
    }
    return true;
}

bool CRegHelper::getStringArrayRegistry(const platform::RegKey& parent, std::string_view name,
                                        std::vector<std::string>& list, const char* defaultFile) {
    platform::RegKey key;
    // The key is opened, else created empty; an empty key then leads to the default file.
    if (key.Open(parent, name) != platform::ERROR_SUCCESS &&
        key.Create(parent, name) != platform::ERROR_SUCCESS) {
        return false;
    }
    list.clear();
    platform::DWORD subKeys = 0, values = 0;
    key.QueryInfoKey(&subKeys, &values);
    const platform::DWORD count = EntryCount(key, values);

    if (count > 0) {
        // A damaged Count never makes the walk longer than the values there.
        const platform::DWORD walk = std::min(count, values);
        std::string entry;
        for (platform::DWORD i = 0; i < walk; ++i) {
            // A missing or unreadable entry comes back empty and is dropped without ending the
            // walk.
            utl_QueryStringValue(key, EntryName(i), entry, textlimits::kListEntry);
            if (!entry.empty()) list.push_back(entry);
        }
    } else if (defaultFile) {
        list = ReadListFile(defaultFile);
    }
    return true;
}

bool CRegHelper::utl_QueryStringValue(const platform::RegKey& key, std::string_view name,
                                      std::string& value, platform::DWORD bufferSize) {
    value.clear();
    // A zero size leaves no room for the terminator, so nothing is read; this is the only case
    // that returns false.
    if (bufferSize == 0) return false;
    std::string buffer(bufferSize, '\0');
    platform::DWORD type = platform::REG_NONE;
    platform::DWORD size = bufferSize;
    // A missing value, a wrong type, or one too large for the buffer returns true with the value
    // left empty.
    if (key.QueryValue(name, &type, buffer.data(), &size) != platform::ERROR_SUCCESS) return true;
    if (type != platform::REG_SZ && type != platform::REG_EXPAND_SZ) return true;
    // The stored bytes must end in a terminator inside the buffer; c_str then stops at the first
    // NUL, so text after an embedded NUL is dropped.
    if (size == 0 || size > bufferSize || buffer[size - 1] != '\0') return true;
    value.assign(buffer.c_str());
    return true;
}

std::vector<std::string> CRegHelper::ReadListFile(const char* fileName) {
    std::vector<std::string> entries;
    auto read = ListFileText(fileName ? fileName : "");
    if (!read) return entries;
    // The whole file is lowercased, so every entry comes back in lower case.
    const std::string text = asciitext::Lowered(*read);

    std::string_view rest = Trim(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = Trim(rest.substr(0, end));
        // Each line is trimmed of blanks, and blank lines are skipped.
        if (!line.empty()) entries.emplace_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return entries;
}

namespace listfiles_test {
// Sets the folder that bare list-file names fall back to; an empty path returns to the folder
// beside the library.
void SetShippedFolder(const std::filesystem::path& folder) {
    const std::lock_guard lock(g_shippedMutex);
    g_shippedFolder = folder;
}
}  // namespace listfiles_test

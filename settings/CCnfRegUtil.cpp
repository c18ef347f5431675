/*
 * Provides helpers for configuration code: registry writers that remove a value instead of storing
 * a zero or empty one, and a depth-first search of a folder tree for a file name.
 */
#include "settings/CCnfRegUtil.h"

#include <filesystem>

#include "common/AsciiText.h"
#include "platform/FileFind.h"

namespace {

void Search(const std::filesystem::path& folder, std::string_view fileName, std::string& result) {
    for (const platform::FindData& entry : platform::FindFiles(folder, "*.*")) {
        if (!result.empty()) return;
        // Dot entries and links are skipped, so the walk never climbs back up or follows a link.
        if (entry.IsDots() || entry.IsLink()) continue;
        if (entry.IsDirectory()) {
            Search(folder / entry.name, fileName, result);
        } else if (asciitext::EqualNoCase(entry.name, fileName)) {
            result = (folder / entry.name).string();
        }
    }
}

}  // namespace

void CCnfRegUtil::AddDWORDValue(platform::RegKey& key, std::string_view name, platform::DWORD value) {
    if (value == 0) {
        key.DeleteValue(name);
    } else {
        key.SetDWORDValue(name, value);
    }
}

void CCnfRegUtil::AddStringValue(platform::RegKey& key, std::string_view name, const char* text) {
    if (text == nullptr || *text == '\0') {
        key.DeleteValue(name);
    } else {
        key.SetStringValue(name, text);
    }
}

void CCnfRegUtil::SearchFolder(const std::string& folder, std::string_view fileName,
                               std::string& result) {
    // A result already found by an earlier call is kept, so calls over several folders give the
    // first hit.
    if (!result.empty()) return;
    Search(folder, fileName, result);
}

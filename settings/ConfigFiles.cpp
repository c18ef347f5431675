#include "settings/ConfigFiles.h"

#include <string>

#include "platform/IniFile.h"
#include "platform/NoCasePath.h"
#include "platform/Root.h"
#include "platform/SafeFile.h"
#include "settings/CPrefsKeeper.h"
#include "settings/ConfigKeys.h"

namespace configfiles {
namespace fs = std::filesystem;

namespace {

std::string NoFileKey() { return std::string(configkeys::kBackUp) + "\\NoFile"; }

}  // namespace

std::optional<fs::path> ShellFile(int csidl, std::string_view fragment) {
    const auto folder = platform::ShellFolder(csidl);
    if (!folder) return std::nullopt;
    return platform::ResolveNoCase(*folder, fragment);
}

std::optional<fs::path> BackupFile(std::string_view name) {
    const std::string folder = CPrefsKeeper::GetBackupFolderPath();
    if (folder.empty()) return std::nullopt;
    return platform::JoinBelowRoot(folder, name);
}

std::optional<fs::path> FileBelowWindowsPath(std::string_view windowsFolder, std::string_view fragment) {
    const auto folder = platform::MapWindowsPath(windowsFolder);
    if (!folder) return std::nullopt;
    return platform::ResolveNoCase(*folder, fragment);
}

std::optional<fs::path> KnownPath(const std::string& path) {
    if (path.empty()) return std::nullopt;
    return fs::path(path);
}

bool BackUpFile(const std::optional<fs::path>& client, const std::optional<fs::path>& backup) {
    if (!client || !backup) return false;
    const std::string name = backup->filename().string();
    switch (platform::ReadFileIfPresent(*client).state) {
    case platform::FileContents::State::Unreadable: return false;
    case platform::FileContents::State::Absent: return configkeys::SetFlag(NoFileKey(), name, true);
    case platform::FileContents::State::Read: break;
    }
    // The note goes first: a copy beside a stale note would be taken for a
    // file that was never there.
    return configkeys::SetFlag(NoFileKey(), name, false) && platform::CopyFileAtomic(*client, *backup);
}

bool RestoreFile(const std::optional<fs::path>& backup, const std::optional<fs::path>& client,
                 const PutBack& putBack) {
    if (!client || !backup) return false;
    const bool hadNoFile = configkeys::IsFlagSet(NoFileKey(), backup->filename().string());
    std::string original;
    if (!hadNoFile) {
        auto bytes = platform::ReadWholeFile(*backup);
        if (!bytes) return false;
        original = std::move(*bytes);
    }
    const platform::FileContents current = platform::ReadFileIfPresent(*client);
    switch (current.state) {
    case platform::FileContents::State::Unreadable: return false;
    case platform::FileContents::State::Absent: return hadNoFile || platform::CopyFileAtomic(*backup, *client);
    case platform::FileContents::State::Read: break;
    }
    const std::string restored = putBack(original, current.bytes);
    if (hadNoFile && restored.empty()) return platform::RemoveFileDurably(*client);
    // Written, not copied: the user's file keeps its own mode, not the
    // private one of the backup.
    if (!hadNoFile && restored == original) return platform::WriteFileAtomic(*client, original);
    return restored == current.bytes || platform::WriteFileAtomic(*client, restored);
}

PutBack SectionPutBack(std::string section) {
    return [section = std::move(section)](std::string_view original, std::string_view current) {
        return platform::RestoreProfileSection(section, original, current);
    };
}

}  // namespace configfiles

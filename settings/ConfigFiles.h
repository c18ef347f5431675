#pragma once
// Paths of the file-based configurators: client files below the
// application-data and program-files folders (found without case), and
// backup files in the backup folder (CPrefsKeeper::GetBackupFolderPath).
//
// A backup is exact: a copy of the client's file with its permission bits,
// or, when the client had no such file, a note of that (a value named for
// the backup file under HKCU\Software\Kavelin Ver 2.0\Auto\BackUp\NoFile),
// so that the restore removes the file the relay made.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace configfiles {

// fragment ("Opera\Opera7\profile\opera6.ini") below the shell folder csidl.
std::optional<std::filesystem::path> ShellFile(int csidl, std::string_view fragment);

// name in the backup folder; nothing when the backup folder is unknown.
std::optional<std::filesystem::path> BackupFile(std::string_view name);

// A Windows folder read from the registry, mapped below the profile, then
// fragment below it.
std::optional<std::filesystem::path> FileBelowWindowsPath(std::string_view windowsFolder,
                                                          std::string_view fragment);

// A path kept as text by a configurator; nothing while it is empty.
std::optional<std::filesystem::path> KnownPath(const std::string& path);

// Backs client up as backup. False (and no backup) when a path is unknown,
// the client's file is there but cannot be read, or the backup cannot be
// stored.
bool BackUpFile(const std::optional<std::filesystem::path>& client,
                const std::optional<std::filesystem::path>& backup);

// The client's file with the part a configurator changed as it stands in
// the backup: putBack(backup's bytes, file's bytes now). It keeps everything
// else of the file now, since the program may have written to it while it
// used the relay, and gives the backup byte for byte when the file is as
// the configurator left it. A client that had no file has "" as its backup.
using PutBack = std::function<std::string(std::string_view original, std::string_view current)>;

// Gives client its own part back from backup (putBack). A file that is then
// exactly the backup becomes the backup's copy, with its permission bits; a
// file that is then empty and was not there at the backup is removed; a file
// the program removed meanwhile is the backup's copy again. False when a
// path is unknown, there is no backup, or the file cannot be read or put
// back (client is then as it was).
bool RestoreFile(const std::optional<std::filesystem::path>& backup,
                 const std::optional<std::filesystem::path>& client, const PutBack& putBack);

// putBack of a configurator that rewrites one INI section.
PutBack SectionPutBack(std::string section);

}  // namespace configfiles

#pragma once
// The per-user root: everything the system reads and writes for a user lives
// below it. KAVELIN_ROOT names it; the default follows the XDG data folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Shell folder numbers (CSIDL) that the system uses.
inline constexpr int CSIDL_FAVORITES = 6;
inline constexpr int CSIDL_RECENT = 8;
inline constexpr int CSIDL_NETHOOD = 18;
inline constexpr int CSIDL_APPDATA = 26;
inline constexpr int CSIDL_INTERNET_CACHE = 32;
inline constexpr int CSIDL_COOKIES = 33;
inline constexpr int CSIDL_HISTORY = 34;
inline constexpr int CSIDL_WINDOWS = 36;
inline constexpr int CSIDL_PROGRAM_FILES = 38;
inline constexpr int CSIDL_PROFILE = 40;

// The root itself, read from the environment on every call so that a test
// that points KAVELIN_ROOT elsewhere is followed at once. Without
// KAVELIN_ROOT: $XDG_DATA_HOME/kavelin, else <home>/.local/share/kavelin.
std::filesystem::path UserRoot();

// The user's home folder: HOME when it is absolute, else the one the user
// database names; nothing when neither is an absolute path.
std::optional<std::filesystem::path> HomeFolder();

// Makes the root when it is missing, and every missing folder above it,
// each open to the user alone (the root holds visited addresses, cookies and
// proxies); a folder that is there already keeps its mode. True when the
// root is a folder afterwards.
bool MakeUserRoot();

// Makes the root (and the folders above it) when it is missing and checks
// that it is a folder the user may read and write. Nothing when it can be
// used; otherwise the message that tells the user why not, naming the root.
std::optional<std::string> PrepareUserRoot();

// Folders below the root; created on first use.
std::filesystem::path RegistryFolder();
std::filesystem::path ProfileFolder();
std::filesystem::path ProgramFolder();

// The folder a CSIDL number maps to, or nothing for an unknown number.
std::optional<std::filesystem::path> ShellFolder(int csidl);

// Joins a relative fragment (with "/" or "\" separators) below base. Refuses
// (returns nothing) a result that would leave the per-user root.
std::optional<std::filesystem::path> JoinBelowRoot(const std::filesystem::path& base,
                                                   std::string_view fragment);

// True when path lies inside the per-user root (after normalisation).
bool IsInsideRoot(const std::filesystem::path& path);

// True when folder, with links followed and "." and ".." resolved, is one
// that no removal may take (IsProtectedPath): the root, a folder above it,
// its registry/ or program/ folder or a folder inside those.
bool HoldsRootFolders(const std::filesystem::path& folder);

// Folder holding the shared object or program that contains the given
// address (pass the address of any function of the module).
std::filesystem::path ModuleFolder(const void* addressInModule);

// Folder holding the running program.
std::filesystem::path ProgramImageFolder();

}  // namespace platform

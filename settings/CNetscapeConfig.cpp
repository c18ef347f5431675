#include "settings/CNetscapeConfig.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "common/AsciiText.h"
#include "platform/FileFind.h"
#include "platform/InstanceLock.h"
#include "platform/Root.h"
#include "platform/SafeFile.h"
#include "settings/ConfigFiles.h"
#include "settings/ConfigKeys.h"

namespace {

constexpr std::string_view kProxyLine = "user_pref(\"network.proxy";
constexpr std::string_view kPrefKeyword = "user_pref";
constexpr std::string_view kProxyPrefix = "network.proxy";
// The file a running Mozilla browser holds a lock on beside its prefs.js.
constexpr const char* kProfileLock = ".parentlock";
constexpr const char* kUninstallKeys[] = {"Netscape (7.0)", "Netscape (7.1)"};
constexpr std::size_t kUninstallBuffer = 259;
constexpr const char* kUserJs = "user.js";

std::string Pref(std::string_view name, std::string_view value) {
    return "user_pref(\"network.proxy." + std::string(name) + "\", " + std::string(value) + ");\r\n";
}

std::string Quoted(const char* text) { return "\"" + std::string(text ? text : "") + "\""; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool IsWordChar(char c) { return asciitext::IsAlnum(c) || c == '_'; }

std::size_t SkipBlanks(std::string_view line, std::size_t pos) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
    return pos;
}

// Just past the string literal that opens at start (either quote, with
// backslash escapes); the line's end when it is not closed there.
std::size_t EndOfString(std::string_view line, std::size_t start) {
    for (std::size_t i = start + 1; i < line.size(); ++i) {
        if (line[i] == '\\') ++i;
        else if (line[i] == line[start]) return i + 1;
    }
    return line.size();
}

// Whether the line sets a proxy preference in any form the browser reads:
// blanks around the bracket, the name in single or double quotes. What
// stands in strings and comments does not count.
bool SetsProxyPref(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        const std::string_view rest = line.substr(i);
        if (rest[0] == '"' || rest[0] == '\'') {
            i = EndOfString(line, i);
        } else if (rest[0] == '#' || rest.starts_with("//")) {
            return false;
        } else if (rest.starts_with("/*")) {
            const std::size_t end = line.find("*/", i + 2);
            if (end == std::string_view::npos) return false;
            i = end + 2;
        } else if (rest.starts_with(kPrefKeyword) && (i == 0 || !IsWordChar(line[i - 1]))) {
            i += kPrefKeyword.size();
            std::size_t at = SkipBlanks(line, i);
            if (at == line.size() || line[at] != '(') continue;
            at = SkipBlanks(line, at + 1);
            if (at < line.size() && (line[at] == '"' || line[at] == '\'') &&
                line.substr(at + 1).starts_with(kProxyPrefix)) {
                return true;
            }
        } else {
            ++i;
        }
    }
    return false;
}

// A proxy line is one the relay's block replaces: the block's own form, and
// every other form of a proxy preference, since a later line of the file
// overrides the block in the browser.
bool IsProxyLine(std::string_view line) {
    return line.find(kProxyLine) != std::string_view::npos || SetsProxyPref(line);
}

// prefs.js with the proxy lines replaced by block: the first proxy line
// becomes the block, later ones go; without any, the block is appended.
std::string ReplaceProxyLines(std::string_view prefs, std::string_view block) {
    std::string out;
    bool placed = false;
    std::size_t pos = 0;
    while (pos < prefs.size()) {
        const std::size_t nl = prefs.find('\n', pos);
        const std::size_t end = nl == std::string_view::npos ? prefs.size() : nl + 1;
        const std::string_view line = prefs.substr(pos, end - pos);
        pos = end;
        if (!IsProxyLine(line)) {
            out += line;
        } else if (!placed) {
            out += block;
            placed = true;
        }
    }
    if (!placed) {
        if (!out.empty() && out.back() != '\n') out += "\r\n";
        out += block;
    }
    return out;
}

// The lines of text, each with its line end.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::size_t length = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::string_view WithoutEnd(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// prefs.js now with the proxy lines of original in place of its own. When
// every other line reads as in original, that is original itself; else (the
// browser wrote its preferences meanwhile) each proxy line of original goes
// after as many other lines as it followed there.
std::string PutBackProxyLines(std::string_view original, std::string_view current) {
    std::vector<std::string_view> others;
    for (const std::string_view line : Lines(current)) {
        if (!IsProxyLine(line)) others.push_back(line);
    }
    std::vector<std::pair<std::size_t, std::string_view>> proxy;   // {other lines before it, line}
    std::vector<std::string_view> originalOthers;
    for (const std::string_view line : Lines(original)) {
        if (IsProxyLine(line)) proxy.emplace_back(originalOthers.size(), line);
        else originalOthers.push_back(line);
    }
    const bool othersAsBefore = std::equal(others.begin(), others.end(), originalOthers.begin(), originalOthers.end(),
                                           [](std::string_view a, std::string_view b) { return WithoutEnd(a) == WithoutEnd(b); });
    if (othersAsBefore) return std::string(original);

    std::string out;
    const auto append = [&out](std::string_view line) {
        if (!out.empty() && out.back() != '\n') out += "\r\n";
        out += line;
    };
    std::size_t next = 0;
    for (std::size_t i = 0; i <= others.size(); ++i) {
        while (next < proxy.size() && std::min(proxy[next].first, others.size()) == i) append(proxy[next++].second);
        if (i < others.size()) append(others[i]);
    }
    return out;
}

// The profile's own prefs.js: the shallowest file of that name below
// folder, in sorted order within a level. Deeper ones are not the
// browser's preferences (an extension's default preferences, a copy kept
// in a sub-folder) even where their folders sort before the file.
// Symbolic links are never followed.
std::string FindShallowest(const std::filesystem::path& folder, std::string_view fileName) {
    std::vector<std::filesystem::path> level{folder};
    while (!level.empty()) {
        std::vector<std::filesystem::path> next;
        for (const std::filesystem::path& current : level) {
            for (const platform::FindData& entry : platform::FindFiles(current, "*.*")) {
                if (entry.IsDots() || entry.IsLink()) continue;
                if (entry.IsDirectory()) next.push_back(current / entry.name);
                else if (asciitext::EqualNoCase(entry.name, fileName)) return (current / entry.name).string();
            }
        }
        level = std::move(next);
    }
    return {};
}

bool HasProxyLine(std::string_view text) {
    return std::ranges::any_of(Lines(text), [](std::string_view line) { return IsProxyLine(line); });
}

// The user.js beside prefs.js (found without case; its usual name when
// there is none). The browser reads it after prefs.js, so its proxy
// preferences win over the relay's block.
std::filesystem::path UserJsBeside(const std::string& prefs) {
    const std::filesystem::path folder = std::filesystem::path(prefs).parent_path();
    for (const platform::FindData& entry : platform::FindFiles(folder, kUserJs)) {
        if (!entry.IsDots() && !entry.IsDirectory() && !entry.IsLink()) return folder / entry.name;
    }
    return folder / kUserJs;
}

}  // namespace

void CNetscapeConfig::WriteProxyConfSection(std::string& out, eProxyType type, const char* address,
                                            unsigned long port) {
    out += Pref("type", "1");
    out += Pref("no_proxies_on", Quoted("127.0.0.1"));
    switch (type) {
    case PROXY_TYPE_HTTP:
        out += Pref("http", Quoted(address));
        out += Pref("http_port", std::to_string(port));
        break;
    case PROXY_TYPE_SOCKS4:
    case PROXY_TYPE_SOCKS5:
    case PROXY_TYPE_GENERAL:
        out += Pref("socks", Quoted(address));
        out += Pref("socks_port", std::to_string(port));
        out += Pref("socks_version", type == PROXY_TYPE_SOCKS5 ? "5" : "4");
        break;
    default:
        break;
    }
}

int CNetscapeConfig::IsInstalled() {
    for (const char* name : kUninstallKeys) {
        if (configkeys::UninstallString(std::string(configkeys::kUninstall) + name, kUninstallBuffer)) {
            SetJSFileName();
            return 1;
        }
    }
    return 0;
}

void CNetscapeConfig::SetJSFileName() {
    if (!m_JSFileName.empty()) return;
    const auto folder = configfiles::ShellFile(platform::CSIDL_APPDATA, "Mozilla\\Profiles\\default");
    if (folder) m_JSFileName = FindShallowest(*folder, "prefs.js");
}

void CNetscapeConfig::SetBkupFileName() {
    const auto backup = configfiles::BackupFile("prefs.js");
    m_BkupFileName = backup ? backup->string() : std::string();
}

long CNetscapeConfig::SetToKV(eProxyType type, const char* address, unsigned long port) {
    if (!IsInstalled()) return platform::E_FAIL;
    if (m_JSFileName.empty()) return 1;
    std::string block;
    WriteProxyConfSection(block, type, address, port);
    // A prefs.js that is there but cannot be read is left alone: the block
    // alone in its place would lose every other preference.
    // A read-only one (a user's locked preferences) is not ours to rewrite.
    const platform::FileContents prefs = platform::ReadFileIfPresent(m_JSFileName);
    if (prefs.state == platform::FileContents::State::Unreadable || prefs.readOnly) return 1;
    // user.js's proxy lines give way to the block as well, but only those
    // whose backup is kept: what cannot be put back is never changed. The
    // two files change together or not at all, so that the program is
    // either pointed at the relay and restored later, or left as it was.
    const std::filesystem::path userJs = UserJsBeside(m_JSFileName);
    const platform::FileContents user = platform::ReadFileIfPresent(userJs);
    const bool userSetsProxy = user.state == platform::FileContents::State::Read && HasProxyLine(user.bytes);
    if (userSetsProxy) {
        SetBkupFileName();
        const auto userBackup = UserJsBackup();
        if (user.readOnly || !userBackup || !std::filesystem::exists(*userBackup)) return 1;
    }
    if (!platform::WriteFileAtomic(m_JSFileName, ReplaceProxyLines(prefs.bytes, block))) return 1;
    if (!userSetsProxy || platform::WriteFileAtomic(userJs, ReplaceProxyLines(user.bytes, block))) return 0;
    if (prefs.state == platform::FileContents::State::Absent) platform::RemoveFileDurably(m_JSFileName);
    else platform::WriteFileAtomic(m_JSFileName, prefs.bytes);
    return 1;
}

std::optional<std::filesystem::path> CNetscapeConfig::UserJsBackup() const {
    if (m_BkupFileName.empty()) return std::nullopt;
    return std::filesystem::path(m_BkupFileName).parent_path() / kUserJs;
}

long CNetscapeConfig::Backup() {
    SetBkupFileName();
    SetJSFileName();
    using configfiles::KnownPath;
    if (!configfiles::BackUpFile(KnownPath(m_JSFileName), KnownPath(m_BkupFileName))) return 1;
    // user.js is kept only while it sets a proxy preference; otherwise an
    // older copy goes, so that the way back leaves user.js alone.
    const auto userBackup = UserJsBackup();
    if (!userBackup) return 1;
    const std::filesystem::path userJs = UserJsBeside(m_JSFileName);
    const platform::FileContents user = platform::ReadFileIfPresent(userJs);
    if (user.state == platform::FileContents::State::Unreadable) return 1;
    if (user.state == platform::FileContents::State::Absent || !HasProxyLine(user.bytes)) {
        return !std::filesystem::exists(*userBackup) || platform::RemoveFileDurably(*userBackup) ? 0 : 1;
    }
    return configfiles::BackUpFile(userJs, userBackup) ? 0 : 1;
}

long CNetscapeConfig::Restore() {
    SetBkupFileName();
    SetJSFileName();
    using configfiles::KnownPath;
    if (!configfiles::RestoreFile(KnownPath(m_BkupFileName), KnownPath(m_JSFileName), PutBackProxyLines)) return 1;
    const auto userBackup = UserJsBackup();
    if (userBackup && std::filesystem::exists(*userBackup) &&
        !configfiles::RestoreFile(userBackup, UserJsBeside(m_JSFileName), PutBackProxyLines)) {
        return 1;
    }
    // A browser running on the profile writes the preferences it holds, the
    // relay's proxy among them, over the file again when it saves or ends:
    // the way back is done only once it is made with the browser closed.
    return platform::IsFileLockedByOthers(std::filesystem::path(m_JSFileName).parent_path() / kProfileLock) ? 1 : 0;
}

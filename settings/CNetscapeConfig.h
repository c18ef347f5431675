#pragma once
// Netscape/Mozilla 7: the proxy lines of the user's prefs.js, found below
// [AppData]\Mozilla\Profiles\default (the shallowest one); backup
// [backup folder]\prefs.js. A user.js beside it that sets proxy preferences
// is handled the same way, backup [backup folder]\user.js.

#include <filesystem>
#include <optional>
#include <string>

#include "common/eProxyType.h"
#include "settings/CCnfRegUtil.h"

class CNetscapeConfig : public CCnfRegUtil {
public:
    virtual ~CNetscapeConfig() = default;

    // Puts the proxy block in place of the first proxy line of prefs.js (or
    // at its end when it has none) and drops the other proxy lines; every
    // other byte stays. The file is replaced whole through a temporary file.
    // E_FAIL when Netscape is not installed; 1 when prefs.js is not found,
    // cannot be read, is read-only or cannot be replaced (it is then
    // untouched), or when user.js sets proxy preferences that stay (it has
    // no backup, is read-only or cannot be replaced): they would win over
    // the block.
    long SetToKV(eProxyType type, const char* address, unsigned long port);
    // An exact copy of prefs.js (configfiles::BackUpFile); the way back gives
    // the proxy lines of the copy and keeps the browser's other preferences.
    // 1 when prefs.js is not found or either cannot be done; Restore gives 1
    // also while a browser runs on the profile (it would write the relay's
    // proxy back), so that the program stays to be restored.
    // A proxy line is one that sets a "network.proxy" preference, in any
    // form the browser reads.
    long Backup();
    long Restore();
    int IsInstalled();
    void SetBkupFileName();
    void SetJSFileName();

    // Appends the proxy block for the listener type to out, each line ended
    // by "\r\n".
    static void WriteProxyConfSection(std::string& out, eProxyType type, const char* address,
                                      unsigned long port);

private:
    // The backup of user.js, beside the backup of prefs.js.
    std::optional<std::filesystem::path> UserJsBackup() const;

    std::string m_BkupFileName;
    std::string m_JSFileName;
};

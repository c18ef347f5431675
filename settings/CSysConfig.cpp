/*
 * Stores the system-configuration section under the "Auto" subkey of the settings root: eleven
 * DWORD flags through the regvalues table and three texts read back with bounded buffers. Each
 * write also sets or clears the start-with-Windows entry, both as a value of the per-user Run key
 * and as a desktop autostart entry, named by CSettings::mRunningApp and pointing at the program
 * CSettings::mAppName chooses, in this library's folder. The presets change only per-program auto
 * flags, never mLaunchAtStartup or the texts; ResetToDefault sets all fourteen fields.
 */
#include "settings/CSysConfig.h"

#include "platform/Autostart.h"
#include "platform/Root.h"
#include "settings/CRegHelper.h"
#include "settings/CSettings.h"
#include "settings/RegValues.h"
#include "settings/TextLimits.h"

namespace {

constexpr const char* kSubKey = "Auto";
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr platform::REGSAM kRunAccess =
    platform::KEY_READ | platform::KEY_SET_VALUE | platform::KEY_CREATE_SUB_KEY;

// WriteDWORDs and ReadFlags both walk this one table, so a flag added here is written and read
// under the same name.
constexpr regvalues::DwordValue<CSysConfig> kValues[] = {
    {"_LAUNCH_STARTUP", &CSysConfig::mLaunchAtStartup},
    {"_AUTO_IE", &CSysConfig::mAutoIE},
    {"_AUTO_NETSCAPE", &CSysConfig::mAutoNetscape},
    {"_AUTO_YAHOO_IM", &CSysConfig::mAutoYahooIM},
    {"_AUTO_MSN", &CSysConfig::mAutoMSN},
    {"_AUTO_WS_FTP", &CSysConfig::mAutoWsFTP},
    {"_AUTO_OPERA", &CSysConfig::mAutoOpera},
    {"_AUTO_KAZA", &CSysConfig::mAutoKaza},
    {"_AUTO_E_DONKEY", &CSysConfig::mAutoEDonkey},
    {"_AUTO_CUTE_FTP", &CSysConfig::mAutoCuteFtp},
    {"_AUTO_MIRC", &CSysConfig::mAutoMirc},
};

struct TextValue {
    const char* name;
    std::string CSysConfig::*field;
    platform::DWORD buffer;  // bytes read back, terminating zero included
};

// These buffer sizes must match those in CSettings' Texts list, which decides before a save
// whether a text fits and can be read back whole.
constexpr TextValue kTexts[] = {
    {"_AUTO_KAZAA_SERVER_ADDRESS", &CSysConfig::mAutoKazaaServerAddress, textlimits::kAddress},
    {"_AUTO_KAZAA_SERVER_USR_NAME", &CSysConfig::mAutoKazaaServerUserName, textlimits::kAddress},
    {"_AUTO_KAZAA_SERVER_USR_PWD", &CSysConfig::mAutoKazaaServerPassword, textlimits::kPassword},
};

// Any object inside this library: its address names the library's file.
const int kModuleAnchor = 0;

// The program CSettings::mAppName chooses, without the Windows ".exe";
// empty for an unknown one.
std::string StartupProgram() {
    // A value outside the two cases leaves the switch and gives the empty name.
    switch (CSettings::mAppName) {
    case eKVDesk: return "KVDesk";
    case eKavelinP: return "KavelinP";
    }
    return {};
}

// The library's folder as the platform gives it, then the Windows-style
// "\" and the program file, so that the text up to the last "\" is a
// usable folder and the rest the program's name.
std::string StartupCommand() {
    const std::string program = StartupProgram();
    // With the folder C:\K and eKVDesk this gives "C:\K\KVDesk.exe"; with an unknown program it
    // gives "C:\K\", just the folder.
    return platform::ModuleFolder(&kModuleAnchor).string() + "\\" + (program.empty() ? "" : program + ".exe");
}

}  // namespace

void CSysConfig::ResetToDefault() {
    mLaunchAtStartup = 1;
    mAutoIE = 1;
    mAutoNetscape = 0;
    mAutoYahooIM = 1;
    mAutoMSN = 1;
    mAutoWsFTP = 0;
    mAutoOpera = 0;
    mAutoKaza = 0;
    mAutoEDonkey = 0;
    mAutoCuteFtp = 0;
    mAutoMirc = 0;
    mAutoKazaaServerAddress.clear();
    mAutoKazaaServerUserName.clear();
    mAutoKazaaServerPassword.clear();
}

void CSysConfig::SetToMaximumProtection() {
    mAutoIE = mAutoNetscape = mAutoYahooIM = mAutoMSN = mAutoWsFTP = mAutoOpera = mAutoKaza =
        mAutoCuteFtp = mAutoMirc = 1;
}

void CSysConfig::SetToMediumProtection() {
    mAutoIE = mAutoYahooIM = mAutoMSN = 1;
    mAutoNetscape = mAutoWsFTP = mAutoOpera = mAutoKaza = mAutoCuteFtp = mAutoMirc = 0;
}

void CSysConfig::SetToMinimumProtection() {
    mAutoIE = mAutoMSN = 1;
    mAutoNetscape = mAutoYahooIM = mAutoWsFTP = mAutoOpera = mAutoKaza = mAutoCuteFtp = mAutoMirc = 0;
}

bool CSysConfig::SetRegistry(const platform::RegKey& root) const {
    platform::RegKey key;
    // A subkey that cannot be made returns before AdjustStartup, so the start-with-Windows entries
    // stay as they were.
    if (key.Create(root, kSubKey) != platform::ERROR_SUCCESS) return false;
    regvalues::WriteDWORDs(key, *this, kValues);
    for (const auto& text : kTexts) key.SetStringValue(text.name, this->*(text.field));
    // Runs on every save, so the entries follow mLaunchAtStartup and the current mRunningApp; its
    // result is not used here.
    AdjustStartup();
    return true;
}

bool CSysConfig::QueryRegistry(const platform::RegKey& root) {
    platform::RegKey key;
    // Create rather than Open: a read makes a missing subkey, and missing texts come back empty.
    if (key.Create(root, kSubKey) != platform::ERROR_SUCCESS) return false;
    regvalues::ReadFlags(key, *this, kValues);
    for (const auto& text : kTexts) {
        CRegHelper::utl_QueryStringValue(key, text.name, this->*(text.field), text.buffer);
    }
    return true;
}

bool CSysConfig::AdjustStartup() const {
    platform::RegKey run;
    // When the Run key cannot be opened or made, the desktop autostart entry is left untouched as
    // well.
    if (run.Create(platform::HKEY_CURRENT_USER, kRunKey, kRunAccess) != platform::ERROR_SUCCESS) {
        return false;
    }
    // The desktop's autostart entry of the same name is what starts the
    // program at log-on here.
    const std::string program = StartupProgram();
    if (mLaunchAtStartup != 0) {
        run.SetStringValue(CSettings::mRunningApp, StartupCommand());
        // An unknown program still gets a Run value (just the folder) but no desktop entry.
        if (!program.empty())
            platform::WriteAutostartEntry(CSettings::mRunningApp, platform::ModuleFolder(&kModuleAnchor) / program);
    } else {
        // Both entries go, whatever program was named when they were written.
        run.DeleteValue(CSettings::mRunningApp);
        platform::RemoveAutostartEntry(CSettings::mRunningApp);
    }
    return false;
}

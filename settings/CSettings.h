#pragma once
// The one settings model of the system, copied by value between modules.
// A new object holds the section defaults with the medium preset applied.
// The registry root is HKCU\SOFTWARE\[mRunningApp], one subkey per section.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "settings/CCleanupSettings.h"
#include "settings/CFiltrationSettings.h"
#include "settings/CGnrlSettings.h"
#include "settings/CHunterSettings.h"
#include "settings/CPrivacySettings.h"
#include "settings/CSysConfig.h"

// The program file that the start-with-Windows value names.
enum eAppName : platform::DWORD {
    eKVDesk = 1,    // the control panel
    eKavelinP = 2,  // the second program variant
};

// The root key and start-with-Windows value name when none is set.
inline constexpr const char* kDefaultRunningApp = "Kavelin Ver 2.0";

class CSettings {
public:
    CSettings();

    CCleanupSettings* getCleanupSettings() { return &mCleanupSettings; }
    CFiltrationSettings* getFiltrationSettings() { return &mFiltrationSettings; }
    CPrivacySettings* getPrivacySettings() { return &mPrivacySettings; }
    CGnrlSettings* getGeneralSettings() { return &mGnrlSettings; }
    CSysConfig* getSysConfig() { return &mSysConfig; }
    CHunterSettings* getHunterSettings() { return &mHunterSettings; }
    const CCleanupSettings* getCleanupSettings() const { return &mCleanupSettings; }
    const CFiltrationSettings* getFiltrationSettings() const { return &mFiltrationSettings; }
    const CPrivacySettings* getPrivacySettings() const { return &mPrivacySettings; }
    const CGnrlSettings* getGeneralSettings() const { return &mGnrlSettings; }
    const CSysConfig* getSysConfig() const { return &mSysConfig; }
    const CHunterSettings* getHunterSettings() const { return &mHunterSettings; }

    // The presets touch cleanup, filtration, privacy, general and system
    // configuration, in that order; never the hunter. A preset is a choice of
    // every value it sets: the next save stores them all, also those equal
    // to what the object read.
    void SetToMaximumProtection();
    void SetToMediumProtection();
    void SetToMinimumProtection();
    void SetToPersonalDefaults();
    // Applies a change of fixed values (the same whatever the object held)
    // as the user's choice of them: the next save stores every value the
    // change sets, also those equal to what the object read.
    void Choose(const std::function<void(CSettings&)>& change);

    // Writes every section below the root key, in one save. An object that
    // was read from or written to the registry before stores only the values
    // it changed since then: the rest take what is stored now, so a later
    // save of another program (a second panel, the wizard) is kept rather
    // than undone with the values this one read earlier, and the object
    // shows them after the save. False, with
    // nothing stored, when the save fails (a full disk: the stored settings
    // stay as they were). False, with everything else stored, when a text is
    // too long to be read back whole: it keeps what was stored for it (a list
    // is stored without such entries) and the program log names it; the
    // object keeps the text. False also when a section fails hard (the Hunter
    // key cannot be made), and what was written then stays.
    bool SetRegistry();
    // Reads every section, all from one save of the hive. When the root key
    // is missing (first run) the lists are filled from their default files
    // and the object is written instead. False when a section fails hard
    // (later sections keep their values) or the first-run write fails.
    bool QueryRegistry();

    // True when every value of the two objects is the same.
    bool HasSameValues(const CSettings& other) const;

    // Names the root key and the start-with-Windows value.
    static std::string mRunningApp;
    // Chooses the program file of the start-with-Windows value.
    static eAppName mAppName;

private:
    // Reads the sections below an open root; false when one fails hard.
    bool QuerySections(const platform::RegKey& root);
    // Takes what is stored now for every value this object left as it was
    // read or last written. False, changing nothing, when the stored
    // settings cannot be read whole.
    bool TakeStoredChanges();
    void RememberStored();
    // The presets' values, without marking them chosen.
    void ApplyMaximum();
    void ApplyMedium();
    void ApplyMinimum();
    void ApplyPersonalDefaults();

    CCleanupSettings mCleanupSettings;
    CFiltrationSettings mFiltrationSettings;
    CPrivacySettings mPrivacySettings;
    CGnrlSettings mGnrlSettings;
    CSysConfig mSysConfig;
    CHunterSettings mHunterSettings;
    // The settings as this object last read or wrote them; null before it
    // ever did (the whole object is then written).
    std::shared_ptr<const CSettings> mStored;
    // By field, in the order of the save: values chosen since the last read
    // or write, stored even when equal to what was read.
    std::vector<bool> mChosen;
};

// Several programs hold copies of the settings (two panels, the wizard, the
// panel's engine): a save stores what its object changed since it read the
// settings, and never undoes another program's later save of the rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "SettingsFixture.h"

namespace settingstest {
namespace {

class SharedSettings : public SettingsTest {
protected:
    // The stored settings back to the defaults of a first run.
    void StartOver() {
        std::filesystem::remove(root() / "registry/HKCU.reg");
        CSettings first;
        ASSERT_TRUE(first.QueryRegistry());
    }

    static CSettings Stored() {
        CSettings s;
        EXPECT_TRUE(s.QueryRegistry());
        return s;
    }
};

bool Contains(const std::vector<std::string>& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// A field of the model, whatever its type: copies it from one object to
// another and compares it between two objects.
struct AnyField {
    std::string name;
    std::function<void(CSettings& to, CSettings& from)> copy;
    std::function<bool(CSettings&, CSettings&)> same;
};

std::vector<AnyField> AllFields() {
    std::vector<AnyField> fields;
    const auto add = [&fields](const std::string& name, auto ref) {
        fields.push_back({name, [ref](CSettings& to, CSettings& from) { ref(to) = ref(from); },
                          [ref](CSettings& a, CSettings& b) { return ref(a) == ref(b); }});
    };
    for (const auto& f : DwordFields()) {
        // Read into the object, never written: no program can change it.
        if (std::string(f.name) == "Filteration\\Incoming/_DISABLE_TIMER_SCRIPTS") continue;
        add(f.name, f.ref);
    }
    for (const auto& f : TextFields()) add(f.name, f.ref);
    for (const auto& f : ListFields()) add(f.name, f.ref);
    add("Hunter/_URL_SOURCE_TYPE", [](CSettings& s) -> eUrlSource& { return s.getHunterSettings()->mSourceType; });
    return fields;
}

TEST_F(SharedSettings, SaveKeepsAnotherProgramsLaterSaveOfEveryValueItLeftAlone) {
    CSettings distinct;
    FillDistinct(distinct);
    // The flags stored as 0 or 1 the other way round.
    CSettings flipped = distinct;
    for (const auto& f : DwordFields()) {
        DWORD& value = f.ref(flipped);
        if (value <= 1) value = value == 0 ? 1 : 0;
    }
    for (const AnyField& field : AllFields()) {
        SCOPED_TRACE(field.name);
        StartOver();
        CSettings panel = Stored();
        CSettings wizard = Stored();
        CSettings& changed = field.same(wizard, distinct) ? flipped : distinct;
        ASSERT_FALSE(field.same(wizard, changed)) << "the test's value equals the stored one";

        field.copy(wizard, changed);
        ASSERT_TRUE(wizard.SetRegistry());
        // The panel changes one value of its own, read before that save.
        const bool levelIsTheField = field.name == "General/_PROTECTION_LEVEL";
        DWORD& own = levelIsTheField ? panel.getPrivacySettings()->mChainTimer
                                     : panel.getGeneralSettings()->mProtectionLevel;
        own = 4;
        ASSERT_TRUE(panel.SetRegistry());

        CSettings stored = Stored();
        EXPECT_TRUE(field.same(stored, changed)) << "the wizard's save was undone";
        EXPECT_TRUE(field.same(panel, changed)) << "the panel does not show the stored value";
        EXPECT_EQ(levelIsTheField ? stored.getPrivacySettings()->mChainTimer
                                  : stored.getGeneralSettings()->mProtectionLevel,
                  4u);
    }
}

TEST_F(SharedSettings, ValueBothProgramsChangedKeepsTheLaterSave) {
    CSettings first = Stored();
    CSettings second = Stored();
    first.getPrivacySettings()->mListenerPort = 9001;
    ASSERT_TRUE(first.SetRegistry());
    second.getPrivacySettings()->mListenerPort = 9002;
    ASSERT_TRUE(second.SetRegistry());
    EXPECT_EQ(Stored().getPrivacySettings()->mListenerPort, 9002u);

    // The first program's next save, of something else, leaves it so.
    first.getPrivacySettings()->mChainLength = 3;
    ASSERT_TRUE(first.SetRegistry());
    const CSettings stored = Stored();
    EXPECT_EQ(stored.getPrivacySettings()->mListenerPort, 9002u);
    EXPECT_EQ(stored.getPrivacySettings()->mChainLength, 3u);
}

TEST_F(SharedSettings, ListChangedByTwoProgramsKeepsTheAdditionsAndRemovalsOfBoth) {
    {
        CSettings s = Stored();
        s.getFiltrationSettings()->mOutFiltration.mServerStopList = {"x.example", "y.example", "z.example"};
        ASSERT_TRUE(s.SetRegistry());
    }
    CSettings first = Stored();
    CSettings second = Stored();
    first.getFiltrationSettings()->mOutFiltration.mServerStopList = {"y.example", "z.example", "first.example"};
    ASSERT_TRUE(first.SetRegistry());
    second.getFiltrationSettings()->mOutFiltration.mServerStopList = {"x.example", "y.example", "second.example"};
    ASSERT_TRUE(second.SetRegistry());

    const std::vector<std::string> list = Stored().getFiltrationSettings()->mOutFiltration.mServerStopList;
    for (const char* kept : {"y.example", "first.example", "second.example"}) EXPECT_TRUE(Contains(list, kept)) << kept;
    for (const char* removed : {"x.example", "z.example"}) EXPECT_FALSE(Contains(list, removed)) << removed;
    EXPECT_EQ(list.size(), 3u);
}

// An object that never read the settings is written whole, as before.
TEST_F(SharedSettings, ObjectThatNeverReadTheSettingsStoresEveryValue) {
    CSettings other = Stored();
    other.getGeneralSettings()->mProtectionLevel = 1;
    ASSERT_TRUE(other.SetRegistry());

    CSettings fresh;
    ASSERT_TRUE(fresh.SetRegistry());
    EXPECT_EQ(Stored().getGeneralSettings()->mProtectionLevel, 0u);
}

// A preset is the user's choice of all its values: a program that read the
// settings, then applied a preset, stores every value of the preset, also
// those equal to what it read, over another program's save in between; the
// values the preset leaves alone keep that save.
TEST_F(SharedSettings, PresetAppliedAfterReadingIsStoredWholeOverAnotherProgramsSave) {
    const struct {
        const char* name;
        void (CSettings::*preset)();
    } presets[] = {
        {"maximum", &CSettings::SetToMaximumProtection},
        {"medium", &CSettings::SetToMediumProtection},
        {"minimum", &CSettings::SetToMinimumProtection},
        {"personal defaults", &CSettings::SetToPersonalDefaults},
    };
    for (const auto& p : presets) {
        SCOPED_TRACE(p.name);
        StartOver();
        // The read of the settings before the preset, and the same preset
        // chosen before it was read: both start from the stored values.
        CSettings chooser = Stored();
        (chooser.*p.preset)();
        ASSERT_TRUE(chooser.SetRegistry());
        CSettings wizard = Stored();

        CSettings distinct;
        FillDistinct(distinct);
        CSettings other = Stored();
        for (const AnyField& field : AllFields()) field.copy(other, distinct);
        ASSERT_TRUE(other.SetRegistry());

        (wizard.*p.preset)();
        ASSERT_TRUE(wizard.SetRegistry());

        CSettings expected = distinct;
        (expected.*p.preset)();
        CSettings stored = Stored();
        for (const AnyField& field : AllFields()) {
            EXPECT_TRUE(field.same(stored, expected)) << field.name;
            EXPECT_TRUE(field.same(wizard, expected)) << field.name;
        }
    }
}

}  // namespace
}  // namespace settingstest

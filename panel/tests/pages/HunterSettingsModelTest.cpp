/*
 * Drives CHunterSettingsModel over a CSettings working copy the fixture owns, with an apply
 * callback that counts calls and keeps a copy of the hunter section it is given. Make builds and
 * initializes the model, so each test prepares Section before calling it. Tests check the enabled
 * and checked flags in GetState, the values written back into the section and the boxes for
 * out-of-range numbers and for texts that cannot be stored. They also check that Cancel puts the
 * section back, and that Ok either applies once or returns the ID of the edit it refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/MessageBoxRecorder.h"
#include "support/TempRoot.h"
#include "panel/pages/CHunterSettingsModel.h"
#include "panel/pages/ProxyPageIds.h"
#include "settings/CSettings.h"

namespace {

class HunterSettingsModelTest : public kvtest::RootedTest {
protected:
    CHunterSettings& Section() { return *working_.getHunterSettings(); }
    CHunterSettingsModel Make() {
        // Counts each apply and copies the hunter section out of the settings it is handed, so
        // tests can read exactly what Ok passed on.
        CHunterSettingsModel model(working_, [this](CSettings& s) {
            ++applies_;
            applied_ = *s.getHunterSettings();
        });
        // Runs right after building, so the section as the test left it before Make is what the
        // model starts from and what Cancel later puts back.
        model.Init();
        return model;
    }

    CSettings working_;
    int applies_ = 0;
    CHunterSettings applied_;
};

TEST_F(HunterSettingsModelTest, DefaultModeLoadsTheDefaultsAndLocksTheCustomControls) {
    Section().SetIsDefault(1);
    Section().SetDepth(4);
    Section().SetURL("http://mine.example/");
    // The defaults are computed on a copy, so the section still holds depth 4 and the custom URL
    // when Make loads over them.
    CHunterSettings defaults = Section();
    defaults.SetDefaultHunterSettings();
    const CHunterSettingsModel model = Make();
    const auto& s = model.GetState();
    EXPECT_TRUE(s.defaultRadio.checked);
    EXPECT_FALSE(s.customRadio.checked);
    for (const auto* c : {&s.serverRadio, &s.urlRadio, &s.localRadio, &s.depthBox, &s.autoAnalyzeBox,
                          &s.autoDeleteBox, &s.excludeForeignBox}) {
        EXPECT_FALSE(c->enabled);
    }
    EXPECT_FALSE(s.urlEditEnabled);
    EXPECT_FALSE(s.localEditEnabled);
    EXPECT_FALSE(s.depthEditEnabled);
    EXPECT_FALSE(s.minutesEditEnabled);
    // Default mode writes the defaults into the section itself, replacing depth 4 and the custom
    // URL.
    EXPECT_EQ(Section().GetDepth(), defaults.GetDepth());
    EXPECT_EQ(s.depth, std::to_string(defaults.GetDepth()));
    EXPECT_EQ(s.url, defaults.GetURL());
}

TEST_F(HunterSettingsModelTest, CustomModeEnablesTheControlsOfTheStoredSource) {
    Section().SetIsDefault(0);
    Section().SetSourceType(eLocalFile);
    Section().SetIsDepthEnabled(1);
    Section().SetDepth(3);
    Section().SetLocalURL("/tmp/list.html");
    CHunterSettingsModel model = Make();
    const auto& s = model.GetState();
    EXPECT_TRUE(s.customRadio.checked);
    EXPECT_TRUE(s.localRadio.checked);
    EXPECT_FALSE(s.urlRadio.checked);
    EXPECT_TRUE(s.localEditEnabled);
    EXPECT_TRUE(s.openEnabled);
    EXPECT_FALSE(s.urlEditEnabled);
    EXPECT_TRUE(s.depthEditEnabled);
    EXPECT_EQ(s.depth, "3");
    EXPECT_EQ(s.localUrl, "/tmp/list.html");
    // Switching the source to a URL enables the URL edit and locks the local file edit.
    model.OnSource(eUserURL);
    EXPECT_EQ(Section().GetSourceType(), eUserURL);
    EXPECT_TRUE(model.GetState().urlEditEnabled);
    EXPECT_FALSE(model.GetState().localEditEnabled);
    model.OnDepthBox(false);
    EXPECT_EQ(Section().GetIsDepthEnabled(), 0u);
    EXPECT_FALSE(model.GetState().depthEditEnabled);
    // Default locks the custom controls again.
    model.OnDefault();
    EXPECT_EQ(Section().GetIsDefault(), 1u);
    EXPECT_FALSE(model.GetState().urlRadio.enabled);
}

TEST_F(HunterSettingsModelTest, OutOfRangeNumbersBringTheirMessageAndFallBackToZero) {
    Section().SetIsDefault(0);
    CHunterSettingsModel model = Make();
    struct Case {
        void (CHunterSettingsModel::*edit)(const std::string&);
        const char* typed;
        const char* message;  // null: taken as typed
        platform::DWORD (CHunterSettings::*stored)() const;
        platform::DWORD value;
    };
    // Depth passes from 0 to 5, and minutes of 0 and 9999 pass without a box; 10000 and negative
    // values bring the minutes message.
    const char* depthText = "Depth ranges between 0 and 5";
    const char* minutesText = "AutoRefresh rate ranges between 15 and 9999 minutes";
    const Case cases[] = {
        {&CHunterSettingsModel::OnDepthChanged, "5", nullptr, &CHunterSettings::GetDepth, 5},
        {&CHunterSettingsModel::OnDepthChanged, "6", depthText, &CHunterSettings::GetDepth, 0},
        {&CHunterSettingsModel::OnDepthChanged, "-1", depthText, &CHunterSettings::GetDepth, 0},
        {&CHunterSettingsModel::OnMinutesChanged, "0", nullptr, &CHunterSettings::GetAutoAnalyzeMins, 0},
        {&CHunterSettingsModel::OnMinutesChanged, "9999", nullptr, &CHunterSettings::GetAutoAnalyzeMins, 9999},
        {&CHunterSettingsModel::OnMinutesChanged, "10000", minutesText, &CHunterSettings::GetAutoAnalyzeMins, 0},
        {&CHunterSettingsModel::OnMinutesChanged, "-20", minutesText, &CHunterSettings::GetAutoAnalyzeMins, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        kvtest::MessageBoxRecorder boxes;
        (model.*c.edit)(c.typed);
        // A rejected value stores 0 rather than keeping the previous one: depth 5 followed by 6
        // leaves 0.
        EXPECT_EQ((Section().*c.stored)(), c.value);
        if (!c.message) {
            EXPECT_TRUE(boxes.boxes().empty());
            continue;
        }
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.message);
        EXPECT_EQ(boxes.boxes()[0].caption, "Kavelin");
    }
    // The shown texts follow the stored zeros after the last rejected values.
    EXPECT_EQ(model.GetState().minutes, "0");
    EXPECT_EQ(model.GetState().depth, "0");
}

TEST_F(HunterSettingsModelTest, CancelPutsBackTheSectionAsTheDialogFoundIt) {
    Section().SetIsDefault(0);
    Section().SetURL("http://before.example/");
    Section().SetDepth(2);
    // Snapshot taken before Make, compared against the section after Cancel.
    const CHunterSettings before = Section();
    CHunterSettingsModel model = Make();
    model.OnUrlChanged("http://after.example/");
    model.OnDepthChanged("4");
    model.OnSource(eLocalFile);
    model.OnAutoDeleteBox(true);
    // Text, number, source, box and default-mode edits are all undone by Cancel, including the
    // defaults written by switching to default mode.
    model.OnDefault();
    model.Cancel();
    EXPECT_EQ(Section().GetURL(), before.GetURL());
    EXPECT_EQ(Section().GetDepth(), before.GetDepth());
    EXPECT_EQ(Section().GetSourceType(), before.GetSourceType());
    EXPECT_EQ(Section().GetIsDefault(), before.GetIsDefault());
    EXPECT_EQ(Section().GetIsAutoDeleteFailedProxiesEnabled(), before.GetIsAutoDeleteFailedProxiesEnabled());
    // Cancel never calls the apply callback.
    EXPECT_EQ(applies_, 0);
}

TEST_F(HunterSettingsModelTest, OkStoresTheControlsAndHandsTheSettingsToTheEngine) {
    Section().SetIsDefault(0);
    CHunterSettingsModel model = Make();
    model.OnUrlChanged("http://list.example/");
    model.OnFileChosen("/home/u/proxies.txt");
    model.OnDepthBox(true);
    model.OnDepthChanged("3");
    model.OnExcludeForeignBox(false);
    // nullopt means Ok accepted every text and applied once.
    EXPECT_EQ(model.Ok(), std::nullopt);
    EXPECT_EQ(applies_, 1);
    EXPECT_EQ(applied_.GetURL(), "http://list.example/");
    EXPECT_EQ(applied_.GetLocalURL(), "/home/u/proxies.txt");
    EXPECT_EQ(applied_.GetDepth(), 3u);
    EXPECT_EQ(applied_.GetIsDepthEnabled(), 1u);
    EXPECT_EQ(applied_.GetIsDefault(), 0u);
    EXPECT_EQ(applied_.GetIsExcludeForignerServersEnabled(), 0u);
}

// A URL or file name that could not be stored as typed (too long to read
// back, or a paste of several lines into the one-line edit) keeps the
// dialog open with a message, and nothing goes to the engine: before, Ok
// closed the dialog and the old text stayed stored without a word.
TEST_F(HunterSettingsModelTest, OkRefusesATextThatCannotBeStoredAsTyped) {
    const std::string longest = "http://list.example/" + std::string(235, 'a');
    const std::string url = "The URL must be one line of at most 255 characters.";
    const std::string file = "The local file must be one line of at most 255 characters.";
    struct Case {
        const char* name;
        std::string url;
        std::string localUrl;
        std::optional<int> refused;
        std::string message;
    };
    const Case cases[] = {
        {"both fit", longest, "/home/u/" + std::string(247, 'p'), std::nullopt, ""},
        {"non-ASCII text that fits", "http://\xD0\xBF\xD1\x80\xD0\xBE.example/\xF0\x9F\x98\x80", "/tmp/\xE4\xB8\xAD.txt",
         std::nullopt, ""},
        {"URL one byte too long", longest + "a", "", IDC_HS_URL_EDIT, url},
        {"URL of 10000 characters", std::string(10000, 'u'), "", IDC_HS_URL_EDIT, url},
        {"URL of two lines", "http://a.example/\nhttp://b.example/", "", IDC_HS_URL_EDIT, url},
        {"URL with a tab", "http://a.example/\t", "", IDC_HS_URL_EDIT, url},
        {"URL with a carriage return", "http://a.example/\r", "", IDC_HS_URL_EDIT, url},
        {"file one byte too long", "", "/home/u/" + std::string(248, 'p'), IDC_HS_LOCAL_EDIT, file},
        {"file of two lines", "", "/tmp/a\n/tmp/b", IDC_HS_LOCAL_EDIT, file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Section().SetIsDefault(0);
        applies_ = 0;
        kvtest::MessageBoxRecorder boxes;
        CHunterSettingsModel model = Make();
        model.OnUrlChanged(c.url);
        model.OnLocalUrlChanged(c.localUrl);
        // A refusal returns the ID of the edit holding the bad text and shows one box, and nothing
        // is applied.
        EXPECT_EQ(model.Ok(), c.refused);
        EXPECT_EQ(applies_, c.refused ? 0 : 1);
        if (c.refused) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, c.message);
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(applied_.GetURL(), c.url);
        }
        // Cancel restores the section, so the next case starts from the same stored values.
        model.Cancel();
    }
}

}  // namespace

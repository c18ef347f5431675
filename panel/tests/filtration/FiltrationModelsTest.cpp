/*
 * Tests for the three filtration panel models, driven through a recording page host whose settings
 * hold the working filtration values and whose modified list records each change notice. Each test
 * builds a model over the host, calls Load to copy settings into its controls, then fires click,
 * text, add and remove events and checks the control state against the settings fields. The
 * outgoing and ad-server fixtures pass lambdas in place of the name prompt and cache clearing, so
 * a test can choose the typed answer and count the calls. Message boxes are caught by a recorder
 * that lives for its scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "panel/filtration/CAdServerModel.h"
#include "panel/filtration/CAdvFltrInModel.h"
#include "panel/filtration/CAdvFltrOutModel.h"
#include "panel/filtration/FiltrationIds.h"
#include "panel/filtration/ServerNames.h"
#include "panel/tests/support/RecordingPageHost.h"
#include "settings/CSettings.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRoot.h"

namespace {

using Strings = std::vector<std::string>;

using Host = paneltest::RecordingPageHost;

// Every filtration test starts from a fresh host, so its settings and modified record are empty of
// earlier tests' changes.
class FiltrationModelTest : public kvtest::RootedTest {
protected:
    // These accessors look up the filtration settings through the host on each call, so the tests
    // and the models read and write the same objects.
    CInFiltration& In() { return host_.settings.getFiltrationSettings()->mInFiltration; }
    COutFiltration& Out() { return host_.settings.getFiltrationSettings()->mOutFiltration; }
    CAdvancedFiltration& Adv() { return host_.settings.getFiltrationSettings()->mAdvancedFiltration; }
    CFiltrationBanners& Banners() { return In().mBanners; }

    Host host_;
};

// ---- incoming page ----

struct InSwitch {
    // Dialog control id of one incoming-page check box.
    int box;
    // Returns the address of the settings field that box stores to; non-capturing lambdas convert
    // to this plain function pointer.
    platform::DWORD* (*field)(CFiltrationSettings&);
};

// The eleven incoming switches: six live in the incoming settings and five in the advanced
// settings, and the tests below prove each box maps to its own field.
const InSwitch kInSwitches[] = {
    {IDC_IN_BANNER_ADS, [](CFiltrationSettings& f) { return &f.mInFiltration.mBlockBannerAds; }},
    {IDC_IN_SCRIPTS, [](CFiltrationSettings& f) { return &f.mInFiltration.mBlockScripts; }},
    {IDC_IN_POPUPS, [](CFiltrationSettings& f) { return &f.mInFiltration.mBlockPopUps; }},
    {IDC_IN_IMAGES, [](CFiltrationSettings& f) { return &f.mInFiltration.mBlockImages; }},
    {IDC_IN_FLASH, [](CFiltrationSettings& f) { return &f.mInFiltration.mBlockBannerFlash; }},
    {IDC_IN_TITLE, [](CFiltrationSettings& f) { return &f.mInFiltration.mIsBlockTitle; }},
    {IDC_IN_TIMER, [](CFiltrationSettings& f) { return &f.mAdvancedFiltration.mDisableTimerScripts; }},
    {IDC_IN_WND_CLOSEUP, [](CFiltrationSettings& f) { return &f.mAdvancedFiltration.mDisableWndCloseupEvents; }},
    {IDC_IN_STATUS_BAR, [](CFiltrationSettings& f) { return &f.mAdvancedFiltration.mRemoveStatusModifier; }},
    {IDC_IN_CONTEXT_MENU, [](CFiltrationSettings& f) { return &f.mAdvancedFiltration.mRemoveContextMenu; }},
    {IDC_IN_JAVA, [](CFiltrationSettings& f) { return &f.mAdvancedFiltration.mDisableJavaApplets; }},
};

// For each switch in turn, all fields are zeroed and only that one is set, so a box wired to the
// wrong field or sharing a field with another shows up either as a wrong check after Load or as
// another field changing after the clicks.
TEST_F(FiltrationModelTest, IncomingPageLoadsAndStoresEverySwitchInItsOwnField) {
    CFiltrationSettings& f = *host_.settings.getFiltrationSettings();
    In().setEnable(true);
    for (const InSwitch& s : kInSwitches) {
        for (const InSwitch& t : kInSwitches) *t.field(f) = 0;
        *s.field(f) = 1;
        // A fresh model per switch, because Load is what copies the fields into the boxes.
        CAdvFltrInModel model(host_);
        model.Load();
        for (const InSwitch& t : kInSwitches) EXPECT_EQ(model.IsChecked(t.box), t.box == s.box) << s.box << "/" << t.box;

        // Clicking off and then on again proves the click writes the field in both directions, not
        // only that Load read it.
        model.OnBoxClicked(s.box, false);
        EXPECT_EQ(*s.field(f), 0u) << s.box;
        model.OnBoxClicked(s.box, true);
        EXPECT_EQ(*s.field(f), 1u) << s.box;
        for (const InSwitch& t : kInSwitches) {
            if (t.box != s.box) {
                EXPECT_EQ(*t.field(f), 0u) << "box " << s.box << " touched " << t.box;
            }
        }
    }
    // The host keeps every change notice in order; after the last click the final notice must be
    // (true, 0).
    EXPECT_EQ(host_.modified.back(), std::make_pair(true, 0));
}

// Disabling incoming filtration greys the eleven switches and their dependent controls, but Load
// still copies their values, so the checks survive for when filtration is turned back on.
TEST_F(FiltrationModelTest, DisabledIncomingFiltrationGreysSwitchesButKeepsTheirChecks) {
    In().setEnable(false);
    In().setBlockBannerAdds(true);
    In().setIsBlockTitle(true);
    Adv().mDisableJavaApplets = 1;
    CAdvFltrInModel model(host_);
    model.Load();
    for (const InSwitch& s : kInSwitches) EXPECT_FALSE(model.GetControl(s.box).enabled) << s.box;
    EXPECT_TRUE(model.IsChecked(IDC_IN_BANNER_ADS));
    EXPECT_TRUE(model.IsChecked(IDC_IN_JAVA));
    EXPECT_FALSE(model.GetControl(IDC_IN_TITLE_TEXT).enabled);
    EXPECT_FALSE(model.GetControl(IDC_IN_BANNER_SETTINGS).enabled);
    EXPECT_FALSE(model.GetControl(IDC_IN_SELECT_ALL).enabled);
    EXPECT_TRUE(model.GetControl(IDC_IN_ENABLE).enabled);
    // Load must not report a change, or merely opening the page would mark the settings dirty.
    EXPECT_TRUE(host_.modified.empty()) << "loading changes nothing";

    // Enabling re-enables the dependent controls, but each of them also follows its own switch, as
    // the two clicks after it show.
    model.OnBoxClicked(IDC_IN_ENABLE, true);
    EXPECT_TRUE(In().getEnable());
    EXPECT_TRUE(model.GetControl(IDC_IN_TITLE_TEXT).enabled);
    EXPECT_TRUE(model.GetControl(IDC_IN_BANNER_SETTINGS).enabled);
    model.OnBoxClicked(IDC_IN_BANNER_ADS, false);
    EXPECT_FALSE(model.GetControl(IDC_IN_BANNER_SETTINGS).enabled) << "banner settings follow 1019";
    model.OnBoxClicked(IDC_IN_TITLE, false);
    EXPECT_FALSE(model.GetControl(IDC_IN_TITLE_TEXT).enabled) << "the title edit follows 1012";
}

// The title limit is 50: 50 characters are stored as typed with no message, 51 are replaced by a
// fixed title and one message box; a change notice is sent only when the stored title actually
// changes.
TEST_F(FiltrationModelTest, TitleOfFiftyCharactersIsKeptAndLongerOnesAreReplaced) {
    kvtest::MessageBoxRecorder boxes;
    CAdvFltrInModel model(host_);
    model.Load();
    const std::string fifty(50, 't');
    model.OnTitleChanged(fifty);
    EXPECT_EQ(model.GetTitle(), fifty);
    EXPECT_EQ(std::string(In().getBlockTitle()), fifty);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(host_.modified.size(), 1u);

    model.OnTitleChanged(fifty);
    EXPECT_EQ(host_.modified.size(), 1u) << "the same text is no change";

    // The replacement also counts as a change, so the host's notice count goes from one to two.
    model.OnTitleChanged(std::string(51, 't'));
    EXPECT_EQ(model.GetTitle(), "Kavelin Professional Edition");
    EXPECT_EQ(std::string(In().getBlockTitle()), "Kavelin Professional Edition");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              "You have exceeded the maximum allowed length of the page title.\r\n"
              "You can only use up to 50 characters.");
    EXPECT_EQ(boxes.boxes()[0].caption, "Kavelin Professional Edition");
    EXPECT_EQ(host_.modified.size(), 2u);

    // This string is 52 bytes long; no second message box means the limit is not applied to its
    // byte length.
    model.OnTitleChanged(std::string(25, '\xC3') + std::string(25, '\xA9') + "\xC3\xA9");
    EXPECT_EQ(boxes.boxes().size(), 1u) << "characters count, not bytes";
}

// Select All and Deselect All are two buttons in one place: only one is shown at a time, and the
// hidden one is also disabled.
TEST_F(FiltrationModelTest, IncomingSelectAllChecksEverySwitchAndSwapsTheButtons) {
    In().setEnable(true);
    CAdvFltrInModel model(host_);
    model.Load();
    EXPECT_TRUE(model.GetControl(IDC_IN_SELECT_ALL).shown);
    EXPECT_FALSE(model.GetControl(IDC_IN_DESELECT_ALL).shown);

    // Select All sets every field, so the title edit, which follows its switch, becomes enabled
    // too.
    model.OnSelectAll();
    CFiltrationSettings& f = *host_.settings.getFiltrationSettings();
    for (const InSwitch& s : kInSwitches) {
        EXPECT_TRUE(model.IsChecked(s.box)) << s.box;
        EXPECT_EQ(*s.field(f), 1u) << s.box;
    }
    EXPECT_TRUE(model.GetControl(IDC_IN_TITLE_TEXT).enabled);
    EXPECT_FALSE(model.GetControl(IDC_IN_SELECT_ALL).shown);
    EXPECT_FALSE(model.GetControl(IDC_IN_SELECT_ALL).enabled);
    EXPECT_TRUE(model.GetControl(IDC_IN_DESELECT_ALL).shown);
    EXPECT_TRUE(model.GetControl(IDC_IN_DESELECT_ALL).enabled);

    // Deselect All clears the eleven switch fields but never the enable flag.
    model.OnDeselectAll();
    for (const InSwitch& s : kInSwitches) EXPECT_EQ(*s.field(f), 0u) << s.box;
    EXPECT_TRUE(In().getEnable()) << "the enable flag is not one of the switches";
    EXPECT_FALSE(model.GetControl(IDC_IN_TITLE_TEXT).enabled);
    EXPECT_TRUE(model.GetControl(IDC_IN_SELECT_ALL).shown);
    EXPECT_FALSE(model.GetControl(IDC_IN_DESELECT_ALL).shown);
}

// Each page's filter-switch notice goes through the same path as a click on its enable box, so it
// updates the settings, the check, the greying and the modified record, one notice per page.
TEST_F(FiltrationModelTest, FilterSwitchNoticesActAsClicksOnTheEnableBoxes) {
    CAdvFltrInModel in(host_);
    in.Load();
    // An empty prompt and a no-op cache clearer, since this test never adds or removes names.
    CAdvFltrOutModel out(host_, {}, [] {});
    out.Load();
    in.OnFilterSwitch(false);
    out.OnFilterSwitch(true);
    EXPECT_FALSE(In().getEnable());
    EXPECT_FALSE(in.IsChecked(IDC_IN_ENABLE));
    EXPECT_FALSE(in.GetControl(IDC_IN_SCRIPTS).enabled);
    EXPECT_EQ(Out().IsEnable(), 1);
    EXPECT_TRUE(out.GetControl(IDC_OUT_COOKIES).enabled);
    EXPECT_EQ(host_.modified, (std::vector<std::pair<bool, int>>{{true, 0}, {true, 0}}));
}

// ---- outgoing page ----

class OutgoingTest : public FiltrationModelTest {
protected:
    // The prompt lambda records the text it was pre-filled with and returns answer_; the clearer
    // counts its calls. Both capture this, so the model must not outlive the fixture.
    CAdvFltrOutModel Make() {
        return CAdvFltrOutModel(
            host_,
            [this](const std::string& sample) {
                samples_.push_back(sample);
                return answer_;
            },
            [this] { ++cacheClears_; });
    }

    // Left empty, the prompt acts as if the user cancelled.
    std::optional<std::string> answer_;
    Strings samples_;
    int cacheClears_ = 0;
};

// The empty entry is dropped on Load and the rest are shown sorted; the stored list is left as it
// was until the next store.
TEST_F(OutgoingTest, LoadsFlagsAndShowsTheStopListSorted) {
    Out().SetEnable(1);
    Out().SetDiabledCookies(1);
    Out().SetEnableServerList(1);
    Out().SetServerStopList({"zeta.example", "Alpha.example", "", "beta.example"});
    CAdvFltrOutModel model = Make();
    model.Load();
    EXPECT_EQ(model.GetLines(), (Strings{"Alpha.example", "beta.example", "zeta.example"}));
    EXPECT_TRUE(model.IsChecked(IDC_OUT_COOKIES));
    EXPECT_FALSE(model.IsChecked(IDC_OUT_OS_SHIELD));

    // Any box click stores the whole page, including the stop list in the list box's sorted order,
    // so a load followed by one click rewrites the saved list.
    model.OnBoxClicked(IDC_OUT_REFERRER, true);
    EXPECT_EQ(Out().IsBlockReferrer(), 1);
    EXPECT_EQ(Out().GetServerStopList(), (Strings{"Alpha.example", "beta.example", "zeta.example"}))
        << "a store writes the list box's lines in its order";
}

// The five switches follow only the enable flag; the stop list, Add and Remove also need the
// server-list box checked; the server-list box itself is always enabled. Each case reloads a fresh
// model from the flags just set.
TEST_F(OutgoingTest, ListControlsNeedFiltrationAndTheStopListBox) {
    struct Case {
        int enable, serverList;
        bool switches, list;
    };
    const Case cases[] = {{0, 0, false, false}, {0, 1, false, false}, {1, 0, true, false}, {1, 1, true, true}};
    for (const Case& c : cases) {
        Out().SetEnable(c.enable);
        Out().SetEnableServerList(c.serverList);
        Out().SetOsShield(1);
        CAdvFltrOutModel model = Make();
        model.Load();
        for (int box : {IDC_OUT_OS_SHIELD, IDC_OUT_COOKIES, IDC_OUT_REFERRER, IDC_OUT_FILE_CACHE, IDC_OUT_SELECT_ALL}) {
            EXPECT_EQ(model.GetControl(box).enabled, c.switches) << c.enable << c.serverList << " " << box;
        }
        for (int id : {IDC_OUT_STOP_LIST, IDC_OUT_ADD, IDC_OUT_REMOVE}) {
            EXPECT_EQ(model.GetControl(id).enabled, c.list) << c.enable << c.serverList << " " << id;
        }
        EXPECT_TRUE(model.GetControl(IDC_OUT_SERVER_LIST).enabled);
        EXPECT_TRUE(model.IsChecked(IDC_OUT_OS_SHIELD)) << "greyed boxes keep their checks";
    }
}

// Add pre-fills the prompt with the sample name, stores the answer in lower case and appends it,
// and sends one change notice.
TEST_F(OutgoingTest, AddStoresLowerCaseNamesOnceAndRefusesEmptyOnes) {
    Out().SetServerStopList({"ads.example"});
    CAdvFltrOutModel model = Make();
    model.Load();

    answer_ = "Tracker.EXAMPLE";
    model.OnAdd();
    EXPECT_EQ(samples_, Strings{servernames::kSampleServer});
    EXPECT_EQ(model.GetLines(), (Strings{"ads.example", "tracker.example"}));
    EXPECT_EQ(Out().GetServerStopList(), (Strings{"ads.example", "tracker.example"}));
    EXPECT_EQ(host_.modified.size(), 1u);

    // A name already listed under another case, a cancel and an empty answer each leave the list
    // and the notice count as they were.
    for (std::optional<std::string> again : {std::optional<std::string>("ADS.Example"), std::optional<std::string>(),
                                             std::optional<std::string>("")}) {
        answer_ = again;
        model.OnAdd();
    }
    EXPECT_EQ(Out().GetServerStopList(), (Strings{"ads.example", "tracker.example"}))
        << "a name in the list in any case, a cancel and an empty name change nothing";
    EXPECT_EQ(host_.modified.size(), 1u);
}

// Names the filter can never match are refused with a message that says
// why, instead of being listed and never blocking.
TEST_F(OutgoingTest, AddRefusesNamesTheFilterCannotMatchWithAMessage) {
    // Each refused name leaves one message box with the fixed caption and the reason, and nothing
    // is stored: not the list and not a change notice.
    CAdvFltrOutModel model = Make();
    model.Load();
    const std::string longName(300, 'a');
    for (const std::string& name : {std::string("ads*.example"), std::string("blocked example"), std::string("http://"),
                                   std::string("*."), longName, std::string("b\xFC" "cher.example")}) {
        kvtest::MessageBoxRecorder boxes;
        answer_ = name;
        model.OnAdd();
        ASSERT_EQ(boxes.boxes().size(), 1u) << name;
        EXPECT_EQ(boxes.boxes()[0].caption, "Kavelin Professional Edition");
        EXPECT_NE(boxes.boxes()[0].text.find("is not a server name the filter can match"), std::string::npos);
    }
    EXPECT_TRUE(Out().GetServerStopList().empty());
    EXPECT_TRUE(host_.modified.empty());

    kvtest::MessageBoxRecorder boxes;
    // These forms are accepted without a message: a full URL with a path, a leading "*." wildcard
    // and a name with non-ASCII text, giving three stored entries.
    for (const char* usable : {"http://www.Tracker.example/path", "*.ads.example", "B\xC3\xBC" "cher.example"}) {
        answer_ = usable;
        model.OnAdd();
    }
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(Out().GetServerStopList().size(), 3u);
}

// The load sorts the list to a.example, b.example, so index 0 removes a.example. The caches are
// cleared on every call: -1 and the out-of-range 5 change nothing else, giving 3 clears in all and
// one change notice.
TEST_F(OutgoingTest, RemoveDropsTheSelectedLineAndAlwaysClearsTheCaches) {
    Out().SetServerStopList({"b.example", "a.example"});
    CAdvFltrOutModel model = Make();
    model.Load();
    model.OnRemove(-1);
    EXPECT_EQ(cacheClears_, 1) << "no line selected still clears the caches";
    EXPECT_TRUE(host_.modified.empty());
    model.OnRemove(5);
    EXPECT_EQ(model.GetLines().size(), 2u);

    model.OnRemove(0);
    EXPECT_EQ(model.GetLines(), Strings{"b.example"});
    EXPECT_EQ(Out().GetServerStopList(), Strings{"b.example"});
    EXPECT_EQ(cacheClears_, 3);
    EXPECT_EQ(host_.modified.size(), 1u);
}

// Select All checks the five switches and leaves the enable flag at 0, then swaps the buttons the
// same way as the incoming page.
TEST_F(OutgoingTest, SelectAllChecksTheFiveSwitchesAndNotTheEnableBox) {
    CAdvFltrOutModel model = Make();
    model.Load();
    model.OnSelectAll();
    EXPECT_EQ(Out().IsEnable(), 0);
    for (int value : {Out().IsOsShield(), Out().IsDiabledCookies(), Out().IsEnableServerList(), Out().IsBlockReferrer(),
                      Out().IsDisabledFileCache()}) {
        EXPECT_EQ(value, 1);
    }
    EXPECT_TRUE(model.GetControl(IDC_OUT_DESELECT_ALL).shown);
    EXPECT_FALSE(model.GetControl(IDC_OUT_SELECT_ALL).shown);
    model.OnDeselectAll();
    for (int value : {Out().IsOsShield(), Out().IsDiabledCookies(), Out().IsEnableServerList(), Out().IsBlockReferrer(),
                      Out().IsDisabledFileCache()}) {
        EXPECT_EQ(value, 0);
    }
    EXPECT_TRUE(model.GetControl(IDC_OUT_SELECT_ALL).shown);
}

TEST_F(OutgoingTest, DefaultCacheClearingRunsTheBrowserCleaners) {
    // Only the prompt is given, and it is empty, so the model's default cache clearing runs. The
    // test checks only that Remove and Add return and that no name is stored without a prompt.
    CAdvFltrOutModel model(host_, {});
    model.Load();
    model.OnRemove(-1);
    model.OnAdd();
    EXPECT_TRUE(Out().GetServerStopList().empty()) << "no dialog, no name";
}

// ---- ad-server lists ----

class AdServerTest : public FiltrationModelTest {
protected:
    // engine_ stands for the lists the engine is running with; the settings' banner lists start as
    // a copy of them and are the working copy the model edits.
    AdServerTest() {
        engine_.SetAllowedServerList({"b.ads", "a.ads", "c.ads"});
        engine_.SetBlockedServerList({"z.ads"});
        engine_.SetCustomServerList({"mine.ads"});
        Banners() = engine_;
    }
    // The model reads its boxes from engine_ and writes changes to the settings' working lists;
    // the prompt records its pre-filled text and returns answer_.
    CAdServerModel Make() {
        return CAdServerModel(host_, engine_, [this](const std::string& sample) {
            samples_.push_back(sample);
            return answer_;
        });
    }

    CFiltrationBanners engine_;
    std::optional<std::string> answer_;
    Strings samples_;
};

// Each refused name gives one message that contains the name as typed; the custom box, the stored
// list and the modified record stay unchanged.
TEST_F(AdServerTest, AddServerRefusesNamesTheFilterCannotMatchWithAMessage) {
    CAdServerModel model = Make();
    for (const char* name : {"*ads*", "two names.example", "https:///x"}) {
        kvtest::MessageBoxRecorder boxes;
        answer_ = name;
        model.OnAddServer();
        ASSERT_EQ(boxes.boxes().size(), 1u) << name;
        EXPECT_NE(boxes.boxes()[0].text.find(name), std::string::npos) << "the message names what was typed";
    }
    EXPECT_EQ(model.Custom(), Strings{"mine.ads"});
    EXPECT_EQ(Banners().GetCustomServerList(), Strings{"mine.ads"});
    EXPECT_TRUE(host_.modified.empty());
}

// The working allowed list is overwritten first, yet the boxes show engine_'s lists sorted, so
// unapplied edits never reach the display.
TEST_F(AdServerTest, BoxesShowTheEngineListsSortedEvenAfterUnappliedChanges) {
    Banners().SetAllowedServerList({"working.only"});
    CAdServerModel model = Make();
    EXPECT_EQ(model.Allowed(), (Strings{"a.ads", "b.ads", "c.ads"}));
    EXPECT_EQ(model.Blocked(), Strings{"z.ads"});
    EXPECT_EQ(model.Custom(), Strings{"mine.ads"});
}

TEST_F(AdServerTest, MovesBetweenTheListsWithoutDuplicates) {
    // The working blocked list holds B.ADS, which engine_ lacks, so the boxes and the stored list
    // differ from the start.
    Banners().SetBlockedServerList({"z.ads", "B.ADS"});
    CAdServerModel model = Make();
    EXPECT_FALSE(model.OnAdd(-1));
    EXPECT_TRUE(host_.modified.empty());

    // b.ads leaves the allowed box and list, but because the blocked list already holds B.ADS
    // under a case-insensitive match, it is neither appended there nor shown in the blocked box.
    ASSERT_TRUE(model.OnAdd(1));  // b.ads, which the blocked list holds already
    EXPECT_EQ(model.Allowed(), (Strings{"a.ads", "c.ads"}));
    EXPECT_EQ(Banners().GetAllowedServerList(), (Strings{"a.ads", "c.ads"}));
    EXPECT_EQ(Banners().GetBlockedServerList(), (Strings{"z.ads", "B.ADS"}));
    EXPECT_EQ(model.Blocked(), Strings{"z.ads"}) << "no duplicate on the other side";

    // a.ads goes into the blocked box in sorted order and is appended at the end of the stored
    // list. OnRemove(1) then moves z.ads, the second line of the sorted box, back to allowed; the
    // failed OnAdd(-1) sent no notice, so three moves give three.
    ASSERT_TRUE(model.OnAdd(0));
    EXPECT_EQ(model.Blocked(), (Strings{"a.ads", "z.ads"}));
    EXPECT_EQ(Banners().GetBlockedServerList(), (Strings{"z.ads", "B.ADS", "a.ads"}));

    ASSERT_TRUE(model.OnRemove(1));
    EXPECT_EQ(model.Allowed(), (Strings{"c.ads", "z.ads"}));
    EXPECT_EQ(Banners().GetBlockedServerList(), (Strings{"B.ADS", "a.ads"}));
    EXPECT_EQ(host_.modified.size(), 3u);
}

// Add All merges every allowed line into the sorted blocked box and empties the allowed list;
// Remove All moves all four back.
TEST_F(AdServerTest, AddAllAndRemoveAllMoveEveryLine) {
    CAdServerModel model = Make();
    model.OnAddAll();
    EXPECT_TRUE(model.Allowed().empty());
    EXPECT_EQ(model.Blocked(), (Strings{"a.ads", "b.ads", "c.ads", "z.ads"}));
    EXPECT_TRUE(Banners().GetAllowedServerList().empty());
    model.OnRemoveAll();
    EXPECT_TRUE(model.Blocked().empty());
    EXPECT_EQ(model.Allowed(), (Strings{"a.ads", "b.ads", "c.ads", "z.ads"}));
    EXPECT_TRUE(Banners().GetBlockedServerList().empty());
    EXPECT_EQ(Banners().GetAllowedServerList().size(), 4u);
}

// The prompt opens with the sample name each time; a cancel, the sample returned unchanged or an
// empty answer add nothing and send no notice.
TEST_F(AdServerTest, AddServerShowsTheNameAsTypedAndStoresItInLowerCase) {
    CAdServerModel model = Make();
    for (std::optional<std::string> nothing : {std::optional<std::string>(),
                                               std::optional<std::string>(servernames::kSampleServer),
                                               std::optional<std::string>("")}) {
        answer_ = nothing;
        model.OnAddServer();
    }
    EXPECT_EQ(samples_.size(), 3u);
    EXPECT_EQ(samples_[0], servernames::kSampleServer);
    EXPECT_EQ(model.Custom(), Strings{"mine.ads"}) << "cancel, the sample unchanged or an empty name add nothing";
    EXPECT_TRUE(host_.modified.empty());

    // The box keeps the text as typed, while the stored list gets it lower-cased and appended;
    // BIG.ads then matches the stored big.ads regardless of case and is refused.
    answer_ = "Big.ADS";
    model.OnAddServer();
    EXPECT_EQ(model.Custom(), (Strings{"Big.ADS", "mine.ads"}));
    EXPECT_EQ(Banners().GetCustomServerList(), (Strings{"mine.ads", "big.ads"}));
    answer_ = "BIG.ads";
    model.OnAddServer();
    EXPECT_EQ(Banners().GetCustomServerList(), (Strings{"mine.ads", "big.ads"}));
    EXPECT_EQ(model.Custom().size(), 2u);

    // Index 0 of the box is Big.ADS, and removing it also drops big.ads from the stored list; -1
    // removes nothing.
    model.OnRemoveServer(0);
    EXPECT_EQ(model.Custom(), Strings{"mine.ads"});
    EXPECT_EQ(Banners().GetCustomServerList(), Strings{"mine.ads"});
    model.OnRemoveServer(-1);
    EXPECT_EQ(model.Custom().size(), 1u);
}

// Background is static and depends only on its flag; the test fixes all six channel values of both
// gradients.
TEST_F(AdServerTest, BackgroundFollowsTheMixedChainSetting) {
    const CAdServerModel::Gradient mixed = CAdServerModel::Background(true);
    const CAdServerModel::Gradient plain = CAdServerModel::Background(false);
    EXPECT_EQ((std::vector<int>{mixed.top.red, mixed.top.green, mixed.top.blue, mixed.bottom.red, mixed.bottom.green,
                                mixed.bottom.blue}),
              (std::vector<int>{0xFF, 0xFF, 0xFF, 0xD6, 0xE6, 0xFF}));
    EXPECT_EQ((std::vector<int>{plain.top.red, plain.top.green, plain.top.blue, plain.bottom.red, plain.bottom.green,
                                plain.bottom.blue}),
              (std::vector<int>{0xCA, 0xFF, 0xFF, 0x68, 0xC8, 0xE6}));
}

}  // namespace

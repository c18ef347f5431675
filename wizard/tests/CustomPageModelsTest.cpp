/*
 * Checks the page models without any windows: loading and storing CSettings, enabling rules,
 * number parsing, list refusals and order, cleanup pacing, and the growing picture's geometry.
 * Each test runs under a RootedTest root. MessageBoxRecorder captures the boxes a model shows,
 * plus the answer it returns where one is given, and StatusLog stands in for the progress window.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/Root.h"
#include "settings/CSettings.h"
#include "support/MessageBoxRecorder.h"
#include "support/ScopedLocale.h"
#include "support/TempRoot.h"
#include "wizard/CWizAdvProxyModel.h"
#include "wizard/CWizFiltrationModel.h"
#include "wizard/CWizHowModel.h"
#include "wizard/CWizIECleanupModel.h"
#include "wizard/CWizProtectionModel.h"
#include "wizard/CWizProxyModel.h"
#include "wizard/CWizStopListModel.h"
#include "wizard/CWizSysCleanupModel.h"
#include "wizard/DialogIds.h"
#include "wizard/WizTexts.h"

namespace wizard {
namespace {

using Lines = std::vector<std::string>;

class CustomPageModelsTest : public kvtest::RootedTest {};

// The progress window as a list of what it was told.
class StatusLog : public ICleaningStatus {
public:
    // Text and pauses go into one list so that their interleaving is compared exactly.
    void SetStatus(const std::string& text) override { events.push_back(text); }
    void Pause(unsigned ms) override { events.push_back("pause " + std::to_string(ms)); }
    std::vector<std::string> events;
};

// The stored chain flag is not loaded, so the box starts clear and the first Store writes 0 over
// the stored 1; the port is loaded and stored.
TEST_F(CustomPageModelsTest, ProxyPageStartsUncheckedAndStoresChainFlagAndPortOnEveryLeave) {
    CSettings s;
    s.getPrivacySettings()->mEnableProxyChain = 1;
    s.getPrivacySettings()->mListenerPort = 9000;
    CWizProxyModel page;
    page.Load(s);
    EXPECT_FALSE(page.ChainBox());
    EXPECT_EQ(page.Port(), 9000u);
    EXPECT_TRUE(page.Store(s, "9100"));
    EXPECT_EQ(s.getPrivacySettings()->mEnableProxyChain, 0u) << "an unchecked box stores 0 over the stored 1";
    EXPECT_EQ(s.getPrivacySettings()->mListenerPort, 9100u);

    kvtest::MessageBoxRecorder boxes;
    page.SetChainBox(true);
    // With the box checked, a bad port text is refused with one message, yet the flag 1 is still
    // written.
    EXPECT_FALSE(page.Store(s, " 12x")) << "the page stays for the text to be put right";
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Please enter an integer.");
    EXPECT_EQ(s.getPrivacySettings()->mListenerPort, 9100u) << "invalid text keeps the last number";
    EXPECT_EQ(s.getPrivacySettings()->mEnableProxyChain, 1u);
}

TEST_F(CustomPageModelsTest, NumberFieldsRefuseNumbersOutsideTheirRangeAndKeepTheLastOne) {
    CSettings s;
    s.getPrivacySettings()->mListenerPort = 9000;
    s.getPrivacySettings()->mChainLength = 3;
    s.getPrivacySettings()->mChainTimer = 2500;
    CWizProxyModel page;
    page.Load(s);
    // Values below 1 or above 65535 give the range message, not the plain integer one.
    const char* const ports[] = {"-1", "0", "65536", "70000"};
    for (const char* port : ports) {
        kvtest::MessageBoxRecorder ok;
        EXPECT_FALSE(page.Store(s, port)) << port;
        EXPECT_EQ(s.getPrivacySettings()->mListenerPort, 9000u) << port;
        ASSERT_EQ(ok.boxes().size(), 1u) << port;
        EXPECT_EQ(ok.boxes()[0].text, "Please enter an integer between 1 and 65535.") << port;
    }
    // Both ends of the range are accepted and stored.
    for (const char* port : {"1", "65535"}) {
        EXPECT_TRUE(page.Store(s, port)) << port;
        EXPECT_EQ(s.getPrivacySettings()->mListenerPort, std::stoul(port));
    }

    // The advanced dialog is opened over s with chain flag 1.
    CWizAdvProxyModel advanced(s, 1);
    for (const char* length : {"-1", "0", "6", "1000"}) {
        kvtest::MessageBoxRecorder ok;
        // Both numbers are bad here, but only the length's message shows, so the length is read
        // and refused first.
        EXPECT_FALSE(advanced.Ok(s, length, "-2500")) << "the dialog stays open";
        EXPECT_EQ(s.getPrivacySettings()->mChainLength, 3u) << length;
        EXPECT_EQ(s.getPrivacySettings()->mChainTimer, 2500u) << length;
        ASSERT_EQ(ok.boxes().size(), 1u) << "the first refused number is told, and the reading ends";
        EXPECT_EQ(ok.boxes()[0].text, "Please enter an integer between 1 and 5.") << length;
    }
    kvtest::MessageBoxRecorder ok;
    // Length 5 passes, and timer -1 falls below its range of 0 to 2147483647.
    EXPECT_FALSE(advanced.Ok(s, "5", "-1"));
    ASSERT_EQ(ok.boxes().size(), 1u);
    EXPECT_EQ(ok.boxes()[0].text, "Please enter an integer between 0 and 2147483647.");
    EXPECT_FALSE(advanced.Ok(s, "5", "x"));
    EXPECT_EQ(s.getPrivacySettings()->mChainLength, 3u) << "nothing is stored while a number is refused";
    ASSERT_EQ(ok.boxes().size(), 2u);
    EXPECT_EQ(ok.boxes()[1].text, "Please enter an integer.");
    // Timer 0, the low end of its range, is accepted with each length bound.
    for (const char* length : {"1", "5"}) {
        ASSERT_TRUE(advanced.Ok(s, length, "0").has_value()) << length;
        EXPECT_EQ(s.getPrivacySettings()->mChainLength, std::stoul(length));
    }
}

// Port, radios and interval follow the chain box, and Advanced also needs multiple proxies. How
// starts on in a fresh model but is off after the box is unchecked again.
TEST_F(CustomPageModelsTest, ProxyPageEnablingFollowsChainBoxAndRadios) {
    CWizProxyModel page;
    EXPECT_FALSE(page.Enabled().port);
    EXPECT_FALSE(page.Enabled().advanced);
    EXPECT_TRUE(page.Enabled().how);
    page.SetChainBox(true);
    EXPECT_TRUE(page.Enabled().port && page.Enabled().radios && page.Enabled().interval);
    EXPECT_FALSE(page.Enabled().advanced) << "one proxy is chosen at start";
    page.ChooseMultipleProxies();
    EXPECT_TRUE(page.Enabled().advanced);
    page.SetChainBox(false);
    EXPECT_FALSE(page.Enabled().advanced || page.Enabled().port || page.Enabled().how);
    EXPECT_EQ(page.ChainFlag(), 0);
    page.SetChainBox(true);
    EXPECT_TRUE(page.Enabled().advanced) << "multiple proxies stay chosen";
    page.ChooseOneProxy();
    EXPECT_FALSE(page.Enabled().advanced);

    // The two update radios exclude each other, and the interval is editable only with Update
    // Every.
    page.SetUpdateAtStartup(true);
    EXPECT_FALSE(page.UpdateEvery());
    EXPECT_FALSE(page.Enabled().interval);
    page.SetUpdateEvery(true);
    EXPECT_FALSE(page.UpdateAtStartup());
    EXPECT_TRUE(page.Enabled().interval);
}

// Spaces around the number and a sign are accepted; empty text, letters, an inner space and a
// number too large are refused.
TEST_F(CustomPageModelsTest, ParsesWholeNumbersAsTheEditExchangeDoes) {
    const std::pair<const char*, bool> cases[] = {{"8082", true}, {" 42 ", true}, {"-3", true}, {"+7", true},
                                                  {"", false},    {"abc", false}, {"4 2", false},
                                                  {"99999999999", false}};
    for (const auto& [text, valid] : cases) {
        long value = 0;
        EXPECT_EQ(CWizProxyModel::ParseInteger(text, value), valid) << text;
    }
}

// The dialog takes the page's flag 1, not the stored 0. Toggling it off disables the edits, and Ok
// returns flag 0, which the page takes, so the page's box clears too.
TEST_F(CustomPageModelsTest, AdvancedDialogOpensWithPageFlagAndSavesEverythingOnOk) {
    CSettings s;
    s.getPrivacySettings()->mEnableProxyChain = 0;
    s.getPrivacySettings()->mChainLength = 3;
    s.getGeneralSettings()->setStartingPort(8123);
    CWizProxyModel page;
    page.SetChainBox(true);
    page.ChooseMultipleProxies();

    CWizAdvProxyModel advanced(s, page.ChainFlag());
    EXPECT_TRUE(advanced.ChainChecked()) << "the page's flag, not the stored one";
    EXPECT_EQ(advanced.ChainLength(), 3u);
    advanced.ToggleChain();
    EXPECT_FALSE(advanced.EditsEnabled());
    page.TakeChainFlag(advanced.Ok(s, "4", "2500").value());
    EXPECT_FALSE(page.ChainBox());
    EXPECT_FALSE(page.Enabled().advanced);

    CSettings stored;
    // Reading back from the store shows Ok wrote the whole object, including the starting port set
    // only in memory.
    stored.QueryRegistry();
    EXPECT_EQ(stored.getPrivacySettings()->mChainLength, 4u);
    EXPECT_EQ(stored.getPrivacySettings()->mChainTimer, 2500u);
    EXPECT_EQ(stored.getPrivacySettings()->mEnableProxyChain, 0u);
    EXPECT_EQ(stored.getGeneralSettings()->getStartingPort(), 8123u) << "the whole object is written";
}

// Every stored box of every page reaches its own field alone and comes back.
TEST_F(CustomPageModelsTest, EachStoredBoxRoundTripsThroughItsOwnField) {
    // Each page's table, store and load as callables, so that one loop covers all four pages.
    struct Page {
        const char* name;
        std::function<CWizBoxTable&()> boxes;
        std::function<void(CSettings&)> store;
        std::function<void(const CSettings&)> load;
    };
    CWizSysCleanupModel sys;
    CWizIECleanupModel ie;
    CWizFiltrationModel filtration;
    CWizProtectionModel protection;
    const Page pages[] = {
        {"150", [&]() -> CWizBoxTable& { return sys.Boxes(); }, [&](CSettings& s) { sys.Store(s); },
         [&](const CSettings& s) { sys.Load(s); }},
        {"151", [&]() -> CWizBoxTable& { return ie.Boxes(); }, [&](CSettings& s) { ie.Store(s); },
         [&](const CSettings& s) { ie.Load(s); }},
        {"152", [&]() -> CWizBoxTable& { return filtration.Boxes(); }, [&](CSettings& s) { filtration.Store(s); },
         [&](const CSettings& s) { filtration.Load(s); }},
        {"153", [&]() -> CWizBoxTable& { return protection.Boxes(); }, [&](CSettings& s) { protection.Store(s); },
         [&](const CSettings& s) { protection.Load(s); }},
    };
    for (const Page& page : pages) {
        for (const SBoxRow& only : page.boxes().Rows()) {
            // Rows with no stored field are skipped, and rows with no load are not compared below.
            if (!only.store) continue;
            CSettings s;
            // Cleared so that no earlier cleanup flag can read back as checked.
            s.getCleanupSettings()->Clear();
            for (const SBoxRow& row : page.boxes().Rows()) page.boxes().SetChecked(row.box, row.box == only.box);
            page.store(s);
            // Inverting every box before Load makes Load set each one, so a row Load leaves alone
            // would show the wrong value.
            for (const SBoxRow& row : page.boxes().Rows()) page.boxes().SetChecked(row.box, !(row.box == only.box));
            page.load(s);
            for (const SBoxRow& row : page.boxes().Rows()) {
                if (!row.load) continue;
                EXPECT_EQ(page.boxes().IsChecked(row.box), row.box == only.box) << page.name << " " << row.box;
            }
        }
    }
}

// Maximum protection sets these fields first, so the zeros can only come from the page's Store.
TEST_F(CustomPageModelsTest, FiltrationPageWithEveryBoxClearedStoresZeros) {
    CSettings s;
    s.SetToMaximumProtection();
    CWizFiltrationModel page;
    // A new filtration model starts with Hide Title checked.
    EXPECT_TRUE(page.Boxes().IsChecked(filtration::kHideTitle));
    for (const SBoxRow& row : page.Boxes().Rows()) page.Boxes().SetChecked(row.box, false);
    page.Store(s);
    const CFiltrationSettings& f = *s.getFiltrationSettings();
    EXPECT_EQ(f.mAdvancedFiltration.mDisableTimerScripts + f.mAdvancedFiltration.mDisableWndCloseupEvents +
                  f.mAdvancedFiltration.mRemoveStatusModifier + f.mAdvancedFiltration.mRemoveContextMenu,
              0u);
    EXPECT_FALSE(f.mInFiltration.getBlockPopUps() || f.mInFiltration.getBlockBannerFlash() ||
                 f.mInFiltration.getBlockImages() || f.mInFiltration.getBlockScripts());
}

// The cookie boxes change only the outgoing cookie flag; the cleanup cookie and run choices set
// beforehand stay set.
TEST_F(CustomPageModelsTest, CookieBoxesTouchNoCleanupChoice) {
    CSettings s;
    s.getCleanupSettings()->mCleanupInternet.setCookies(1);
    s.getCleanupSettings()->mCleanupSys.setRun(1);
    CWizProtectionModel page;
    page.Boxes().SetChecked(protection::kAllCookies, false);
    page.Boxes().SetChecked(protection::kUnsafeCookies, false);
    page.Store(s);
    EXPECT_EQ(s.getFiltrationSettings()->mOutFiltration.IsDiabledCookies(), 0);
    EXPECT_TRUE(s.getCleanupSettings()->mCleanupInternet.getCookies());
    EXPECT_TRUE(s.getCleanupSettings()->mCleanupSys.getRun());
    page.Boxes().SetChecked(protection::kAllCookies, true);
    page.Store(s);
    EXPECT_EQ(s.getFiltrationSettings()->mOutFiltration.IsDiabledCookies(), 1);
}

// Loading sorts the list. Adding trims, compares without case, and refuses blank text and any name
// that begins an existing line. Editing keeps the order and makes the same check, and unchecking
// the box disables the whole list.
TEST_F(CustomPageModelsTest, StopListAddsTrimmedNewServersInSortedOrderOnly) {
    CSettings s;
    s.getFiltrationSettings()->mOutFiltration.SetServerStopList({"zeta.example", "alpha.example"});
    CWizStopListModel page;
    page.Load(s);
    EXPECT_EQ(page.Servers().Lines(), (Lines{"alpha.example", "zeta.example"}));
    EXPECT_FALSE(page.Servers().State().edit) << "a stored list leaves Edit and Remove disabled";
    EXPECT_TRUE(page.Servers().State().add);

    EXPECT_TRUE(page.AddServer("  mid.example  "));
    EXPECT_TRUE(page.Servers().State().edit && page.Servers().State().remove);
    // A repeat that differs only in case is refused.
    EXPECT_FALSE(page.AddServer("MID.example"));
    EXPECT_FALSE(page.AddServer("alpha")) << "a beginning of a line is there already";
    EXPECT_FALSE(page.AddServer("   "));
    EXPECT_EQ(page.Servers().Lines(), (Lines{"alpha.example", "mid.example", "zeta.example"}));

    EXPECT_TRUE(page.EditServer(2, "omega.example"));
    // "omega" begins the new last line, so the edit is refused.
    EXPECT_FALSE(page.EditServer(0, "omega"));
    EXPECT_EQ(page.Servers().Lines(), (Lines{"alpha.example", "mid.example", "omega.example"}));

    page.SetStopListBox(false);
    EXPECT_FALSE(page.Servers().State().list || page.Servers().State().add || page.Servers().State().edit);
    page.SetStopListBox(true);
    // Rechecking restores Edit, which the successful add had turned on.
    EXPECT_TRUE(page.Servers().State().edit);
}

// Each bad name is refused on add and again on edit, each time with a box under the wizard
// caption, and the list keeps only the one good line.
TEST_F(CustomPageModelsTest, StopListRefusesNamesTheFilterCannotMatchWithAMessage) {
    CWizStopListModel page;
    ASSERT_TRUE(page.AddServer("good.example"));
    for (const char* name : {"*.ads.*", "bad name.example", "ftp://"}) {
        kvtest::MessageBoxRecorder ok;
        EXPECT_FALSE(page.AddServer(name)) << name;
        EXPECT_FALSE(page.EditServer(0, name)) << name;
        ASSERT_EQ(ok.boxes().size(), 2u) << name;
        EXPECT_EQ(ok.boxes()[0].caption, "Kavelin Settings Wizard");
    }
    EXPECT_EQ(page.Servers().Lines(), Lines{"good.example"});
}

// The wizard runs under the user's locale; a Turkish one has no capital
// of 'i' in 'I', yet "INFO.EXAMPLE" is the line "info.example" already.
TEST_F(CustomPageModelsTest, StopListComparesWithoutCaseTheSameUnderEveryLocale) {
    for (const char* name : kvtest::kUserLocales) {
        SCOPED_TRACE(name);
        const kvtest::ScopedLocale locale(name);
        if (!locale.Available()) GTEST_SKIP() << name << " is not generated on this system";
        CWizStopListModel page;
        EXPECT_TRUE(page.AddServer("info.example"));
        // Sorting ignores case, so "Images.example" falls between "hub" and "info".
        EXPECT_TRUE(page.AddServer("Images.example"));
        EXPECT_TRUE(page.AddServer("hub.example"));
        EXPECT_TRUE(page.AddServer("jam.example"));
        EXPECT_FALSE(page.AddServer("INFO.EXAMPLE"));
        // "IMAGES" begins "Images.example" when case is ignored, so it is refused.
        EXPECT_FALSE(page.AddServer("IMAGES"));
        EXPECT_EQ(page.Servers().Lines(),
                  (Lines{"hub.example", "Images.example", "info.example", "jam.example"}));
    }
}

// Answering No keeps the line but disables Edit and Remove; two Yes answers at index 0 then remove
// both lines.
TEST_F(CustomPageModelsTest, StopListRemoveAsksAndDisablesEditWhateverTheAnswer) {
    CWizStopListModel page;
    page.AddServer("a.example");
    page.AddServer("b.example");
    {
        kvtest::MessageBoxRecorder no(platform::IDNO);
        page.RemoveServer(1);
        ASSERT_EQ(no.boxes().size(), 1u);
        EXPECT_EQ(no.boxes()[0].text, "Are You Sure You Want To Remove This Title b.example");
        EXPECT_EQ(no.boxes()[0].caption, "Kavelin Settings Wizard");
    }
    EXPECT_EQ(page.Servers().Lines().size(), 2u);
    EXPECT_FALSE(page.Servers().State().edit || page.Servers().State().remove);
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    page.RemoveServer(0);
    page.RemoveServer(0);
    CSettings s;
    // This page never loaded, so it carries an empty custom list, and Store writes that over the
    // two lines set here.
    s.getFiltrationSettings()->mInFiltration.mBanners.SetCustomServerList({"b: 2", "a: 1"});
    page.Store(s);
    EXPECT_TRUE(s.getFiltrationSettings()->mOutFiltration.GetServerStopList().empty());
    EXPECT_EQ(s.getFiltrationSettings()->mInFiltration.mBanners.GetCustomServerList(), (Lines{}))
        << "the page carries the custom list it loaded";
}

// A missing path gets its own box, a path with spaces around it is trimmed, and a repeat is
// refused without adding a line.
TEST_F(CustomPageModelsTest, CustomDirectoriesRefuseMissingAndRepeatedPaths) {
    const auto folder = root() / "profile" / "junk";
    std::filesystem::create_directories(folder);
    CWizSysCleanupModel page;
    page.SetCustomBox(true);
    kvtest::MessageBoxRecorder boxes;
    EXPECT_FALSE(page.AddDirectory((root() / "profile" / "nothing").string()));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Invalid Directory");
    EXPECT_EQ(boxes.boxes()[0].caption, "Bad Command or Name not Found");
    EXPECT_TRUE(page.AddDirectory(" " + folder.string() + " "));
    EXPECT_FALSE(page.AddDirectory(folder.string()));
    EXPECT_EQ(page.Directories().Lines(), (Lines{folder.string()}));
    // Clearing the selection turns the list and Add off, and selecting turns Edit and Remove on.
    page.SelectionChanged(false);
    EXPECT_FALSE(page.Directories().State().list || page.Directories().State().add);
    page.SelectionChanged(true);
    EXPECT_TRUE(page.Directories().State().edit && page.Directories().State().remove);
}

// The root in several spellings, two of its folders and its parent are each refused on add and on
// edit with the kept-files message. Run Now then deletes the accepted folder and leaves the kept
// files in place.
TEST_F(CustomPageModelsTest, CustomDirectoriesRefuseTheRootAndItsKeptFolders) {
    const auto kept = root() / "profile" / "kept";
    kvtest::WriteFile(kept / "a.txt", "x");
    kvtest::WriteFile(root() / "registry" / "HKCU.reg", "hive");
    kvtest::WriteFile(root() / "program" / "dbase" / "proxypool.db", "pool");
    CWizSysCleanupModel page;
    page.SetCustomBox(true);
    ASSERT_TRUE(page.AddDirectory(kept.string()));
    // "profile/.." names the root itself, so another spelling of the path does not get past the
    // check.
    for (const std::string& refused : {root().string(), root().string() + "/", (root() / "profile" / "..").string(),
                                       (root() / "registry").string(), (root() / "program").string() + "/",
                                       root().parent_path().string()}) {
        kvtest::MessageBoxRecorder ok;
        EXPECT_FALSE(page.AddDirectory(refused)) << refused;
        EXPECT_FALSE(page.EditDirectory(0, refused)) << refused;
        ASSERT_EQ(ok.boxes().size(), 2u) << refused;
        EXPECT_EQ(ok.boxes()[0].text, text::kKeepsOwnFiles);
        EXPECT_EQ(ok.boxes()[0].caption, text::kCaption);
        EXPECT_EQ(ok.boxes()[1].text, text::kKeepsOwnFiles);
    }
    EXPECT_EQ(page.Directories().Lines(), (Lines{kept.string()}));
    CTraceSweeper sweeper;
    StatusLog log;
    page.RunNow(sweeper, log);
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_EQ(kvtest::ReadFile(root() / "registry" / "HKCU.reg"), "hive");
    EXPECT_EQ(kvtest::ReadFile(root() / "program" / "dbase" / "proxypool.db"), "pool");
}

// With nothing checked, Run Now reports nothing, and a custom directory alone is deleted without
// any text. Two checked items give an opening line, paced steps and Done.
TEST_F(CustomPageModelsTest, RunNowPacesCheckedItemsAndDeletesDirectoriesOnlyWithTheirBox) {
    const auto folder = root() / "profile" / "junk";
    kvtest::WriteFile(folder / "a.txt", "x");
    CTraceSweeper sweeper;
    {
        CWizSysCleanupModel page;
        StatusLog log;
        page.RunNow(sweeper, log);
        EXPECT_TRUE(log.events.empty()) << "nothing checked: no text and no Done";
    }
    {
        CWizSysCleanupModel page;
        page.SetCustomBox(true);
        ASSERT_TRUE(page.AddDirectory(folder.string()));
        StatusLog log;
        page.RunNow(sweeper, log);
        EXPECT_TRUE(log.events.empty());
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    CWizSysCleanupModel page;
    page.Boxes().SetChecked(syscleanup::kRecycle, true);
    page.Boxes().SetChecked(syscleanup::kTelnet, true);
    StatusLog log;
    page.RunNow(sweeper, log);
    // The opening line takes a 1000 ms pause. Then come six Recycle Bin steps with 0 to 5 dots and
    // a tab, five Telnet steps with 0 to 4 dots, each followed by 500 ms, and Done: 26 events in
    // all.
    std::vector<std::string> expected{"Please Wait While Velamor Clears Your Recycle Bin...", "pause 1000"};
    for (int dots = 0; dots < 6; ++dots) {
        expected.push_back("Clearing Recycle Bin" + std::string(dots, '.') + "\t");
        expected.push_back("pause 500");
    }
    for (int dots = 0; dots < 5; ++dots) {
        expected.push_back("Clearing Telnet History" + std::string(dots, '.'));
        expected.push_back("pause 500");
    }
    expected.insert(expected.end(), {"Done", "pause 500"});
    EXPECT_EQ(log.events, expected);
}

// Plants a file in the shell's cookie folder, runs the sweep with cookies and passwords checked,
// and looks at the file and the first two events.
TEST_F(CustomPageModelsTest, BrowserRunNowCleansTheSystemBrowsersCookies) {
    const auto cookies = platform::ShellFolder(platform::CSIDL_COOKIES);
    ASSERT_TRUE(cookies);
    kvtest::WriteFile(*cookies / "user@site.txt", "cookie");
    CWizIECleanupModel page;
    page.Boxes().SetChecked(iecleanup::kCookies, true);
    page.Boxes().SetChecked(iecleanup::kAutoPass, true);
    CTraceSweeper sweeper;
    StatusLog log;
    page.RunNow(sweeper, log);
    EXPECT_FALSE(std::filesystem::exists(*cookies / "user@site.txt"));
    ASSERT_GE(log.events.size(), 2u);
    EXPECT_EQ(log.events[0], "pause 500") << "the passwords item keeps the line's text";
    EXPECT_EQ(log.events[1], "Clearing Cookies") << "only the table's first row counts six dots";
}

TEST_F(CustomPageModelsTest, HowPictureGrowsCentredToItsFullSizeAndStopsWithTheWidth) {
    // A 10 by 9 picture on a 100 by 50 screen at the origin starts as a point at the centre, x 50.
    CWizHowModel how(10, 9, {0, 0, 100, 50});
    CWizHowModel::SRect at = how.Start();
    EXPECT_EQ(at.x, 50);
    EXPECT_EQ(at.width, 0);
    std::vector<std::pair<int, int>> sizes;
    for (int tick = 0; tick < 20 && how.Running(); ++tick) {
        // Each tick is given the last size. The width grows by 2 and the height by 4 until the
        // height stops at 9 and the width reaches 10, and one last tick repeats 10 by 9.
        at = how.Tick(at.width, at.height);
        sizes.emplace_back(at.width, at.height);
        EXPECT_EQ(at.x, (100 - at.width) / 2);
        EXPECT_EQ(at.y, (50 - at.height) / 2);
    }
    const std::vector<std::pair<int, int>> expected{{2, 4}, {4, 8}, {6, 9}, {8, 9}, {10, 9}, {10, 9}};
    EXPECT_EQ(sizes, expected) << "the height stops at its full size; the width ends the growth";
    EXPECT_FALSE(how.Running());
    // A 448 by 290 picture on a 1280 by 1024 screen gives the region (14, 14, 424, 271).
    const CWizHowModel::SRect region = CWizHowModel(448, 290, {0, 0, 1280, 1024}).Region();
    EXPECT_EQ(std::tuple(region.x, region.y, region.width, region.height), std::tuple(14, 14, 424, 271));
}

// The wizard on a second screen, right of a first one 1024 wide: the
// picture grows over the wizard, not on the first screen.
TEST_F(CustomPageModelsTest, HowPictureGrowsCentredOnTheScreenThatHoldsTheWizard) {
    // A second screen at x 1024, y 40, 1280 wide and 984 high.
    const CWizHowModel::SRect screen{1024, 40, 1280, 984};
    CWizHowModel how(10, 9, screen);
    CWizHowModel::SRect at = how.Start();
    // The start is that screen's centre: 1024 + 1280 / 2 and 40 + 984 / 2.
    EXPECT_EQ(std::tuple(at.x, at.y), std::tuple(1024 + 640, 40 + 492));
    for (int tick = 0; tick < 20 && how.Running(); ++tick) {
        at = how.Tick(at.width, at.height);
        EXPECT_EQ(at.x, screen.x + (screen.width - at.width) / 2);
        EXPECT_EQ(at.y, screen.y + (screen.height - at.height) / 2);
    }
    EXPECT_FALSE(how.Running());
}

}  // namespace
}  // namespace wizard

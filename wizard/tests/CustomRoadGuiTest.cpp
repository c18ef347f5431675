/*
 * Drives the setup wizard's custom road through its real GUI and checks what its pages keep or
 * save. Each test builds a list of steps, each pairing a condition lambda with an action lambda,
 * and hands the list to RunWizard. It then checks the returned result, the page stack, the
 * session's in-memory settings, or a fresh CSettings read back with QueryRegistry. OfTop and
 * Checked look up controls on the top page, and AnswerAddServer and StopListShows build the
 * stop-list steps. Each MessageBoxRecorder, built with IDYES, collects the message boxes shown
 * during its test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "GuiTest.h"
#include "RealInput.h"
#include "WizardGuiTest.h"
#include "WizardScript.h"
#include "platform/MessageBox.h"
#include "platform/Root.h"
#include "support/MessageBoxRecorder.h"
#include "wizard/CGifButton.h"
#include "wizard/CPageStack.h"
#include "wizard/CWizHowDlg.h"
#include "wizard/DialogIds.h"

namespace wizard {
namespace {

using kvtest::WizardScript;

// Searches only the current top page's window tree, so callers must ask for a control that page
// holds; otherwise the result is null.
wxWindow* OfTop(int id) { return WizardScript::TopPage()->FindWindow(id); }

// Precondition: the id names a wxCheckBox on the top page, or the dynamic_cast yields null.
bool Checked(int id) { return dynamic_cast<wxCheckBox*>(OfTop(id))->GetValue(); }

using CustomRoadTest = kvtest::WizardGuiTest;

TEST_F(CustomRoadTest, WalksEveryCustomPageToFinishShowingEachWholeAndSavesItsChoice) {
    // Conditions that just return true act at once, relying on the CheckPage entry before them to
    // have put the right page on top.
    Steps steps{
        CheckPage(dlg::kWelcome),
        {[] { return true; }, [] { WizardScript::Click(welcome::kNext); }},
        CheckPage(dlg::kAutoConfig),
        {[] { return true; }, [] { WizardScript::Click(autoconfig::kNext); }},
        CheckPage(dlg::kSetupType),
    };
    // Choosing Custom on the setup-type page is what makes Next lead to the proxy page in this
    // walk.
    Append(steps, WizardScript::SetBox(dlg::kSetupType, setuptype::kCustom, true));
    Append(steps, {{[] { return true; }, [] { WizardScript::Click(setuptype::kNext); }}, CheckPage(dlg::kProxy)});
    Append(steps, WizardScript::SetBox(dlg::kProxy, proxy::kChain, true));
    // The port field is used only once it is enabled, which follows from the chain box set in the
    // step before; 9090 is read back later as mListenerPort.
    Append(steps, {
        {[] { return OfTop(proxy::kPort)->IsEnabled(); },
         [] {
             dynamic_cast<wxTextCtrl*>(OfTop(proxy::kPort))->SetValue("9090");
             WizardScript::Click(proxy::kNext);
         }},
        CheckPage(dlg::kSysCleanup),
    });
    // The boxes set from here to the protection page mix true and false, so both directions of
    // saving are checked after Finish.
    Append(steps, WizardScript::SetBox(dlg::kSysCleanup, syscleanup::kFindComp, true));
    Append(steps, {{[] { return true; }, [] { WizardScript::Click(syscleanup::kNext); }}, CheckPage(dlg::kIECleanup)});
    Append(steps, WizardScript::SetBox(dlg::kIECleanup, iecleanup::kCookies, false));
    Append(steps, {{[] { return true; }, [] { WizardScript::Click(iecleanup::kNext); }}, CheckPage(dlg::kFiltration)});
    Append(steps, WizardScript::SetBox(dlg::kFiltration, filtration::kPopUps, false));
    Append(steps, WizardScript::SetBox(dlg::kFiltration, filtration::kContextMenu, true));
    Append(steps, {{[] { return true; }, [] { WizardScript::Click(filtration::kNext); }}, CheckPage(dlg::kProtection)});
    Append(steps, WizardScript::SetBox(dlg::kProtection, protection::kAllCookies, true));
    Append(steps, {
        {[] { return true; }, [] { WizardScript::Click(protection::kNext); }},
        CheckPage(dlg::kStopList),
        {[] { return true; }, [] { WizardScript::Click(stoplist::kNext); }},
        CheckPage(dlg::kFinish),
        {[] { return true; }, [] { WizardScript::Click(finish::kFinish); }},
    });
    // After Finish the page stack must be empty, showing every pushed page was popped.
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_EQ(g_pageStack.Count(), 0u);

    // A fresh CSettings loaded with QueryRegistry shows the choices reached storage, not just the
    // session.
    CSettings stored;
    stored.QueryRegistry();
    EXPECT_EQ(stored.getPrivacySettings()->mEnableProxyChain, 1u);
    EXPECT_EQ(stored.getPrivacySettings()->mListenerPort, 9090u);
    EXPECT_TRUE(stored.getCleanupSettings()->mCleanupSys.getFindComp());
    EXPECT_FALSE(stored.getCleanupSettings()->mCleanupInternet.getCookies());
    EXPECT_FALSE(stored.getFiltrationSettings()->mInFiltration.getBlockPopUps());
    EXPECT_EQ(stored.getFiltrationSettings()->mAdvancedFiltration.mRemoveContextMenu, 1u);
    EXPECT_EQ(stored.getFiltrationSettings()->mOutFiltration.IsDiabledCookies(), 1);
}

TEST_F(CustomRoadTest, BackStoresThePageAndTheNextVisitShowsItsChoice) {
    // Going Back stores the page into the session, and coming forward again must show that value;
    // the run ends with Cancel.
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    bool storedOnBack = false;
    bool shownAgain = false;
    Steps steps = ToProxyPage();
    steps.push_back({[] { return WizardScript::TopIs(dlg::kProxy); }, [] { WizardScript::Click(proxy::kNext); }});
    Append(steps, WizardScript::SetBox(dlg::kSysCleanup, syscleanup::kFindComp, true));
    Append(steps, {
        {[] { return true; }, [] { WizardScript::Click(syscleanup::kBack); }},
        {[] { return WizardScript::TopIs(dlg::kProxy); },
         [&] {
             // Reads session_ rather than storage, because this checks what Back kept in memory.
             storedOnBack = session_.mSettings.getCleanupSettings()->mCleanupSys.getFindComp();
             WizardScript::Click(proxy::kNext);
         }},
        {[] { return WizardScript::TopIs(dlg::kSysCleanup); },
         [&] {
             // The box must be checked on the second visit, as set before Back.
             shownAgain = Checked(syscleanup::kFindComp);
             WizardScript::Click(syscleanup::kCancel);
         }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_TRUE(storedOnBack);
    EXPECT_TRUE(shownAgain);
    // Exactly one message box is expected over the whole run.
    EXPECT_EQ(yes.boxes().size(), 1u);
}

TEST_F(CustomRoadTest, AdvancedOkSavesAtOnceAndRunNowCleansBrowserCookies) {
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    // Every later path is built from the cookies folder, so the test stops here if the folder is
    // not found.
    const auto cookies = platform::ShellFolder(platform::CSIDL_COOKIES);
    ASSERT_TRUE(cookies);
    // A planted file lets the test observe that Run Now deletes browser cookies.
    kvtest::WriteFile(*cookies / "user@site.txt", "cookie");
    bool chainKept = false;
    Steps steps = ToProxyPage();
    Append(steps, WizardScript::SetBox(dlg::kProxy, proxy::kChain, true));
    // Multiple proxies must be selected before Advanced becomes enabled.
    Append(steps, {
        {[] { return true; }, [] { WizardScript::Click(proxy::kMultipleProxies); }},
        // Advanced follows the radio.
        {[] { return OfTop(proxy::kAdvanced)->IsEnabled(); }, [] { WizardScript::Click(proxy::kAdvanced); }},
        {[] { return WizardScript::ShownDialog(dlg::kAdvProxy) != nullptr; },
         [] {
             wxTopLevelWindow* advanced = WizardScript::ShownDialog(dlg::kAdvProxy);
             dynamic_cast<wxTextCtrl*>(advanced->FindWindow(advproxy::kChainLength))->SetValue("5");
             WizardScript::ClickIn(*advanced, advproxy::kOk);
         }},
        {[] { return wxWindow::FindWindowById(dlg::kAdvProxy) == nullptr && WizardScript::TopIs(dlg::kProxy); },
         [&] {
             chainKept = Checked(proxy::kChain);
             WizardScript::Click(proxy::kNext);
         }},
        {[] { return WizardScript::TopIs(dlg::kSysCleanup); }, [] { WizardScript::Click(syscleanup::kNext); }},
    });
    Append(steps, WizardScript::SetBox(dlg::kIECleanup, iecleanup::kCookies, true));
    Append(steps, {
        {[] { return true; }, [] { WizardScript::Click(iecleanup::kRunNow); }},
        {[&] {
             return !std::filesystem::exists(*cookies / "user@site.txt") &&
                    wxWindow::FindWindowById(dlg::kCleaning) == nullptr;
         },
         [] { WizardScript::Click(iecleanup::kCancel); }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_TRUE(chainKept);
    EXPECT_FALSE(std::filesystem::exists(*cookies / "user@site.txt"));
    CSettings stored;
    stored.QueryRegistry();
    // The run never reaches Finish, so a stored chain length of 5 can only come from the advanced
    // dialog's OK.
    EXPECT_EQ(stored.getPrivacySettings()->mChainLength, 5u) << "saved by OK, before any Finish";
    EXPECT_EQ(stored.getPrivacySettings()->mEnableProxyChain, 1u);
}

TEST_F(CustomRoadTest, RefusedNumbersKeepTheirPageOrDialogOpenUntilPutRight) {
    // A port of 99999 and a chain length of "x" are each refused with a message box, and the page
    // or dialog stays open until valid values are typed.
    kvtest::MessageBoxRecorder answers(platform::IDYES);
    const auto typeInto = [](wxWindow& window, int id, const char* text) {
        dynamic_cast<wxTextCtrl*>(window.FindWindow(id))->SetValue(text);
    };
    std::size_t boxesAfterPort = 0;
    std::size_t boxesAfterLength = 0;
    Steps steps = ToProxyPage();
    Append(steps, WizardScript::SetBox(dlg::kProxy, proxy::kChain, true));
    Append(steps, {
        {[] { return OfTop(proxy::kPort)->IsEnabled(); },
         [&] {
             typeInto(*WizardScript::TopPage(), proxy::kPort, "99999");
             WizardScript::Click(proxy::kNext);
         }},
        {[&] { return !answers.boxes().empty(); }, [&] { boxesAfterPort = answers.boxes().size(); }},
        CheckPage(dlg::kProxy),
        {[] { return true; }, [] { WizardScript::Click(proxy::kMultipleProxies); }},
        {[] { return OfTop(proxy::kAdvanced)->IsEnabled(); }, [] { WizardScript::Click(proxy::kAdvanced); }},
        {[] { return WizardScript::ShownDialog(dlg::kAdvProxy) != nullptr; },
         [&] {
             wxTopLevelWindow* advanced = WizardScript::ShownDialog(dlg::kAdvProxy);
             typeInto(*advanced, advproxy::kChainLength, "x");
             WizardScript::ClickIn(*advanced, advproxy::kOk);
         }},
        {[&] { return answers.boxes().size() > boxesAfterPort; },
         [&] {
             boxesAfterLength = answers.boxes().size();
             wxTopLevelWindow* advanced = WizardScript::ShownDialog(dlg::kAdvProxy);
             // In gtest, an ASSERT inside this lambda only returns from the lambda, so the rest of
             // the action is skipped but the run goes on.
             ASSERT_NE(advanced, nullptr) << "the dialog stays on the screen";
             typeInto(*advanced, advproxy::kChainLength, "5");
             WizardScript::ClickIn(*advanced, advproxy::kOk);
         }},
        {[] { return wxWindow::FindWindowById(dlg::kAdvProxy) == nullptr && WizardScript::TopIs(dlg::kProxy); },
         [&] {
             typeInto(*WizardScript::TopPage(), proxy::kPort, "9091");
             WizardScript::Click(proxy::kNext);
         }},
        CheckPage(dlg::kSysCleanup),
        {[] { return true; }, [] { WizardScript::Click(syscleanup::kCancel); }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    // ASSERT rather than EXPECT, so boxes()[0] is read only once the count is known.
    ASSERT_EQ(boxesAfterPort, 1u);
    EXPECT_EQ(answers.boxes()[0].text, "Please enter an integer between 1 and 65535.");
    ASSERT_EQ(boxesAfterLength, 2u);
    EXPECT_EQ(answers.boxes()[1].text, "Please enter an integer.");
    // The port is read from the session because the run ends with Cancel, while the chain length
    // is read from storage, written there by the dialog's OK.
    EXPECT_EQ(session_.mSettings.getPrivacySettings()->mListenerPort, 9091u);
    CSettings stored;
    stored.QueryRegistry();
    EXPECT_EQ(stored.getPrivacySettings()->mChainLength, 5u);
}

// The add dialog shown over the stop-list page, with `text` typed and OK
// clicked; Edit opens it holding the selected line.
WizardScript::Step AnswerAddServer(const std::string& text, std::string* shown = nullptr) {
    // The step waits until the add dialog is shown, then records the text already in it before
    // typing. Edit pre-fills that text with the selected line. `text` is captured by value so the
    // step outlives this call, and `shown`, if given, must outlive the run.
    return {[] { return WizardScript::ShownDialog(dlg::kAddServer) != nullptr; },
            [text, shown] {
                wxTopLevelWindow* add = WizardScript::ShownDialog(dlg::kAddServer);
                auto* edit = dynamic_cast<wxTextCtrl*>(add->FindWindow(addentry::kText));
                if (shown) *shown = edit->GetValue().ToStdString();
                edit->SetValue(text);
                WizardScript::ClickIn(*add, addentry::kOk);
            }};
}

// The stop-list page on top, showing `line`, which is then selected.
bool StopListShows(const std::string& line) {
    // Returns false while the stop-list page is not on top or lacks the line. Selecting the line
    // as part of the check makes the next Edit or Remove act on it.
    if (!WizardScript::TopIs(dlg::kStopList)) return false;
    auto* list = dynamic_cast<wxListBox*>(OfTop(stoplist::kList));
    const int at = list->FindString(line);
    if (at == wxNOT_FOUND) return false;
    list->SetSelection(at);
    return true;
}

TEST_F(CustomRoadTest, StopListAddsEditsAndRemovesServersThroughTheAddDialog) {
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    std::string editShown;
    Steps steps = ToProxyPage();
    Append(steps, {
        {[] { return WizardScript::TopIs(dlg::kProxy); }, [] { WizardScript::Click(proxy::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kSysCleanup); }, [] { WizardScript::Click(syscleanup::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kIECleanup); }, [] { WizardScript::Click(iecleanup::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kFiltration); }, [] { WizardScript::Click(filtration::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kProtection); }, [] { WizardScript::Click(protection::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kStopList); }, [] { WizardScript::Click(stoplist::kAdd); }},
        AnswerAddServer("  first.example.org  "),
        {[] { return StopListShows("first.example.org"); }, [] { WizardScript::Click(stoplist::kEdit); }},
        AnswerAddServer("edited.example.org", &editShown),
        {[] { return StopListShows("edited.example.org"); }, [] { WizardScript::Click(stoplist::kAdd); }},
        AnswerAddServer("gone.example.org"),
        {[] { return StopListShows("gone.example.org"); }, [] { WizardScript::Click(stoplist::kRemove); }},
        {[] {
             return WizardScript::TopIs(dlg::kStopList) &&
                    dynamic_cast<wxListBox*>(OfTop(stoplist::kList))->FindString("gone.example.org") == wxNOT_FOUND;
         },
         [] { WizardScript::Click(stoplist::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kFinish); }, [] { WizardScript::Click(finish::kFinish); }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    // Edit showed the trimmed line that was selected, not the raw text typed.
    EXPECT_EQ(editShown, "first.example.org");

    CSettings stored;
    stored.QueryRegistry();
    const auto& servers = stored.getFiltrationSettings()->mOutFiltration.GetServerStopList();
    // Compares each stored server with a C string through std::ranges::find.
    const auto has = [&](const char* server) { return std::ranges::find(servers, server) != servers.end(); };
    EXPECT_TRUE(has("edited.example.org"));
    // The edited entry replaced the first one rather than being added beside it.
    EXPECT_FALSE(has("first.example.org"));
    EXPECT_FALSE(has("gone.example.org"));
}

TEST_F(CustomRoadTest, HowPictureGrowsCentredAndEscapeReturnsToThePage) {
    // The How dialog must grow while staying centred on the desktop, and Escape must close it and
    // return to the proxy page.
    constexpr unsigned kEscape = 0xff1b;
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    bool growing = false;
    Steps steps = ToProxyPage();
    Append(steps, {
        {[] { return WizardScript::TopIs(dlg::kProxy); }, [] { WizardScript::Click(proxy::kHow); }},
        {[] {
             auto* how = dynamic_cast<CWizHowDlg*>(WizardScript::ShownDialog(dlg::kHow));
             return how && how->GetSize().x >= 60;
         },
         [&] {
             auto* how = dynamic_cast<CWizHowDlg*>(wxWindow::FindWindowById(dlg::kHow));
             // The place the growth asked for (the X server may show the
             // place of one tick with the size of the one before).
             const wxRect at = how->GetRect();
             // With a client area 1920 wide, the centre must be 960. A dialog at x 930 and width
             // 60 gives 930 + 30 = 960, which passes; anything more than 1 pixel off fails.
             const wxRect desktop = wxDisplay(static_cast<unsigned>(0)).GetClientArea();
             // Growing requires the width to still be below FullSize, so the check is made during
             // the growth and not after it.
             growing = how->Growing() && at.width < how->FullSize().x &&
                       std::abs(at.x + at.width / 2 - desktop.width / 2) <= 1;
             // Keys go to the window under the pointer.
             const wxRect shown = kvtest::OnScreen(*how);
             // OnScreen gives screen coordinates, so the click lands at the dialog's centre before
             // Escape is sent.
             kvtest::ClickOnScreen(shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2));
             kvtest::PressKeyOnScreen(kEscape);
         }},
        {[] { return wxWindow::FindWindowById(dlg::kHow) == nullptr && WizardScript::TopIs(dlg::kProxy); },
         [] { WizardScript::Click(proxy::kCancel); }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_TRUE(growing);
}

}  // namespace
}  // namespace wizard

/*
 * Drives the real wizard page by page with step lists: each step waits for its condition, then
 * acts through clicks, real pointer and key input, or direct calls. Some helpers open their own
 * XCB connection and read properties straight from the X server (icons, taskbar state), so checks
 * reflect the display and not the toolkit's record. Results are judged from saved settings re-read
 * from the registry, prompts caught by MessageBoxRecorder, the exit code and the starter scripts'
 * argument records. BodyPressTest repeats one drag scenario for each of the five press points in
 * kBodyPresses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include <wx/checkbox.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "CXServer.h"
#include "ControlLayout.h"
#include "GuiTest.h"
#include "RealInput.h"
#include "WindowManager.h"
#include "WizardGuiTest.h"
#include "WizardScript.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "support/MessageBoxRecorder.h"
#include "platform/Resource.h"
#include "wizard/CPageStack.h"
#include "wizard/CPictureImage.h"
#include "wizard/CWizWelcomeDlg.h"
#include "wizard/DialogIds.h"
#include "wizard/WizTexts.h"

namespace wizard {
namespace {

using kvtest::WizardScript;

// Returns null when the id is not a check box; callers dereference the result at once, so each id
// passed must name a check box on the top page.
wxCheckBox* BoxOfTop(int id) { return dynamic_cast<wxCheckBox*>(WizardScript::TopPage()->FindWindow(id)); }

// A window's icons as the X server holds them (_NET_WM_ICON): width,
// height, then width x height ARGB pixels, one icon after the other.
std::vector<std::uint32_t> WindowIcons(const wxTopLevelWindow& window) {
    // The display the toolkit runs on: $DISPLAY.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    // A separate connection to the display; the unique_ptr disconnects it on every return path.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(c, &xcb_disconnect);
    const char name[] = "_NET_WM_ICON";
    // The only-if-exists flag is 1, so the atom comes back as XCB_NONE if nothing has interned it
    // yet, and then there can be no icons.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof name - 1, name), nullptr), &std::free);
    if (!atom || atom->atom == XCB_NONE) return {};
    // Asks for up to 1 << 20 CARDINAL values of 32 bits each, enough for several large icons in
    // one reply.
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> icons(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, kvtest::XWindowOf(window), atom->atom, XCB_ATOM_CARDINAL, 0, 1u << 20), nullptr),
        &std::free);
    // A missing property comes back with format 0, which also yields an empty list.
    if (!icons || icons->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(icons.get()));
    // The value length is in bytes, so dividing by 4 gives the count. One 16 x 16 icon is 2 + 256
    // = 258 values, or 1032 bytes.
    return {values, values + xcb_get_property_value_length(icons.get()) / 4};
}

// The icon of that size among a window's icons equals the picture.
bool HoldsIcon(const std::vector<std::uint32_t>& icons, const wxImage& picture) {
    // Walks icon by icon while a width/height header still fits. For [16, 16, 256 pixels, 32, 32,
    // 1024 pixels] and a 32 x 32 picture, the 16 x 16 icon is skipped and the next header is read
    // at 258.
    for (std::size_t at = 0; at + 2 <= icons.size();) {
        const std::size_t width = icons[at], height = icons[at + 1], pixels = width * height;
        // A truncated last icon ends the search with false.
        if (at + 2 + pixels > icons.size()) return false;
        // The first icon of the picture's size decides the result; any later icon of the same size
        // is never looked at.
        if (int(width) == picture.GetWidth() && int(height) == picture.GetHeight()) {
            for (std::size_t i = 0; i < pixels; ++i) {
                const std::uint32_t argb = icons[at + 2 + i];
                const unsigned char* rgb = picture.GetData() + i * 3;
                // Only red, green and blue are compared, against the image's packed 3-byte pixels;
                // the alpha byte in the top 8 bits is ignored.
                if (((argb >> 16) & 0xFF) != rgb[0] || ((argb >> 8) & 0xFF) != rgb[1] || (argb & 0xFF) != rgb[2]) {
                    return false;
                }
            }
            return true;
        }
        at += 2 + pixels;
    }
    return false;
}

// Whether a window asks the desktop to leave it out of the taskbar
// (_NET_WM_STATE_SKIP_TASKBAR), as the X server holds its state.
bool SkipsTaskbar(std::uint32_t window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(c, &xcb_disconnect);
    // Here the only-if-exists flag is 0, so both atoms are interned if they are not yet known.
    const auto atom = [c](const std::string& name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, name.size(), name.c_str()), nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    };
    const xcb_atom_t skip = atom("_NET_WM_STATE_SKIP_TASKBAR");
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> state(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr),
        &std::free);
    // No state property means the window does not skip the taskbar.
    if (!state || state->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
    // The byte length divided by 4 gives the atom count, since each atom is 32 bits.
    const auto* end = atoms + xcb_get_property_value_length(state.get()) / 4;
    return std::find(atoms, end, skip) != end;
}

// The pages under the top one that a later page's timer hides are hidden.
bool OpenersSettled() {
    // Stops before the top entry; with an empty stack, 0 + 1 < 0 is false, so nothing underflows.
    for (std::size_t i = 0; i + 1 < g_pageStack.Count(); ++i) {
        const auto* page = dynamic_cast<const CWizPage*>(g_pageStack.At(i));
        // Pages whose traits say staysShown may stay visible; entries that are not CWizPage are
        // passed over.
        if (page && !page->Traits().staysShown && page->IsShown()) return false;
    }
    return true;
}

class WizardPagesTest : public kvtest::WizardGuiTest {
protected:
    // A default-constructed CSettings is overwritten by what the registry holds, so tests read
    // back what the wizard saved.
    static CSettings Stored() {
        CSettings stored;
        stored.QueryRegistry();
        return stored;
    }
};

TEST_F(WizardPagesTest, DefaultRoadShowsEveryPageWholeAndSavesPresetAndPageChoices) {
    platform::RegKey opera;
    // Creates the uninstall key the test relies on for the kOpera box to be enabled, while kMirc,
    // with no such key here, is expected disabled.
    ASSERT_EQ(opera.Create(platform::HKEY_LOCAL_MACHINE,
                           "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Opera"),
              platform::ERROR_SUCCESS);
    opera.SetStringValue("UninstallString", "C:\\Opera\\uninst.exe");
    bool boxesAsLoaded = false;
    bool openersShown = false;
    // Each page must be laid out whole at the template size.
    const auto checkTop = [] { EXPECT_TRUE(WizardScript::LaidOut(*WizardScript::TopPage(), PageSize())); };
    Steps steps{
        {[] { return WizardScript::TopIs(dlg::kWelcome); },
         [&] {
             checkTop();
             WizardScript::Click(welcome::kNext);
         }},
        {[] { return WizardScript::TopIs(dlg::kAutoConfig); },
         [&] {
             checkTop();
             // Records the boxes as the page loaded them, before the SetBox steps below change
             // them.
             boxesAsLoaded = BoxOfTop(autoconfig::kIE)->GetValue() && BoxOfTop(autoconfig::kCleanAtStart)->GetValue() &&
                             BoxOfTop(autoconfig::kOpera)->IsEnabled() && !BoxOfTop(autoconfig::kMirc)->IsEnabled();
         }},
    };
    // Ticks kOpera and unticks kIE and kCleanAtStart; the stored settings at the end must carry
    // these page choices.
    Append(steps, WizardScript::SetBox(dlg::kAutoConfig, autoconfig::kOpera, true));
    Append(steps, WizardScript::SetBox(dlg::kAutoConfig, autoconfig::kIE, false));
    Append(steps, WizardScript::SetBox(dlg::kAutoConfig, autoconfig::kCleanAtStart, false));
    Append(steps, {
        {[] { return WizardScript::TopIs(dlg::kAutoConfig); }, [] { WizardScript::Click(autoconfig::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kSetupType); },
         [&] {
             checkTop();
             WizardScript::Click(setuptype::kNext);
         }},
        // The finish page hides the setup-type page at once; the first two
        // pages stay shown beneath.
        {[] {
             // Stack index 2 is the setup-type page; the finish page's timer must have hidden it
             // before the check runs.
             return WizardScript::TopIs(dlg::kFinish) && !dynamic_cast<CWizPage*>(g_pageStack.At(2))->IsShown();
         },
         [&] {
             checkTop();
             // Indexes 0 and 1 are the welcome and auto-configuration pages, which stay shown.
             openersShown = dynamic_cast<CWizPage*>(g_pageStack.At(0))->IsShown() &&
                            dynamic_cast<CWizPage*>(g_pageStack.At(1))->IsShown();
             WizardScript::Click(finish::kFinish);
         }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_TRUE(boxesAsLoaded);
    EXPECT_TRUE(openersShown);
    // Ending the wizard leaves the page stack empty.
    EXPECT_EQ(g_pageStack.Count(), 0u);

    // The cleaner was started with the single argument -u, one argument per line.
    EXPECT_EQ(StartedWith("KVSweep"), "-u\n");
    const CSettings stored = Stored();
    EXPECT_STREQ(stored.getGeneralSettings()->getStartingIP(), "127.0.0.1");
    EXPECT_EQ(stored.getGeneralSettings()->getStartingPort(), 8082u);
    EXPECT_TRUE(stored.getSysConfig()->getAutoOpera());
    // The preset turns kIE on, but the unticked box wins.
    EXPECT_FALSE(stored.getSysConfig()->getAutoIE()) << "the page's choice outlives the preset";
    // Unticking kCleanAtStart leaves mWindowsStart at 0.
    EXPECT_EQ(stored.getCleanupSettings()->mCleanupAdvanced.mWindowsStart, 0u);
}

// The panel saves the maximum preset and another starting address while the
// wizard is open; the default road's medium preset and address then land
// whole, also where they equal what the wizard read.
TEST_F(WizardPagesTest, DefaultRoadStoresTheWholePresetOverAPanelSaveWhileItWasOpen) {
    // An earlier run of the wizard left the default address stored.
    CSettings earlier = Stored();
    // The stored address equals what the wizard will write, so the test also covers fields that do
    // not change.
    earlier.getGeneralSettings()->setStartingIP("127.0.0.1");
    earlier.getGeneralSettings()->setStartingPort(8082);
    ASSERT_TRUE(earlier.SetRegistry());
    Steps steps{
        {[] { return WizardScript::TopIs(dlg::kWelcome); }, [] { WizardScript::Click(welcome::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kAutoConfig); }, [] { WizardScript::Click(autoconfig::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kSetupType); },
         [] {
             // Written while the setup-type page is open, after the wizard has read its settings
             // and before Next stores the preset.
             CSettings panel = Stored();
             panel.SetToMaximumProtection();
             panel.getGeneralSettings()->setStartingIP("10.1.2.3");
             panel.getGeneralSettings()->setStartingPort(9099);
             ASSERT_TRUE(panel.SetRegistry());
             WizardScript::Click(setuptype::kNext);
         }},
        {[] { return WizardScript::TopIs(dlg::kFinish); }, [] { WizardScript::Click(finish::kFinish); }},
    };
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);

    // The test takes a default-constructed CSettings as the medium preset's values.
    const CSettings medium;
    const CSettings stored = Stored();
    const auto& in = stored.getFiltrationSettings()->mInFiltration;
    EXPECT_EQ(in.mBlockImages, medium.getFiltrationSettings()->mInFiltration.mBlockImages);
    EXPECT_EQ(in.mBlockScripts, medium.getFiltrationSettings()->mInFiltration.mBlockScripts);
    const auto& cleanup = *stored.getCleanupSettings();
    EXPECT_EQ(cleanup.mCleanupAdvanced.mBrowserExit, medium.getCleanupSettings()->mCleanupAdvanced.mBrowserExit);
    EXPECT_EQ(cleanup.mCleanupInternet.mCookies, medium.getCleanupSettings()->mCleanupInternet.mCookies);
    EXPECT_EQ(cleanup.mCleanupInternet.mHistory, medium.getCleanupSettings()->mCleanupInternet.mHistory);
    EXPECT_STREQ(stored.getGeneralSettings()->getStartingIP(), "127.0.0.1");
    EXPECT_EQ(stored.getGeneralSettings()->getStartingPort(), 8082u);
}

TEST_F(WizardPagesTest, BackShowsOpenerWhereTheLaterPageWasDraggedWithItsChoices) {
    // Answers Yes to the prompt that Cancel raises.
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    wxPoint start;
    wxPoint shownAt;
    bool choiceKept = false;
    Steps steps{{[] { return WizardScript::TopIs(dlg::kWelcome); }, [] { WizardScript::Click(welcome::kNext); }}};
    Append(steps, WizardScript::SetBox(dlg::kAutoConfig, autoconfig::kIE, false));
    Append(steps, {
        {[] { return WizardScript::TopIs(dlg::kAutoConfig); }, [] { WizardScript::Click(autoconfig::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kSetupType); },
         [&] {
             const wxRect page = kvtest::OnScreen(*WizardScript::TopPage());
             start = page.GetPosition();
             // From a bare spot of the page's body (no control under it).
             kvtest::PressOnScreen(start + wxPoint(470, 328));
         }},
        {[] { return WizardScript::TopPage()->HasCapture(); },
         [&] { kvtest::MoveOnScreen(start + wxPoint(500, 348)); }},
        {[&] { return WizardScript::TopPage()->GetPosition() == start + wxPoint(30, 20); },
         [&] { kvtest::MoveOnScreen(start + wxPoint(530, 368)); }},
        {[&] { return kvtest::OnScreen(*WizardScript::TopPage()).GetPosition() == start + wxPoint(60, 40); },
         [] { kvtest::ReleaseOnScreen(); }},
        {[] { return !WizardScript::TopPage()->HasCapture(); }, [] { WizardScript::Click(setuptype::kBack); }},
        {[] { return WizardScript::TopIs(dlg::kAutoConfig); },
         [&] {
             // The auto-configuration page must come back where the later page was dragged, with
             // kIE still unticked.
             shownAt = kvtest::OnScreen(*WizardScript::TopPage()).GetPosition();
             choiceKept = !BoxOfTop(autoconfig::kIE)->GetValue();
             WizardScript::Click(autoconfig::kCancel);
         }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_EQ(shownAt, start + wxPoint(60, 40));
    EXPECT_TRUE(choiceKept);
    // Only Cancel's leave prompt was shown, with the Yes/No question style.
    ASSERT_EQ(yes.boxes().size(), 1u);
    EXPECT_EQ(yes.boxes()[0].text, text::kLeaveWizard);
    EXPECT_EQ(yes.boxes()[0].caption, text::kCaption);
    EXPECT_EQ(yes.boxes()[0].type, platform::MB_YESNO | platform::MB_ICONQUESTION);
    // The saved port still equals a default-constructed CSettings' port.
    EXPECT_EQ(Stored().getGeneralSettings()->getStartingPort(), CSettings().getGeneralSettings()->getStartingPort())
        << "leaving saves nothing";
}

// Under load, a window manager could place a page after the toolkit had
// taken its place from the first notice. A drag then threw the page to
// where the toolkit thought it stood, and the next page opened there.
TEST_F(WizardPagesTest, PagesMoveOnFromWhereTheyAreShownWhenTheToolkitsRecordLags) {
    const kvtest::WindowManager manager;
    // Without a running window manager the scenario cannot occur, so the test is skipped.
    if (!manager.Running()) GTEST_SKIP() << "openbox is not installed";
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    wxPoint start;
    wxPoint nextAt;
    wxPoint backAt;
    Steps steps = ToSetupType();
    // Afterwards the toolkit's record of the setup-type page is off by (-150, -120) from where it
    // is shown.
    Append(steps, MoveTopPageBehindTheToolkit(dlg::kSetupType, {-150, -120}));
    Append(steps, {
        {[] { return WizardScript::TopIs(dlg::kSetupType); },
         [&] {
             // The start is read from the screen, since the toolkit's record is stale.
             start = kvtest::OnScreen(*WizardScript::TopPage()).GetPosition();
             kvtest::PressOnScreen(start + wxPoint(470, 328));
         }},
        {[] { return WizardScript::TopPage()->HasCapture(); },
         [&] { kvtest::MoveOnScreen(start + wxPoint(500, 348)); }},
        {[&] {
             // Releases as soon as the page has moved at all, so only the first (30, 20) leg
             // counts.
             return WizardScript::TopIs(dlg::kSetupType) &&
                    kvtest::OnScreen(*WizardScript::TopPage()).GetPosition() != start;
         },
         [] { kvtest::ReleaseOnScreen(); }},
        {[] { return !WizardScript::TopPage()->HasCapture(); }, [] {}},
    });
    // SetBox's steps wait for the page, so the next step's condition can simply be true.
    Append(steps, WizardScript::SetBox(dlg::kSetupType, setuptype::kCustom, true));
    Append(steps, {
        {[] { return true; }, [] { WizardScript::Click(setuptype::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kProxy); },
         [&] {
             nextAt = kvtest::OnScreen(*WizardScript::TopPage()).GetPosition();
             WizardScript::Click(proxy::kBack);
         }},
        {[] { return WizardScript::TopIs(dlg::kSetupType); },
         [&] {
             backAt = kvtest::OnScreen(*WizardScript::TopPage()).GetPosition();
             WizardScript::Click(setuptype::kCancel);
         }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    // The proxy page opens at the dragged page's on-screen place, and Back puts the setup-type
    // page at that same place.
    EXPECT_EQ(nextAt, start + wxPoint(30, 20)) << "the drag moved the page by the pointer's way, and Next kept it";
    EXPECT_EQ(backAt, nextAt);
}

// Under a desktop's window manager every page was a window of its own: a
// click on an earlier page shown beside the open one (the first two pages
// stay shown) raised it over the open page, which then lay hidden under a
// page that takes no input, and the taskbar listed each page. The open
// page is checked beside them as the road reaches it, after its openers
// were hidden, and when Back shows it again.
TEST_F(WizardPagesTest, OpenPageStaysOnTopWhenAnEarlierPageIsClickedUnderAWindowManager) {
    const kvtest::WindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "openbox is not installed";
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    std::vector<std::string> found;
    // Builds three steps for the open page `dialog`: move it beside the auto-configuration page,
    // click that page, then check stacking and taskbar state once the window manager has settled.
    const auto clickEarlierPage = [&](int dialog) {
        auto besideAt = std::make_shared<wxPoint>();
        // The auto-configuration page if it is shown, else null, which also keeps the first
        // condition false.
        const auto earlier = [] { return WizardScript::ShownDialog(dlg::kAutoConfig); };
        return Steps{
            {[=] { return WizardScript::TopIs(dialog) && OpenersSettled() && earlier(); },
             [=] {
                 *besideAt = kvtest::OnScreen(*earlier()).GetPosition() + wxPoint(200, 150);
                 // The open page starts 200 by 150 below and right of the earlier page, so the
                 // click at (100, 60) of the earlier page lands outside the open page.
                 kvtest::CXServer().MoveFrame(kvtest::XWindowOf(*WizardScript::TopPage()), besideAt->x, besideAt->y);
             }},
            {[=] { return kvtest::OnScreen(*WizardScript::TopPage()).GetPosition() == *besideAt; },
             [=] { kvtest::ClickOnScreen(kvtest::OnScreen(*earlier()).GetPosition() + wxPoint(100, 60)); }},
            {[&] { return manager.Settle(); },
             [&, dialog] {
                 // The last window in the stacking list is the topmost, and it must be the open
                 // page; an empty list counts as a failure too.
                 const std::vector<std::uint32_t> stacking = manager.Stacking();
                 const std::string page = "page " + std::to_string(dialog);
                 if (stacking.empty() || stacking.back() != kvtest::XWindowOf(*WizardScript::TopPage())) {
                     found.push_back(page + ": an earlier page is on top");
                 }
                 for (std::size_t i = 0; i < g_pageStack.Count(); ++i) {
                     const auto* shown = dynamic_cast<const CWizPage*>(g_pageStack.At(i));
                     if (!shown || !shown->IsShown()) continue;
                     // Only the welcome page may be listed in the taskbar; every other shown page
                     // must skip it.
                     const bool listed = !SkipsTaskbar(kvtest::XWindowOf(*shown));
                     if (listed != (shown->Traits().dialog == dlg::kWelcome)) {
                         found.push_back(page + ": taskbar lists page " + std::to_string(shown->Traits().dialog) +
                                         (listed ? "" : " not"));
                     }
                 }
             }},
        };
    };
    Steps steps = ToSetupType();
    Append(steps, clickEarlierPage(dlg::kSetupType));
    Append(steps, WizardScript::SetBox(dlg::kSetupType, setuptype::kCustom, true));
    Append(steps, {
        {[] { return WizardScript::TopIs(dlg::kSetupType); }, [] { WizardScript::Click(setuptype::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kProxy); }, [] { WizardScript::Click(proxy::kNext); }},
    });
    // The proxy page's Next leads to the system-cleanup page.
    Append(steps, clickEarlierPage(dlg::kSysCleanup));
    // Runs right after the checks, since the previous step already waited for the page.
    steps.push_back({[] { return true; }, [] { WizardScript::Click(syscleanup::kBack); }});
    Append(steps, clickEarlierPage(dlg::kProxy));
    steps.push_back({[] { return true; }, [] { WizardScript::Click(proxy::kCancel); }});
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    // Comparing with an empty vector prints every collected finding when the test fails.
    EXPECT_EQ(found, std::vector<std::string>{});
}

TEST_F(WizardPagesTest, EscapeAndAnswersNoKeepThePageAndCloseYesEndsTheWizard) {
    constexpr unsigned kEscape = 0xff1b;
    // Held in an optional so the recorder can be swapped mid-run for one with another answer;
    // emplace destroys the old one first.
    std::optional<kvtest::MessageBoxRecorder> answers;
    answers.emplace(platform::IDNO);
    std::size_t asked = 0;
    Steps steps = ToSetupType();
    // The pointer rests on the page after the last click: the keys go there.
    steps.push_back({[] { return WizardScript::TopIs(dlg::kSetupType); },
                     [&] {
                         // Escape, Cancel and the close command are sent one after another; Cancel
                         // and the close each raise a prompt answered No.
                         kvtest::PressKeyOnScreen(kEscape);
                         WizardScript::Click(setuptype::kCancel);
                         kvtest::CloseFromScreen(*WizardScript::TopPage());
                     }});
    steps.push_back({[&] { return answers->boxes().size() == 2 && WizardScript::TopIs(dlg::kSetupType); },
                     [&] {
                         asked = answers->boxes().size();
                         // The fresh recorder starts with no boxes and answers Yes, so the next
                         // close ends the wizard with one box recorded.
                         answers.emplace(platform::IDYES);
                         kvtest::CloseFromScreen(*WizardScript::TopPage());
                     }});
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_EQ(asked, 2u) << "Cancel and close each asked once, Escape nothing";
    EXPECT_EQ(answers->boxes().size(), 1u);
}

// From the keyboard alone: Tab on the welcome page walks only the buttons
// that do something (the text panel and the inactive Back took the
// keyboard, and Enter there was lost), and Enter on a page is its Next,
// also from a check box, which it used to toggle instead.
TEST_F(WizardPagesTest, KeyboardAloneWalksThePagesAndEnterIsNext) {
    // X keysym values, as the names say, for the keys sent through the display.
    constexpr unsigned kTab = 0xff09;
    constexpr unsigned kReturn = 0xff0d;
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    // The ids only: the welcome page's windows are gone once it is left.
    std::set<int> reached;
    // The focused window seen last, so each Tab step can wait until focus has moved on.
    const wxWindow* last = nullptr;
    const auto noteFocus = [&] {
        last = wxWindow::FindFocus();
        if (last) reached.insert(last->GetId());
    };
    wxCheckBox* ie = nullptr;
    bool ieBefore = false;
    bool ieAfter = false;
    const auto focusMoved = [&] { return wxWindow::FindFocus() && wxWindow::FindFocus() != last; };
    Steps steps{{[] { return WizardScript::TopIs(dlg::kWelcome); },
                 [&] {
                     // The keys go to the window under the pointer.
                     kvtest::MoveOnScreen(kvtest::OnScreen(*WizardScript::TopPage()).GetPosition() + wxPoint(300, 200));
                     noteFocus();
                     kvtest::PressKeyOnScreen(kTab);
                 }}};
    // Five more Tabs, six in all, each waiting for focus to move; reached must end up holding only
    // Next and Cancel.
    for (int i = 0; i < 5; ++i) {
        steps.push_back({focusMoved, [&] {
                             noteFocus();
                             kvtest::PressKeyOnScreen(kTab);
                         }});
    }
    Append(steps, {
        {focusMoved, [] { WizardScript::TopPage()->FindWindow(welcome::kNext)->SetFocus(); }},
        {[] { return WizardScript::TopPage()->FindWindow(welcome::kNext)->HasFocus(); },
         [&] { kvtest::PressKeyOnScreen(kReturn); }},
        {[] { return WizardScript::TopIs(dlg::kAutoConfig); },
         [&] {
             ie = BoxOfTop(autoconfig::kIE);
             ieBefore = ie->GetValue();
             // With the kIE box focused, Enter must act as Next and leave the box's value as it
             // was.
             ie->SetFocus();
         }},
        {[&] { return ie->HasFocus(); }, [&] { kvtest::PressKeyOnScreen(kReturn); }},
        {[] { return WizardScript::TopIs(dlg::kSetupType); },
         [&] {
             // The box is read after its page was left; this relies on that page still existing
             // beneath, as the default-road test expects it shown.
             ieAfter = ie->GetValue();
             WizardScript::Click(setuptype::kCancel);
         }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_EQ(reached, (std::set<int>{welcome::kNext, welcome::kCancel}));
    EXPECT_EQ(ieBefore, ieAfter) << "Enter on a box is Next, not a toggle";
}

// A page that a later one hid comes back, after Back from the keyboard,
// with the keyboard on the control it had when it was left (here the
// Custom box, clicked last): it came back on its Back, so the next Enter
// went back once more.
TEST_F(WizardPagesTest, PageShownAgainByBackHasTheKeyboardWhereItWasLeft) {
    constexpr unsigned kReturn = 0xff0d;
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    int focusedOnReturn = 0;
    // ToProxyPage's last click on the setup-type page was the Custom box, so that is where its
    // focus was.
    Steps steps = ToProxyPage();
    Append(steps, {
        {[] { return WizardScript::TopIs(dlg::kProxy) && !WizardScript::ShownDialog(dlg::kSetupType); },
         [] {
             kvtest::MoveOnScreen(kvtest::OnScreen(*WizardScript::TopPage()).GetPosition() + wxPoint(300, 200));
             // The pointer is moved over the page because keys go to the window under it; focus is
             // set on Back directly.
             WizardScript::TopPage()->FindWindow(proxy::kBack)->SetFocus();
         }},
        {[] { return WizardScript::TopPage()->FindWindow(proxy::kBack)->HasFocus(); },
         [] { kvtest::PressKeyOnScreen(kReturn); }},
        // The toolkit may first give the keyboard to the page's first box
        // when the page is activated; it must end on Custom.
        {[] {
             const wxWindow* focus = wxWindow::FindFocus();
             return WizardScript::TopIs(dlg::kSetupType) && focus && focus->GetId() == setuptype::kCustom;
         },
         [&] {
             focusedOnReturn = wxWindow::FindFocus()->GetId();
             WizardScript::Click(setuptype::kCancel);
         }},
    });
    // The extra message explains a failure when the last condition never held.
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult) << "the keyboard never came back to Custom";
    EXPECT_EQ(focusedOnReturn, setuptype::kCustom);
}

TEST_F(WizardPagesTest, WelcomeCancelPostsTheQuitMessage) {
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    Steps steps{{[] { return WizardScript::TopIs(dlg::kWelcome); }, [] { WizardScript::Click(welcome::kCancel); }}};
    // The welcome page's Cancel ends with the quit exit code, which is also left in the session.
    EXPECT_EQ(RunWizard(std::move(steps)), kQuitExitCode);
    EXPECT_EQ(session_.mExitCode, kQuitExitCode);
    EXPECT_EQ(g_pageStack.Count(), 0u);
    ASSERT_EQ(yes.boxes().size(), 1u);
    // The welcome page's prompt uses text::kLeaveWizaed, a different constant from the later
    // pages' text::kLeaveWizard.
    EXPECT_EQ(yes.boxes()[0].text, text::kLeaveWizaed);
}

TEST_F(WizardPagesTest, WelcomePageCarriesTheProgramIconAndItsAboutCommandOpensTheAboutBox) {
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    CPictureImage icon;
    // The icon is loaded from the program's resources for comparison with what the X server holds.
    ASSERT_TRUE(icon.LoadFromResource(platform::ResourceNumber(kProgramIcon), "ICON"));
    bool iconShown = false;
    bool aboutRan = false;
    bool otherCommandLeft = true;
    std::string version;
    std::string copyright;
    Steps steps{
        {[] { return WizardScript::TopIs(dlg::kWelcome); },
         [&] {
             // Reads the icons through the X server, so it checks what the display holds for the
             // page.
             iconShown = HoldsIcon(WindowIcons(*WizardScript::TopPage()), icon.Picture());
             // The low four bits of a system command do not count.
             aboutRan = dynamic_cast<CWizWelcomeDlg&>(*WizardScript::TopPage()).OnSysCommand(about::kCommand | 0x3);
         }},
        {[] { return WizardScript::ShownDialog(dlg::kAbout) != nullptr; },
         [&] {
             wxTopLevelWindow& box = *WizardScript::ShownDialog(dlg::kAbout);
             // The about box must be laid out whole at 330 by 110.
             EXPECT_TRUE(WizardScript::LaidOut(box, {330, 110}));
             version = box.FindWindow(about::kVersion)->GetLabel().ToStdString();
             copyright = box.FindWindow(about::kCopyright)->GetLabel().ToStdString();
             EXPECT_TRUE(dynamic_cast<wxStaticBitmap*>(box.FindWindow(about::kIcon))->GetBitmap().IsOk());
             WizardScript::ClickIn(box, about::kOk);
         }},
        {[&] { return aboutRan && wxWindow::FindWindowById(dlg::kAbout) == nullptr; },
         [&] {
             // Any other system command must return false from OnSysCommand.
             otherCommandLeft = dynamic_cast<CWizWelcomeDlg&>(*WizardScript::TopPage()).OnSysCommand(0xF060);
             WizardScript::Click(welcome::kCancel);
         }},
    };
    EXPECT_EQ(RunWizard(std::move(steps)), kQuitExitCode);
    EXPECT_TRUE(iconShown) << "the X server holds the program's icon for the welcome page";
    EXPECT_TRUE(aboutRan);
    EXPECT_FALSE(otherCommandLeft) << "other system commands go to the default handling";
    EXPECT_EQ(version, text::kAboutVersion);
    EXPECT_EQ(copyright, text::kAboutCopyright);
}

TEST_F(WizardPagesTest, SetupTypeWithoutAChoiceAsksForOneAndOpensNothing) {
    std::optional<kvtest::MessageBoxRecorder> answers;
    // Answers OK to the information box that asks for a choice.
    answers.emplace(platform::IDOK);
    std::vector<kvtest::MessageBoxRecorder::Box> shown;
    Steps steps = ToSetupType();
    // Unticking the default box leaves no setup type chosen.
    Append(steps, WizardScript::SetBox(dlg::kSetupType, setuptype::kDefault, false));
    steps.push_back(
        {[] { return WizardScript::TopIs(dlg::kSetupType); }, [] { WizardScript::Click(setuptype::kNext); }});
    steps.push_back({[&] { return !answers->boxes().empty() && WizardScript::TopIs(dlg::kSetupType); },
                     [&] {
                         shown = answers->boxes();
                         answers.emplace(platform::IDYES);
                         WizardScript::Click(setuptype::kCancel);
                     }});
    // The exit code is not checked; the recorded boxes decide.
    RunWizard(std::move(steps));
    // Only the selection prompt was recorded; Cancel's prompt went to the replacement recorder.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, text::kMakeSelection);
    EXPECT_EQ(shown[0].type, platform::MB_OK | platform::MB_ICONINFORMATION);
}

TEST_F(WizardPagesTest, FinishPageIgnoresCloseAndStartsCleanerForWindowsStart) {
    // Answers Yes if asked, but the test expects no box at all.
    kvtest::MessageBoxRecorder recorder(platform::IDYES);
    Steps steps = ToSetupType();
    steps.push_back(
        {[] { return WizardScript::TopIs(dlg::kSetupType); }, [] { WizardScript::Click(setuptype::kNext); }});
    // The close command reaches the page before the click that follows it.
    steps.push_back({[] { return WizardScript::TopIs(dlg::kFinish); },
                     [] {
                         // The close is sent first and must neither prompt nor end the wizard, so
                         // the following click on Finish still reaches the page.
                         kvtest::CloseFromScreen(*WizardScript::TopPage());
                         WizardScript::Click(finish::kFinish);
                     }});
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_TRUE(recorder.boxes().empty());
    // The cleaner was started with the single argument -r.
    EXPECT_EQ(StartedWith("KVSweep"), "-r\n");
}

// A page drags by any point of its body: a press on a label, on a group
// box's title or frame, or on the page's own text is the page's, as on a
// bare spot, and moves it by the pointer's way. A box beside a label still
// ticks on a click.
struct SBodyPress {
    // Becomes the test's name suffix, so it must be unique and a valid identifier.
    const char* name;
    int dialog;
    // The Cancel id that ends the wizard on that dialog.
    int cancel;
    // The point of the screen to press on, on the top page as it lies.
    wxPoint (*at)();
};

// Lets the test framework print a parameter by its name.
void PrintTo(const SBodyPress& press, std::ostream* out) { *out << press.name; }

// The first static text child with that exact label, or null if there is none.
wxWindow* LabelOfTop(const wxString& text) {
    for (wxWindow* child : WizardScript::TopPage()->GetChildren()) {
        if (dynamic_cast<wxStaticText*>(child) && child->GetLabel() == text) return child;
    }
    return nullptr;
}

// The on-screen rectangle of a control of the top page; the id must exist there.
wxRect OnScreenOfTop(int control) { return kvtest::OnScreen(*WizardScript::TopPage()->FindWindow(control)); }

// Each point lies just inside its control, measured from the control's top-left corner.
const SBodyPress kBodyPresses[] = {
    {"WelcomeText", dlg::kWelcome, welcome::kCancel,
     [] { return OnScreenOfTop(welcome::kText).GetTopLeft() + wxPoint(20, 10); }},
    {"SetupTypeText", dlg::kSetupType, setuptype::kCancel,
     [] { return OnScreenOfTop(setuptype::kDefaultText).GetTopLeft() + wxPoint(20, 8); }},
    {"ProxyPageLabel", dlg::kProxy, proxy::kCancel,
     [] {
         return kvtest::OnScreen(*LabelOfTop("(To increase the number of proxies in the proxy chain)")).GetTopLeft() +
                wxPoint(30, 6);
     }},
    {"GroupBoxTitle", dlg::kProxy, proxy::kCancel,
     [] { return OnScreenOfTop(proxy::kBasicGroup).GetTopLeft() + wxPoint(20, 4); }},
    {"GroupBoxFrame", dlg::kProxy, proxy::kCancel,
     [] {
         const wxRect group = OnScreenOfTop(proxy::kBasicGroup);
         // One pixel inside the frame's left edge, halfway down. A group at (50, 80) that is 300
         // by 120 gives (51, 140).
         return wxPoint(group.x + 1, group.y + group.height / 2);
     }},
};

class BodyPressTest : public WizardPagesTest, public ::testing::WithParamInterface<SBodyPress> {};

TEST_P(BodyPressTest, DragsThePageByThePointersWayAndABoxBesideALabelStillTicks) {
    const SBodyPress& press = GetParam();
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    wxPoint start;
    wxPoint from;
    wxPoint shownAt;
    bool chainWas = false;
    std::optional<bool> chainNow;
    Steps steps;
    // The welcome page needs no steps before it; other dialogs are reached by their road.
    if (press.dialog == dlg::kSetupType) steps = ToSetupType();
    if (press.dialog == dlg::kProxy) steps = ToProxyPage();
    const int dialog = press.dialog;
    Append(steps, {
        {[dialog] { return WizardScript::TopIs(dialog); },
         [&] {
             start = kvtest::OnScreen(*WizardScript::TopPage()).GetPosition();
             // Computed at press time, on the page as it lies on screen.
             from = press.at();
             kvtest::PressOnScreen(from);
         }},
        {[] { return WizardScript::TopPage()->HasCapture(); }, [&] { kvtest::MoveOnScreen(from + wxPoint(30, 20)); }},
        {[&] { return kvtest::OnScreen(*WizardScript::TopPage()).GetPosition() == start + wxPoint(30, 20); },
         [&] { kvtest::MoveOnScreen(from + wxPoint(60, 40)); }},
        {[&] { return kvtest::OnScreen(*WizardScript::TopPage()).GetPosition() == start + wxPoint(60, 40); },
         [] { kvtest::ReleaseOnScreen(); }},
        {[] { return !WizardScript::TopPage()->HasCapture(); },
         [&] {
             shownAt = kvtest::OnScreen(*WizardScript::TopPage()).GetPosition();
             // Only the proxy page has the chain box to click.
             if (dialog != dlg::kProxy) return;
             chainWas = BoxOfTop(proxy::kChain)->GetValue();
             WizardScript::Click(proxy::kChain);
         }},
        {[&] { return dialog != dlg::kProxy || BoxOfTop(proxy::kChain)->GetValue() != chainWas; },
         [&] {
             if (dialog == dlg::kProxy) chainNow = BoxOfTop(proxy::kChain)->GetValue();
             WizardScript::Click(press.cancel);
         }},
    });
    // Cancel on the welcome page quits; on later pages it ends with the page result.
    EXPECT_EQ(RunWizard(std::move(steps)), dialog == dlg::kWelcome ? kQuitExitCode : kPageEndResult);
    EXPECT_EQ(shownAt, start + wxPoint(60, 40));
    if (dialog == dlg::kProxy) {
        EXPECT_EQ(chainNow, !chainWas) << "the box beside the label ticks on a click";
    }
}

// The name generator uses each press's name, so the test names read like
// Presses/BodyPressTest.DragsThePage.../GroupBoxFrame.
INSTANTIATE_TEST_SUITE_P(Presses, BodyPressTest, ::testing::ValuesIn(kBodyPresses),
                         [](const ::testing::TestParamInfo<SBodyPress>& info) { return info.param.name; });

}  // namespace
}  // namespace wizard

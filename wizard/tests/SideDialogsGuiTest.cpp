#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "CXServer.h"
#include "ControlLayout.h"
#include "RealInput.h"
#include "WizardGuiTest.h"
#include "WizardScript.h"
#include "WindowManager.h"
#include "platform/MessageBox.h"
#include "platform/Root.h"
#include "settings/CSettings.h"
#include "support/MessageBoxRecorder.h"
#include "wizard/CPageStack.h"
#include "wizard/CWizCleaningDlg.h"
#include "wizard/CWizHowDlg.h"
#include "wizard/DialogIds.h"
#include "wizard/PageColours.h"

namespace wizard {
namespace {

using kvtest::WizardScript;

class SideDialogsTest : public kvtest::WizardGuiTest {
protected:
    // The proxy page with the chain box ticked and several proxies chosen:
    // its Advanced button can be used.
    static Steps ToAdvancedProxySettings() {
        Steps steps = ToProxyPage();
        Append(steps, WizardScript::SetBox(dlg::kProxy, proxy::kChain, true));
        steps.push_back({[] { return true; }, [] { WizardScript::Click(proxy::kMultipleProxies); }});
        steps.push_back({[] { return WizardScript::TopPage()->FindWindow(proxy::kAdvanced)->IsEnabled(); }, [] {}});
        return steps;
    }
};

// The screen's pixels where a control lies now.
kvtest::SRgbImage Pixels(const wxWindow& control) {
    const wxRect at = kvtest::OnScreen(control);
    return kvtest::CXServer().Capture({at.x, at.y, at.width, at.height});
}

bool SameColour(const kvtest::SRgbImage& image, int x, int y, const wxColour& colour) {
    const unsigned char* rgb = &image.rgb[(std::size_t(y) * image.width + x) * 3];
    return rgb[0] == colour.Red() && rgb[1] == colour.Green() && rgb[2] == colour.Blue();
}

// Whether a dialog shows its whole template over the middle of the top
// page, as the X server shows both. The insides are compared: a window
// manager's title bar moves a centred frame's inside down by half its
// height.
bool WholeOverTopPage(const wxTopLevelWindow& dialog, wxSize templateSize) {
    constexpr int kHalfTitleBar = 12;
    kvtest::CXServer server;
    const kvtest::SScreenRect page = server.Window(kvtest::XWindowOf(*WizardScript::TopPage())).onRoot;
    const kvtest::SScreenRect shown = server.Window(kvtest::XWindowOf(dialog)).onRoot;
    const int dx = (shown.x + shown.width / 2) - (page.x + page.width / 2);
    const int dy = (shown.y + shown.height / 2) - (page.y + page.height / 2);
    // The toolkit lays the inside out after the X server has resized it.
    const kvtest::SScreenRect client = kvtest::ReadLayout(dialog).client;
    return std::abs(dx) <= 2 && std::abs(dy) <= kHalfTitleBar && shown.width >= templateSize.x &&
           shown.height >= templateSize.y && client.width >= templateSize.x && client.height >= templateSize.y;
}

// Opens a side dialog with a click on the top page, runs the on-screen check
// on it once it shows whole over the middle of the page, and closes it with
// a click on `close`.
WizardScript::Steps CheckSideDialog(int page, int opener, int dialog, wxSize templateSize, int close) {
    return {
        {[page] { return WizardScript::TopIs(page); }, [opener] { WizardScript::Click(opener); }},
        {[dialog, templateSize] {
             const wxTopLevelWindow* shown = WizardScript::ShownDialog(dialog);
             return shown != nullptr && WholeOverTopPage(*shown, templateSize);
         },
         [=] {
             wxTopLevelWindow& shown = *WizardScript::ShownDialog(dialog);
             EXPECT_TRUE(WizardScript::LaidOut(shown, templateSize)) << "dialog " << dialog;
             WizardScript::ClickIn(shown, close);
         }},
        {[=] { return wxWindow::FindWindowById(dialog) == nullptr && WizardScript::TopIs(page); }, [] {}},
    };
}

TEST_F(SideDialogsTest, EverySideDialogOfTheCustomRoadShowsWhole) {
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    constexpr unsigned kEscape = 0xff1b;
    bool progressChecked = false;
    CWizCleaningDlg::SetPacer([&](unsigned) {
        if (progressChecked) return;
        progressChecked = true;
        const auto* progress = dynamic_cast<wxTopLevelWindow*>(wxWindow::FindWindowById(dlg::kCleaning));
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(WizardScript::LaidOut(*progress, {420, 70}));
    });
    Steps steps = ToAdvancedProxySettings();
    Append(steps, CheckSideDialog(dlg::kProxy, proxy::kAdvanced, dlg::kAdvProxy, {360, 230}, advproxy::kCancel));
    Append(steps, {
        {[] { return true; }, [] { WizardScript::Click(proxy::kHow); }},
        // Grown: the X server shows its full size, and the toolkit has laid
        // its client area out at that size.
        {[] {
             const auto* how = dynamic_cast<CWizHowDlg*>(WizardScript::ShownDialog(dlg::kHow));
             if (!how || how->Growing() || kvtest::OnScreen(*how).GetSize() != how->FullSize()) return false;
             const kvtest::SScreenRect client = kvtest::ReadLayout(*how).client;
             return wxSize(client.width, client.height) == how->FullSize();
         },
         [] {
             auto& how = dynamic_cast<CWizHowDlg&>(*WizardScript::ShownDialog(dlg::kHow));
             EXPECT_TRUE(WizardScript::LaidOut(how, how.FullSize()));
             // The region cuts the margins away: the page shows through
             // them, the dialog's light blue inside.
             const kvtest::SRgbImage seen = Pixels(how);
             const wxColour blue(0xAB, 0xCA, 0xFF);
             EXPECT_FALSE(SameColour(seen, 7, 7, blue));
             EXPECT_FALSE(SameColour(seen, seen.width - 5, seen.height - 3, blue));
             EXPECT_TRUE(SameColour(seen, 16, seen.height - 8, blue));
             kvtest::ClickOnScreen(kvtest::OnScreen(how).GetPosition() + wxPoint(40, 40));
             kvtest::PressKeyOnScreen(kEscape);
         }},
        {[] { return wxWindow::FindWindowById(dlg::kHow) == nullptr && WizardScript::TopIs(dlg::kProxy); },
         [] { WizardScript::Click(proxy::kNext); }},
    });
    Append(steps, WizardScript::SetBox(dlg::kSysCleanup, syscleanup::kCustom, true));
    Append(steps, CheckSideDialog(dlg::kSysCleanup, syscleanup::kAdd, dlg::kAddDir, {420, 150}, addentry::kCancel));
    Append(steps, WizardScript::SetBox(dlg::kSysCleanup, syscleanup::kRun, true));
    Append(steps, {
        {[] { return true; }, [] { WizardScript::Click(syscleanup::kRunNow); }},
        {[&] { return progressChecked && wxWindow::FindWindowById(dlg::kCleaning) == nullptr; },
         [] { WizardScript::Click(syscleanup::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kIECleanup); }, [] { WizardScript::Click(iecleanup::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kFiltration); }, [] { WizardScript::Click(filtration::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kProtection); }, [] { WizardScript::Click(protection::kNext); }},
    });
    Append(steps, CheckSideDialog(dlg::kStopList, stoplist::kAdd, dlg::kAddServer, {420, 150}, addentry::kCancel));
    steps.push_back({[] { return true; }, [] { WizardScript::Click(stoplist::kCancel); }});
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_TRUE(progressChecked);
}

// Under a desktop's window manager a captioned side dialog stood in the
// screen's top left corner, with its bottom row cut by the frame.
TEST_F(SideDialogsTest, SideDialogsOpenWholeOverTheirPageUnderAWindowManager) {
    const kvtest::WindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "openbox is not installed";
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    Steps steps = ToAdvancedProxySettings();
    Append(steps, CheckSideDialog(dlg::kProxy, proxy::kAdvanced, dlg::kAdvProxy, {360, 230}, advproxy::kCancel));
    steps.push_back({[] { return WizardScript::TopIs(dlg::kProxy); }, [] { WizardScript::Click(proxy::kNext); }});
    Append(steps, WizardScript::SetBox(dlg::kSysCleanup, syscleanup::kCustom, true));
    Append(steps, CheckSideDialog(dlg::kSysCleanup, syscleanup::kAdd, dlg::kAddDir, {420, 150}, addentry::kCancel));
    steps.push_back({[] { return true; }, [] { WizardScript::Click(syscleanup::kCancel); }});
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
}

// Under load, a window manager could place a page after the toolkit had
// taken its place from the first notice: a side dialog then opened where
// the toolkit thought the page stood, in the screen's top left corner.
TEST_F(SideDialogsTest, SideDialogsOpenOverWhereThePageIsShownWhenTheToolkitsRecordLags) {
    const kvtest::WindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "openbox is not installed";
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    Steps steps = ToAdvancedProxySettings();
    Append(steps, MoveTopPageBehindTheToolkit(dlg::kProxy, {-150, -120}));
    Append(steps, CheckSideDialog(dlg::kProxy, proxy::kAdvanced, dlg::kAdvProxy, {360, 230}, advproxy::kCancel));
    steps.push_back({[] { return true; }, [] { WizardScript::Click(proxy::kCancel); }});
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
}

// Pixels of a saturated blue (the theme's fill of a ticked box) in the
// square at the left of a check box: its box, without its label.
int TickFill(const wxWindow& box) {
    const wxRect at = kvtest::OnScreen(box);
    const int side = std::min(at.height, at.width);
    const kvtest::SRgbImage seen = kvtest::CXServer().Capture({at.x, at.y, side, at.height});
    int filled = 0;
    for (std::size_t i = 0; i + 2 < seen.rgb.size(); i += 3) {
        const int red = seen.rgb[i];
        const int blue = seen.rgb[i + 2];
        if (red < 150 && blue - red > 80) ++filled;
    }
    return filled;
}

// Pixels of the pages' text colour where a control lies.
int InPageTextColour(const wxWindow& control) {
    const kvtest::SRgbImage seen = Pixels(control);
    int count = 0;
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) count += SameColour(seen, x, y, PageTextColour()) ? 1 : 0;
    }
    return count;
}

// A box's label shows whether the box can be used (a colour set on it for
// every state made a disabled one look usable), and a tick stands out on
// the light blue of a side dialog (its background on the box hid it).
TEST_F(SideDialogsTest, BoxLabelsShowWhetherTheyCanBeUsedAndTicksStandOutOnSideDialogs) {
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    int whileDisabled = -1;
    int whileEnabled = -1;
    int tick = -1;
    Steps steps = ToProxyPage();
    steps.push_back({[] { return WizardScript::TopIs(dlg::kProxy); },
                     [&] {
                         const wxWindow& radio = *WizardScript::TopPage()->FindWindow(proxy::kMultipleProxies);
                         ASSERT_FALSE(radio.IsEnabled()) << "the chain box starts cleared";
                         whileDisabled = InPageTextColour(radio);
                     }});
    Append(steps, WizardScript::SetBox(dlg::kProxy, proxy::kChain, true));
    steps.push_back({[] { return WizardScript::TopPage()->FindWindow(proxy::kMultipleProxies)->IsEnabled(); },
                     [] { WizardScript::Click(proxy::kMultipleProxies); }});
    steps.push_back({[] { return WizardScript::TopPage()->FindWindow(proxy::kAdvanced)->IsEnabled(); },
                     [&] {
                         whileEnabled = InPageTextColour(*WizardScript::TopPage()->FindWindow(proxy::kMultipleProxies));
                         WizardScript::Click(proxy::kAdvanced);
                     }});
    steps.push_back({[] { return WizardScript::ShownDialog(dlg::kAdvProxy) != nullptr; },
                     [&] {
                         wxTopLevelWindow& advanced = *WizardScript::ShownDialog(dlg::kAdvProxy);
                         wxWindow& chain = *advanced.FindWindow(advproxy::kChain);
                         ASSERT_TRUE(dynamic_cast<wxCheckBox&>(chain).GetValue());
                         tick = TickFill(chain);
                         WizardScript::ClickIn(advanced, advproxy::kCancel);
                     }});
    steps.push_back({[] { return wxWindow::FindWindowById(dlg::kAdvProxy) == nullptr; },
                     [] { WizardScript::Click(proxy::kCancel); }});
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_GE(whileEnabled, 20) << "a usable box's label is in the page's colour";
    EXPECT_EQ(whileDisabled, 0) << "a disabled box's label is in the theme's disabled colour";
    EXPECT_GE(tick, 20) << "the tick's fill stands out on the dialog's light blue";
}

// What the progress window showed at one pause: its status text, and
// whether the screen there had changed since the pause before.
struct SShown {
    std::string text;
    bool changed;
    friend bool operator==(const SShown&, const SShown&) = default;
};

TEST_F(SideDialogsTest, RunNowShowsEachStatusTextOnTheScreenWhileItRuns) {
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    std::vector<SShown> shown;
    kvtest::SRgbImage before;
    CWizCleaningDlg::SetPacer([&](unsigned) {
        wxWindow* status = wxWindow::FindWindowById(dlg::kCleaning)->FindWindow(cleaning::kStatus);
        const kvtest::SRgbImage now = Pixels(*status);
        shown.push_back({dynamic_cast<wxStaticText*>(status)->GetLabel().ToStdString(), now.rgb != before.rgb});
        before = now;
    });
    Steps steps = ToProxyPage();
    steps.push_back({[] { return WizardScript::TopIs(dlg::kProxy); }, [] { WizardScript::Click(proxy::kNext); }});
    Append(steps, WizardScript::SetBox(dlg::kSysCleanup, syscleanup::kRecycle, true));
    Append(steps, WizardScript::SetBox(dlg::kSysCleanup, syscleanup::kTelnet, true));
    Append(steps, {
        {[] { return true; }, [] { WizardScript::Click(syscleanup::kRunNow); }},
        {[&] { return !shown.empty() && wxWindow::FindWindowById(dlg::kCleaning) == nullptr; },
         [] { WizardScript::Click(syscleanup::kCancel); }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);

    std::vector<SShown> expected{{"Please Wait While Velamor Clears Your Recycle Bin...", true}};
    for (int dots = 0; dots < 6; ++dots) {
        expected.push_back({"Clearing Recycle Bin" + std::string(dots, '.') + "\t", true});
    }
    for (int dots = 0; dots < 5; ++dots) expected.push_back({"Clearing Telnet History" + std::string(dots, '.'), true});
    expected.push_back({"Done", true});
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, expected[i].text) << i;
        EXPECT_TRUE(shown[i].changed) << "the screen shows text " << i << " when the run pauses";
    }
}

TEST_F(SideDialogsTest, OrganizeOpensTheFavoritesFolderWithTheDesktopOpener) {
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    const auto opened = root() / "xdg-open-args";
    std::string argument;
    Steps steps = ToProxyPage();
    Append(steps, {
        {[] { return WizardScript::TopIs(dlg::kProxy); }, [] { WizardScript::Click(proxy::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kSysCleanup); }, [] { WizardScript::Click(syscleanup::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kIECleanup); }, [] { WizardScript::Click(iecleanup::kOrganize); }},
    });
    steps.push_back({[&] { return std::filesystem::exists(opened); },
                     [&] {
                         argument = kvtest::ReadFile(opened);
                         WizardScript::Click(iecleanup::kCancel);
                     }});
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    const auto favourites = platform::ShellFolder(platform::CSIDL_FAVORITES);
    ASSERT_TRUE(favourites);
    EXPECT_EQ(argument, favourites->string() + "\n") << "the folder, as one argument";
    EXPECT_TRUE(std::filesystem::is_directory(*favourites));
}

// A key pressed on a side dialog shown over the top page, after `text` is
// put into its edit `edit` and the edit is clicked (the keyboard follows
// the pointer).
WizardScript::Step KeyOnSideDialog(int dialog, int edit, std::string text, unsigned keysym) {
    return {[dialog] { return WizardScript::ShownDialog(dialog) != nullptr; },
            [=] {
                wxWindow& field = *WizardScript::ShownDialog(dialog)->FindWindow(edit);
                dynamic_cast<wxTextCtrl&>(field).SetValue(text);
                kvtest::ClickOnScreen(field);
                kvtest::PressKeyOnScreen(keysym);
            }};
}

int StoredChainLength() {
    CSettings stored;
    stored.QueryRegistry();
    return static_cast<int>(stored.getPrivacySettings()->mChainLength);
}

// Enter is the side dialogs' OK and Escape their Cancel, as in any dialog
// with OK and Cancel (only stock push buttons had them).
TEST_F(SideDialogsTest, EnterOkaysAndEscapeCancelsEverySideDialogWithOkAndCancel) {
    constexpr unsigned kEscape = 0xff1b;
    constexpr unsigned kReturn = 0xff0d;
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    int lengthAfterEscape = -1;
    int lengthAfterFocusedCancel = -1;
    int lengthAfterEnter = -1;
    std::vector<std::string> lines;
    const auto closed = [](int dialog, int page) {
        return [=] { return wxWindow::FindWindowById(dialog) == nullptr && WizardScript::TopIs(page); };
    };
    Steps steps = ToProxyPage();
    Append(steps, WizardScript::SetBox(dlg::kProxy, proxy::kChain, true));
    steps.push_back({[] { return true; }, [] { WizardScript::Click(proxy::kMultipleProxies); }});
    Append(steps, {
        {[] { return WizardScript::TopPage()->FindWindow(proxy::kAdvanced)->IsEnabled(); },
         [] { WizardScript::Click(proxy::kAdvanced); }},
        KeyOnSideDialog(dlg::kAdvProxy, advproxy::kChainLength, "3", kEscape),
        {closed(dlg::kAdvProxy, dlg::kProxy),
         [&] {
             lengthAfterEscape = StoredChainLength();
             WizardScript::Click(proxy::kAdvanced);
         }},
        // Enter on the Cancel picture while it has the keyboard cancels.
        {[] { return WizardScript::ShownDialog(dlg::kAdvProxy) != nullptr; },
         [] {
             wxTopLevelWindow& advanced = *WizardScript::ShownDialog(dlg::kAdvProxy);
             dynamic_cast<wxTextCtrl&>(*advanced.FindWindow(advproxy::kChainLength)).SetValue("4");
             kvtest::ClickOnScreen(*advanced.FindWindow(advproxy::kChainLength));
         }},
        {[] { return WizardScript::ShownDialog(dlg::kAdvProxy)->FindWindow(advproxy::kChainLength)->HasFocus(); },
         [] { WizardScript::ShownDialog(dlg::kAdvProxy)->FindWindow(advproxy::kCancel)->SetFocus(); }},
        {[] { return WizardScript::ShownDialog(dlg::kAdvProxy)->FindWindow(advproxy::kCancel)->HasFocus(); },
         [] { kvtest::PressKeyOnScreen(kReturn); }},
        {closed(dlg::kAdvProxy, dlg::kProxy),
         [&] {
             lengthAfterFocusedCancel = StoredChainLength();
             WizardScript::Click(proxy::kAdvanced);
         }},
        KeyOnSideDialog(dlg::kAdvProxy, advproxy::kChainLength, "5", kReturn),
        {closed(dlg::kAdvProxy, dlg::kProxy),
         [&] {
             lengthAfterEnter = StoredChainLength();
             WizardScript::Click(proxy::kNext);
         }},
        {[] { return WizardScript::TopIs(dlg::kSysCleanup); }, [] { WizardScript::Click(syscleanup::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kIECleanup); }, [] { WizardScript::Click(iecleanup::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kFiltration); }, [] { WizardScript::Click(filtration::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kProtection); }, [] { WizardScript::Click(protection::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kStopList); }, [] { WizardScript::Click(stoplist::kAdd); }},
        KeyOnSideDialog(dlg::kAddServer, addentry::kText, "kept.example.org", kReturn),
        {closed(dlg::kAddServer, dlg::kStopList), [] { WizardScript::Click(stoplist::kAdd); }},
        KeyOnSideDialog(dlg::kAddServer, addentry::kText, "dropped.example.org", kEscape),
        {closed(dlg::kAddServer, dlg::kStopList),
         [&] {
             for (const wxString& line : dynamic_cast<wxListBox*>(WizardScript::TopPage()->FindWindow(stoplist::kList))
                                             ->GetStrings()) {
                 lines.push_back(line.ToStdString());
             }
             WizardScript::Click(stoplist::kCancel);
         }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_NE(lengthAfterEscape, 3) << "Escape saves nothing";
    EXPECT_NE(lengthAfterFocusedCancel, 4) << "Enter on a focused Cancel saves nothing";
    EXPECT_EQ(lengthAfterEnter, 5) << "Enter saves as OK does";
    EXPECT_NE(std::ranges::find(lines, "kept.example.org"), lines.end());
    EXPECT_EQ(std::ranges::find(lines, "dropped.example.org"), lines.end());
}


// Texts typed in the Add dialogs keep their letters beyond ASCII (a folder
// ".../Köln", a server "bücher.example"): the lists keep UTF-8, while wx's
// plain conversions follow the C library's locale, which it leaves at "C".
TEST_F(SideDialogsTest, AddDialogsKeepTextsBeyondAscii) {
    constexpr unsigned kReturn = 0xff0d;
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    const std::filesystem::path folder = platform::ProfileFolder() / "Bilder" / "K\xC3\xB6ln";
    std::filesystem::create_directories(folder);
    const std::string server = "b\xC3\xBC" "cher.example";
    std::vector<std::string> folders;
    std::vector<std::string> servers;
    const auto typeInto = [](int dialog, std::string text) -> WizardScript::Step {
        return {[dialog] { return WizardScript::ShownDialog(dialog) != nullptr; },
                [dialog, text] {
                    wxWindow& field = *WizardScript::ShownDialog(dialog)->FindWindow(addentry::kText);
                    dynamic_cast<wxTextCtrl&>(field).SetValue(wxString::FromUTF8(text));
                    kvtest::ClickOnScreen(field);
                    kvtest::PressKeyOnScreen(kReturn);
                }};
    };
    const auto closed = [](int dialog, int page) {
        return [=] { return wxWindow::FindWindowById(dialog) == nullptr && WizardScript::TopIs(page); };
    };
    const auto lines = [](int list) {
        std::vector<std::string> texts;
        for (const wxString& line : dynamic_cast<wxListBox&>(*WizardScript::TopPage()->FindWindow(list)).GetStrings())
            texts.push_back(line.utf8_string());
        return texts;
    };
    Steps steps = ToProxyPage();
    steps.push_back({[] { return WizardScript::TopIs(dlg::kProxy); }, [] { WizardScript::Click(proxy::kNext); }});
    Append(steps, WizardScript::SetBox(dlg::kSysCleanup, syscleanup::kCustom, true));
    Append(steps, {
        {[] { return WizardScript::TopPage()->FindWindow(syscleanup::kAdd)->IsEnabled(); },
         [] { WizardScript::Click(syscleanup::kAdd); }},
        typeInto(dlg::kAddDir, folder.string()),
        {closed(dlg::kAddDir, dlg::kSysCleanup),
         [&] {
             folders = lines(syscleanup::kList);
             WizardScript::Click(syscleanup::kNext);
         }},
        {[] { return WizardScript::TopIs(dlg::kIECleanup); }, [] { WizardScript::Click(iecleanup::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kFiltration); }, [] { WizardScript::Click(filtration::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kProtection); }, [] { WizardScript::Click(protection::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kStopList); }, [] { WizardScript::Click(stoplist::kAdd); }},
        typeInto(dlg::kAddServer, server),
        {closed(dlg::kAddServer, dlg::kStopList),
         [&] {
             servers = lines(stoplist::kList);
             WizardScript::Click(stoplist::kCancel);
         }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_EQ(folders, std::vector<std::string>{folder.string()});
    EXPECT_NE(std::ranges::find(servers, server), servers.end());
    for (const auto& box : yes.boxes()) EXPECT_NE(box.text, "Invalid Directory");
}

// Clicks made while Run Now holds its page are read once the run is over.
// The first Next opens the filtration page; the second reached the covered
// page's Next as well and opened a second filtration page, and then neither
// Cancel nor Finish could end the wizard.
TEST_F(SideDialogsTest, NextClickedTwiceWhileRunNowRunsOpensNoPageTwice) {
    const kvtest::WindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "openbox is not installed";
    kvtest::MessageBoxRecorder yes(platform::IDYES);
    bool clicked = false;
    CWizCleaningDlg::SetPacer([&](unsigned) {
        if (clicked) return;
        clicked = true;
        WizardScript::Click(iecleanup::kNext);
        WizardScript::Click(iecleanup::kNext);
    });
    using Clock = std::chrono::steady_clock;
    Clock::time_point settled;
    std::vector<int> open;
    Steps steps = ToProxyPage();
    Append(steps, {
        {[] { return WizardScript::TopIs(dlg::kProxy); }, [] { WizardScript::Click(proxy::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kSysCleanup); }, [] { WizardScript::Click(syscleanup::kNext); }},
    });
    Append(steps, WizardScript::SetBox(dlg::kIECleanup, iecleanup::kCookies, true));
    Append(steps, {
        {[] { return true; }, [] { WizardScript::Click(iecleanup::kRunNow); }},
        // Time for the second click to be read and acted on.
        {[&] { return clicked && WizardScript::TopIs(dlg::kFiltration); },
         [&] { settled = Clock::now() + std::chrono::seconds(1); }},
        {[&] { return Clock::now() >= settled && WizardScript::OnScreen(*WizardScript::TopPage()); },
         [&] {
             for (std::size_t i = 0; i < g_pageStack.Count(); ++i) {
                 open.push_back(dynamic_cast<CWizPage&>(*g_pageStack.At(i)).GetId());
             }
             // Checked here: with a page open twice, Cancel ends nothing.
             std::vector<int> sorted = open;
             std::ranges::sort(sorted);
             EXPECT_TRUE(std::ranges::adjacent_find(sorted) == sorted.end()) << "a page is open twice";
             CWizPage& top = *WizardScript::TopPage();
             WizardScript::ClickIn(top, top.CancelButton().GetId());
         }},
    });
    EXPECT_EQ(RunWizard(std::move(steps)), kPageEndResult);
    EXPECT_TRUE(clicked);
    const std::vector<int> road{dlg::kWelcome, dlg::kAutoConfig, dlg::kSetupType, dlg::kProxy,
                                dlg::kSysCleanup, dlg::kIECleanup, dlg::kFiltration};
    ASSERT_GE(open.size(), road.size());
    EXPECT_TRUE(std::equal(road.begin(), road.end(), open.begin()));
}

}  // namespace
}  // namespace wizard

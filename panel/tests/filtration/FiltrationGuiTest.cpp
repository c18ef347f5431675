/*
 * GUI tests for the filtration pages on a real GTK display: the CAdvFltrDlg container that
 * switches between the incoming and outgoing sub-pages, the message windows those pages place in
 * CFilterSwitch's slots, boxes and edits that write straight into the host's working settings, the
 * server-name dialog behind the stop list's Add, and CAdServerDlg, which is filled from
 * CBaseServer's static engine settings. Layout checks read the drawn geometry through
 * ControlLayout's helpers. A test that changes CBaseServer::mSettings saves a copy first and
 * writes it back under mSettingsCS when it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include <glib.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "ControlLayout.h"
#include "GuiTest.h"
#include "controls/CAnimatedGifStatic.h"
#include "panel/app/CServerHost.h"
#include "panel/automation/CFilterSwitch.h"
#include "panel/filtration/CAdServerDlg.h"
#include "panel/filtration/CAddFltrSrvrDlg.h"
#include "panel/filtration/CAdvFltrDlg.h"
#include "panel/filtration/CAdvFltrInDlg.h"
#include "panel/filtration/CAdvFltrOutDlg.h"
#include "panel/filtration/FiltrationIds.h"
#include "panel/main/CPageMakers.h"
#include "panel/tests/support/PageGuiTest.h"
#include "relay/engine/CBaseServer.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRoot.h"

namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// Copies the list's lines as UTF-8 in the order the list shows them, so a comparison also checks
// sorting and where an added line landed.
Strings Lines(const wxListBox* list) {
    Strings lines;
    for (const wxString& s : list->GetStrings()) lines.push_back(s.utf8_string());
    return lines;
}

// A list box shows its widest line whole once scrolled, and shows the bars
// that scroll it beside its lines, not only while the pointer is over it.
void ExpectEveryLineReachable(const wxListBox& list, const std::string& name) {
    // Widths are measured with the list's own font through GetTextExtent, so they match what the
    // list draws.
    int widest = 0;
    for (const wxString& line : list.GetStrings()) widest = std::max(widest, list.GetTextExtent(line).x);
    const kvtest::SListView view = kvtest::ReadListView(list);
    ASSERT_GT(view.view.width, 0) << name;
    // A guard on the test data: if the longest line already fits, the checks below would pass
    // without testing anything.
    ASSERT_GT(widest, view.view.width) << name << ": the case needs a line wider than the list";
    EXPECT_GE(view.contentWidth, widest) << name;
    EXPECT_TRUE(view.horizontalBar) << name << ": a cut line gives no sign of its rest";
    // The vertical bar is demanded only when the lines are taller than the visible area.
    if (view.contentHeight > view.view.height) {
        EXPECT_TRUE(view.verticalBar) << name << ": lines below are hidden";
    }
}

// The warnings and critical messages GTK and GLib log while it lives (the
// toolkit's own complaints, which a user's terminal would show).
class ToolkitWarnings {
public:
    // For the object's lifetime Record is GLib's default log handler, and the destructor puts back
    // the handler saved here. Copies are deleted because each copy would restore previous_ a
    // second time.
    ToolkitWarnings() : previous_(g_log_set_default_handler(&ToolkitWarnings::Record, this)) {}
    ~ToolkitWarnings() { g_log_set_default_handler(previous_, nullptr); }
    ToolkitWarnings(const ToolkitWarnings&) = delete;
    ToolkitWarnings& operator=(const ToolkitWarnings&) = delete;

    const Strings& Messages() const { return messages_; }

private:
    static void Record(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer self) {
        // Only warning and critical levels are kept. A null domain or message becomes an empty
        // string, so a record reads like "Gtk: text".
        if ((level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)) == 0) return;
        static_cast<ToolkitWarnings*>(self)->messages_.push_back(std::string(domain ? domain : "") + ": " +
                                                                 (message ? message : ""));
    }

    GLogFunc previous_;
    Strings messages_;
};

// Chosen to be wider than the list boxes; ExpectEveryLineReachable asserts that it is.
const std::string kLongHost = "banners.very-long-advertising-network.example.com";

class FiltrationGuiTest : public paneltest::PageGuiTest {
protected:
    // Registering these makers lets CAdvFltrDlg build its incoming and outgoing sub-pages by
    // template id inside the test.
    FiltrationGuiTest() : PageGuiTest("filtration") {
        // The sub-pages are made by template id, as the page factory makes them.
        CPageMakers::Set(IDD_ADV_FLTR_IN, [](CServerHost& host) {
            return std::unique_ptr<CBaseDlg>(std::make_unique<CAdvFltrInDlg>(&host));
        });
        CPageMakers::Set(IDD_ADV_FLTR_OUT, [](CServerHost& host) {
            return std::unique_ptr<CBaseDlg>(std::make_unique<CAdvFltrOutDlg>(&host));
        });
    }

    // The host's settings object, which the pages edit directly; tests read it to see what a click
    // stored.
    CFiltrationSettings& Working() { return *host_.GetSettings().getFiltrationSettings(); }
};

// The box that switches a page's filtration leads its group's title, as
// the toolkit really draws both: its check mark keeps a gap before the
// title and lies on no text.
TEST_F(FiltrationGuiTest, FiltrationSwitchesLeadTheirGroupTitlesWithoutCoveringThem) {
    // Smallest number of pixels allowed between the right edge of the check mark and the left edge
    // of the title's ink.
    constexpr int kGap = 3;
    auto* page = Make<CAdvFltrDlg>(IDD_ADV_FLTR);
    const std::pair<int, const char*> switches[] = {{IDC_IN_ENABLE, "Enable Incoming Filtration"},
                                                    {IDC_OUT_ENABLE, "Enable Outgoing Filtration"}};
    for (const auto& [id, title] : switches) {
        // The outgoing switch is only on the outgoing sub-page, so its zone button is clicked
        // first and the UI is pumped before the lookup.
        if (id == IDC_OUT_ENABLE) Click(page->FindWindow(IDC_FLTR_ZONE_OUT));
        kvtest::PumpUi(100ms);
        const wxWindow* box = page->SubPage()->FindWindow(id);
        ASSERT_NE(box, nullptr) << id;
        const kvtest::SWindowLayout layout = kvtest::ReadLayout(*frame_);
        const auto found = std::find_if(layout.controls.begin(), layout.controls.end(),
                                        [&](const kvtest::SControl& c) { return c.window == box; });
        ASSERT_NE(found, layout.controls.end());
        // A check box is expected to report exactly one mark area.
        ASSERT_EQ(1u, found->marks.size());
        // The square box itself, without the room GTK leaves after it.
        const kvtest::SScreenRect markArea = found->marks.front();
        // The width is capped at the height to keep only the square: a 40x16 mark area becomes
        // 16x16.
        const kvtest::SScreenRect mark{markArea.x, markArea.y, std::min(markArea.width, markArea.height),
                                       markArea.height};
        bool titleShown = false;
        for (const kvtest::SControl& control : layout.controls) {
            // Unmapped controls are skipped because nothing of them is on the screen.
            if (!control.mapped) continue;
            for (const kvtest::SControlText& text : control.texts) {
                if (text.text.find(title) != std::string::npos) {
                    titleShown = true;
                    // The gap runs from the mark's right edge to the left edge of the title's ink,
                    // at least kGap pixels.
                    EXPECT_GE(text.ink.x - mark.Right(), kGap)
                        << title << ": the title's text at " << text.ink.ToString() << " touches the box at "
                        << mark.ToString();
                }
                // The box's own texts skip the overlap check, though the title gap above still
                // applies to them.
                if (control.window == box) continue;
                EXPECT_FALSE(text.ink.Overlaps(mark))
                    << kvtest::Describe(*box) << " at " << mark.ToString() << " lies on the text "
                    << kvtest::Quoted(text.text) << " at " << text.ink.ToString();
            }
        }
        EXPECT_TRUE(titleShown) << title;
    }
}

// The pages are made anew each time they are opened: a toolkit warning made
// by their layout would fill the user's terminal over a long session.
TEST_F(FiltrationGuiTest, OpeningTheFiltrationPagesLogsNoToolkitWarning) {
    // Built before the page, so warnings raised while the page is created are recorded.
    const ToolkitWarnings warnings;
    auto* page = Make<CAdvFltrDlg>(IDD_ADV_FLTR);
    kvtest::PumpUi(100ms);
    ASSERT_NE(dynamic_cast<CAdvFltrInDlg*>(page->SubPage()), nullptr);
    Click(page->FindWindow(IDC_FLTR_ZONE_OUT));
    kvtest::PumpUi(100ms);
    ASSERT_NE(dynamic_cast<CAdvFltrOutDlg*>(page->SubPage()), nullptr);
    // Destroying and then pumping lets warnings from tearing the pages down reach the recorder as
    // well.
    page->Destroy();
    kvtest::PumpUi(10ms);
    EXPECT_EQ(warnings.Messages(), Strings{});
}

TEST_F(FiltrationGuiTest, ContainerSwitchesPagesAndEachFillsItsFilterSlotWhileItLives) {
    Working().mInFiltration.setEnable(true);
    auto* page = Make<CAdvFltrDlg>(IDD_ADV_FLTR);
    auto* in = dynamic_cast<CAdvFltrInDlg*>(page->SubPage());
    ASSERT_NE(in, nullptr) << "the container opens on the incoming page";
    EXPECT_TRUE(page->Header()->IsLoaded());
    CFilterSwitch& filters = host_.GetFilterSwitch();
    // The live incoming page has put its message window into the switch's incoming slot.
    ASSERT_EQ(filters.GetInFilterWnd(), in->GetMessageWindow());
    EXPECT_TRUE(in->Box(IDC_IN_SCRIPTS)->IsEnabled());

    // Sending the off message through the slot must untick the switch, disable the boxes that
    // depend on it, and clear the working flag.
    platform::SendMessage(filters.GetInFilterWnd(), WM_INFILTER_OFF, 0, 0);
    EXPECT_FALSE(in->Box(IDC_IN_ENABLE)->GetValue());
    EXPECT_FALSE(in->Box(IDC_IN_SCRIPTS)->IsEnabled());
    EXPECT_FALSE(Working().mInFiltration.getEnable());

    // Switching zones destroys the incoming page, and its slot must return to an empty HWND.
    Click(page->FindWindow(IDC_FLTR_ZONE_OUT));
    auto* out = dynamic_cast<CAdvFltrOutDlg*>(page->SubPage());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(filters.GetInFilterWnd(), platform::HWND()) << "the incoming page cleared its slot";
    ASSERT_EQ(filters.GetOutFilterWnd(), out->GetMessageWindow());
    platform::SendMessage(filters.GetOutFilterWnd(), WM_OUTFILTER_ON, 0, 0);
    EXPECT_TRUE(out->Box(IDC_OUT_ENABLE)->GetValue());
    EXPECT_TRUE(out->Box(IDC_OUT_COOKIES)->IsEnabled());
    EXPECT_EQ(Working().mOutFiltration.IsEnable(), 1);

    page->Destroy();
    // Destroying the container empties the outgoing slot in the same way.
    EXPECT_EQ(filters.GetOutFilterWnd(), platform::HWND());
}

TEST_F(FiltrationGuiTest, IncomingTitleEditTakesFiftyCharactersAndBoxesStoreAtOnce) {
    Working().mInFiltration.setEnable(true);
    // Records the message box that the over-long title raises instead of showing it.
    kvtest::MessageBoxRecorder boxes;
    auto* page = Make<CAdvFltrInDlg>(IDD_ADV_FLTR_IN);
    EXPECT_FALSE(page->TitleEdit()->IsEnabled());
    EXPECT_FALSE(page->FindWindow(IDC_IN_DESELECT_ALL)->IsShown());
    Toggle(page->Box(IDC_IN_TITLE));
    EXPECT_TRUE(Working().mInFiltration.getIsBlockTitle());
    ASSERT_TRUE(page->TitleEdit()->IsEnabled());

    // Fifty characters are stored as they are. Fifty-one make the edit show and store "Kavelin
    // Professional Edition" instead, with exactly one box shown.
    page->TitleEdit()->SetValue(wxString(50, 'x'));
    EXPECT_EQ(std::string(Working().mInFiltration.getBlockTitle()), std::string(50, 'x'));
    page->TitleEdit()->SetValue(wxString(51, 'x'));
    EXPECT_EQ(page->TitleEdit()->GetValue(), "Kavelin Professional Edition");
    EXPECT_EQ(std::string(Working().mInFiltration.getBlockTitle()), "Kavelin Professional Edition");
    EXPECT_EQ(boxes.boxes().size(), 1u);

    // Select All ticks the boxes, writes them to the working settings, and swaps which of the two
    // buttons is shown.
    Click(page->FindWindow(IDC_IN_SELECT_ALL));
    EXPECT_TRUE(page->Box(IDC_IN_JAVA)->GetValue());
    EXPECT_EQ(Working().mAdvancedFiltration.mDisableJavaApplets, 1u);
    EXPECT_TRUE(page->FindWindow(IDC_IN_DESELECT_ALL)->IsShown());
    EXPECT_FALSE(page->FindWindow(IDC_IN_SELECT_ALL)->IsShown());
    page->Destroy();
}

TEST_F(FiltrationGuiTest, OutgoingAddAsksForTheNameAndListsItInLowerCase) {
    Working().mOutFiltration.SetEnable(1);
    Working().mOutFiltration.SetEnableServerList(1);
    Working().mOutFiltration.SetServerStopList({"zz.example"});
    auto* page = Make<CAdvFltrOutDlg>(IDD_ADV_FLTR_OUT);
    EXPECT_TRUE(page->StopList()->IsEnabled());
    bool asked = false;
    // Queued before the click: the Add dialog's modal loop runs it, finds the modal
    // CAddFltrSrvrDlg among the top-level windows, checks the prefilled name, types a mixed-case
    // one and presses OK. Without it, Click would block in that loop.
    page->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CAddFltrSrvrDlg*>(window);
            if (!dialog || !dialog->IsModal()) continue;
            asked = true;
            EXPECT_EQ(dialog->Edit()->GetValue(), "www.servername.com");
            dialog->Edit()->SetValue("Ads.Example");
            dialog->OnOk();
            return;
        }
    });
    Click(page->FindWindow(IDC_OUT_ADD));
    EXPECT_TRUE(asked);
    // "Ads.Example" is stored lower-cased and shown ahead of "zz.example", in the list and in the
    // settings alike.
    EXPECT_EQ(Lines(page->StopList()), (Strings{"ads.example", "zz.example"}));
    EXPECT_EQ(Working().mOutFiltration.GetServerStopList(), (Strings{"ads.example", "zz.example"}));

    // Index 1 is "zz.example", so Remove leaves only "ads.example".
    page->StopList()->SetSelection(1);
    Click(page->FindWindow(IDC_OUT_REMOVE));
    EXPECT_EQ(Lines(page->StopList()), Strings{"ads.example"});
    // Unticking the server-list box disables both the list and Add.
    Toggle(page->Box(IDC_OUT_SERVER_LIST));
    EXPECT_FALSE(page->StopList()->IsEnabled());
    EXPECT_FALSE(page->FindWindow(IDC_OUT_ADD)->IsEnabled());
    page->Destroy();
}

TEST_F(FiltrationGuiTest, OutgoingAddRefusesANameTheFilterCannotMatchAndListsNothing) {
    Working().mOutFiltration.SetEnable(1);
    Working().mOutFiltration.SetEnableServerList(1);
    Working().mOutFiltration.SetServerStopList({"zz.example"});
    kvtest::MessageBoxRecorder boxes;
    auto* page = Make<CAdvFltrOutDlg>(IDD_ADV_FLTR_OUT);
    page->CallAfter([&] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<CAddFltrSrvrDlg*>(window);
            if (!dialog || !dialog->IsModal()) continue;
            // A name with an asterisk is refused: one box quotes it, and neither the list nor the
            // settings change.
            dialog->Edit()->SetValue("ads*.example");
            dialog->OnOk();
            return;
        }
    });
    Click(page->FindWindow(IDC_OUT_ADD));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].text.find("\"ads*.example\" is not a server name"), std::string::npos);
    EXPECT_EQ(Lines(page->StopList()), Strings{"zz.example"});
    EXPECT_EQ(Working().mOutFiltration.GetServerStopList(), Strings{"zz.example"});
    page->Destroy();
}

TEST_F(FiltrationGuiTest, AdServerListsStartFromTheEngineAndMoveTheSelectedLine) {
    // The engine settings are static and shared, so a copy is kept here and written back when the
    // test ends.
    const CSettings previous = CBaseServer::GetSettings();
    {
        std::lock_guard lock(CBaseServer::mSettingsCS);
        CFiltrationBanners& engine = CBaseServer::mSettings.getFiltrationSettings()->mInFiltration.mBanners;
        engine.SetAllowedServerList({"b.ads", "a.ads"});
        engine.SetBlockedServerList({});
        engine.SetCustomServerList({});
    }
    // The working list has an extra line, yet the dialog shows only the engine's two lines,
    // sorted: "b.ads","a.ads" is shown as "a.ads","b.ads".
    Working().mInFiltration.mBanners.SetAllowedServerList({"b.ads", "a.ads", "unapplied.ads"});
    Working().mInFiltration.mBanners.SetBlockedServerList({});

    CAdServerDlg dialog(&host_);
    ASSERT_TRUE(dialog.Create(nullptr));
    EXPECT_EQ(Lines(dialog.List(IDC_AD_ALLOWED)), (Strings{"a.ads", "b.ads"}));
    // Index 1 is "b.ads". Add moves it to the blocked list, and the working allowed list loses it
    // but keeps "unapplied.ads".
    dialog.List(IDC_AD_ALLOWED)->SetSelection(1);
    Click(dialog.FindWindow(IDC_AD_ADD));
    EXPECT_EQ(Lines(dialog.List(IDC_AD_ALLOWED)), Strings{"a.ads"});
    EXPECT_EQ(Lines(dialog.List(IDC_AD_BLOCKED)), Strings{"b.ads"});
    EXPECT_EQ(Working().mInFiltration.mBanners.GetBlockedServerList(), Strings{"b.ads"});
    EXPECT_EQ(Working().mInFiltration.mBanners.GetAllowedServerList(), (Strings{"a.ads", "unapplied.ads"}));

    // OK is clicked from inside the modal loop, so ShowModal returns wxID_OK instead of waiting.
    dialog.CallAfter([&] { Click(dialog.FindWindow(IDC_AD_OK)); });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    // The lock is held to the end of the scope while the saved settings are restored.
    std::lock_guard lock(CBaseServer::mSettingsCS);
    CBaseServer::mSettings = previous;
}

TEST_F(FiltrationGuiTest, AdServerListsScrollToTheirWidestLines) {
    const CSettings previous = CBaseServer::GetSettings();
    {
        std::lock_guard lock(CBaseServer::mSettingsCS);
        CFiltrationBanners& engine = CBaseServer::mSettings.getFiltrationSettings()->mInFiltration.mBanners;
        engine.SetAllowedServerList({"adafruit.com", "addons.mozilla.org", kLongHost});
        engine.SetBlockedServerList({"adform.net", "adnxs.com", "advertising.com", "amazon-adsystem.com", "criteo.com",
                                     "doubleclick.net", "googleadservices.com", "googlesyndication.com", kLongHost});
        engine.SetCustomServerList({kLongHost});
    }
    CAdServerDlg dialog(&host_);
    ASSERT_TRUE(dialog.Create(nullptr));
    // Showing and pumping lets the lists get their real size before their geometry is read.
    dialog.Show();
    kvtest::PumpUi(300ms);
    const std::pair<int, const char*> lists[] = {
        {IDC_AD_ALLOWED, "allowed"}, {IDC_AD_BLOCKED, "blocked"}, {IDC_AD_CUSTOM, "custom"}};
    for (const auto& [id, name] : lists) ExpectEveryLineReachable(*dialog.List(id), name);
    dialog.Hide();
    std::lock_guard lock(CBaseServer::mSettingsCS);
    CBaseServer::mSettings = previous;
}

TEST_F(FiltrationGuiTest, StopListScrollsToItsWidestLine) {
    Working().mOutFiltration.SetEnable(1);
    Working().mOutFiltration.SetEnableServerList(1);
    // Only kLongHost is wider than the list, and the vertical bar is checked only if these eight
    // lines overflow its height.
    Working().mOutFiltration.SetServerStopList({"a.example", kLongHost, "b.example", "c.example", "d.example",
                                                "e.example", "f.example", "g.example"});
    auto* page = Make<CAdvFltrOutDlg>(IDD_ADV_FLTR_OUT);
    kvtest::PumpUi(300ms);
    ExpectEveryLineReachable(*page->StopList(), "stop list");
    page->Destroy();
}

}  // namespace

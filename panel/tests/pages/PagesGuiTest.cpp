/*
 * GUI tests of the panel's pages and popups, run against a real X server through the PageGuiTest
 * fixture. Most tests feed a process-wide log or worker bridge held in CBaseServer, pump the UI
 * until the page reflects the change, then inspect widgets, screen pixels or GTK buffer signals.
 * Because those logs and bridges are shared statics, tests clear or reset them, so the next test
 * starts empty. Modal dialogs are driven by work queued with CallAfter, which runs once
 * ShowModal's loop starts, and MessageBoxRecorder captures message boxes instead of blocking on
 * them. The popup press tests are parameterised over a table of dialogs and press points.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtk/gtk.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "CXServer.h"
#include "GuiTest.h"
#include "RealInput.h"
#include "ScreenCheck.h"
#include "controls/CAnimatedGifStatic.h"
#include "controls/CColourLabel.h"
#include "controls/CGifButton.h"
#include "controls/CSortList.h"
#include "panel/app/CServerHost.h"
#include "panel/filtration/CAdServerDlg.h"
#include "panel/pages/ActivityPageIds.h"
#include "panel/pages/CActivChainDlg.h"
#include "panel/pages/CActivFilterDlg.h"
#include "panel/pages/CActivProgDlg.h"
#include "panel/pages/CActivityDlg.h"
#include "panel/pages/CAnalyzerDlg.h"
#include "panel/pages/CAutoConfigDlg.h"
#include "panel/pages/CGeneralDlg.h"
#include "panel/pages/CHelpDlg.h"
#include "panel/pages/CHunterDlg.h"
#include "panel/pages/CProxyAnalyzerAdvancedSettings.h"
#include "panel/pages/CProxyDlg.h"
#include "panel/pages/CProxyListDlg.h"
#include "panel/pages/GeneralPageIds.h"
#include "panel/pages/ProxyPageIds.h"
#include "panel/tests/support/PageGuiTest.h"
#include "platform/InternetConnection.h"
#include "relay/analyzer/CAnalyzerThread.h"
#include "relay/engine/CBaseServer.h"
#include "relay/hunter/CHunterThread.h"
#include "relay/pool/CBProxyChain.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempRoot.h"

namespace {

using namespace std::chrono_literals;

// A raw request whose agent and host lines the program log reads to fill a row's program and
// destination columns.
constexpr const char* kIeRequest =
    "GET / HTTP/1.0\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0)\r\nHost: gui.example\r\n\r\n";

class PagesGuiTest : public paneltest::PageGuiTest {
protected:
    PagesGuiTest() : PageGuiTest("pages") {}
    // Closes the test frame and drops any forced connection state, so a test that called
    // SetConnectedState cannot leak it into the next one.
    ~PagesGuiTest() override {
        CloseFrame();
        platform::internet_test::SetConnectedState(std::nullopt);
    }

    // Sends only a left-button release, with no press before it, through the control's own
    // handlers.
    static void LeftUp(wxWindow* control) {
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetEventObject(control);
        control->ProcessWindowEvent(up);
    }
    // SetValue, unlike ChangeValue, emits a text-changed event, so the page's handlers run as if
    // the user had typed.
    static void Type(wxTextCtrl* edit, const char* text) { edit->SetValue(text); }

    // The two pages that show a worker's log, and the bridge the worker
    // logs through.
    struct WorkerLogPage {
        // Used only to label failure messages.
        const char* name;
        std::function<wxTextCtrl*()> make;
        // A reference to the worker's live config, so the test logs through the same object the
        // running worker would.
        CProxyConfig& bridge;
    };
    // Each entry builds its page in the fixture's frame and returns that page's log edit.
    std::vector<WorkerLogPage> WorkerLogPages() {
        return {{"analyzer", [this] { return Make<CAnalyzerDlg>(IDD_ANALYZER)->Log(); },
                 CBaseServer::mAnalyzerThread.GetProxyConfig()},
                {"hunter", [this] { return Make<CHunterDlg>(IDD_HUNTER)->Log(); },
                 CBaseServer::m_HunterThread.getProxyConfig()}};
    }
};

// Opening the activity page selects the programs sub-page. A logged request becomes one row, and
// an identical second request adds a second row rather than merging. Clearing empties the list
// once the log's reset notice is processed.
TEST_F(PagesGuiTest, ActivityTabOpensOnProgramsAndItsZonesSwitchSubPages) {
    CBaseServer::m_ProgLog.ClearProgLog();
    CBaseServer::m_ProgLog.UpdateProgLog(kIeRequest);
    auto* page = Make<CActivityDlg>(IDD_ACTIVITY);
    auto* programs = dynamic_cast<CActivProgDlg*>(page->SubPage());
    ASSERT_NE(programs, nullptr);
    // Rows arrive through posted notices, so the UI loop must run before the count changes.
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return programs->List()->GetItemCount() == 1; }, 2s));
    EXPECT_EQ(programs->List()->GetItemText(0, 1), "Internet Explorer");
    EXPECT_EQ(programs->List()->GetItemText(0, 2), "gui.example");

    CBaseServer::m_ProgLog.UpdateProgLog(kIeRequest);
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return programs->List()->GetItemCount() == 2; }, 2s));
    programs->OnClear();
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return programs->List()->GetItemCount() == 0; }, 2s))
        << "the list empties when the log posts its reset";

    // Clicking the chains zone swaps the sub-page and loads the header picture. Clicking the same
    // zone again must keep the very same sub-page object.
    Click(page->FindWindow(IDC_ZONE_CHAINS));
    EXPECT_NE(dynamic_cast<CActivChainDlg*>(page->SubPage()), nullptr);
    EXPECT_TRUE(page->Header()->IsLoaded());
    CBaseDlg* chains = page->SubPage();
    Click(page->FindWindow(IDC_ZONE_CHAINS));
    EXPECT_EQ(page->SubPage(), chains) << "the zone of the page shown does nothing";
    page->Destroy();
}

// The clear picture under a log clears it on a click, and not when the
// user presses on it and lets go elsewhere.
TEST_F(PagesGuiTest, ClearPictureReleasedOffItKeepsTheLog) {
    CBaseServer::m_ProgLog.ClearProgLog();
    CBaseServer::m_ProgLog.UpdateProgLog(kIeRequest);
    auto* programs = Make<CActivProgDlg>(IDD_ACTIV_PROG);
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return programs->List()->GetItemCount() == 1; }, 2s));
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*frame_));
    wxWindow* clear = programs->FindWindow(IDC_CLEAR_VIEW);
    ASSERT_NE(clear, nullptr);
    // The press lands 5 pixels in from the picture's left edge at half its height. The pointer
    // then moves 60 and then 120 pixels left, so the release falls well outside the picture. The
    // pauses let the server deliver each motion before the next.
    const wxRect at = kvtest::OnScreen(*clear);
    const wxPoint from(at.x + 5, at.y + at.height / 2);
    kvtest::PressOnScreen(from);
    kvtest::PumpUi(50ms);
    kvtest::MoveOnScreen(from - wxPoint(60, 0));
    kvtest::PumpUi(50ms);
    kvtest::MoveOnScreen(from - wxPoint(120, 0));
    kvtest::PumpUi(50ms);
    kvtest::ReleaseOnScreen();
    // Gives a click handler time to have emptied the list, had the release counted as a click.
    kvtest::PumpUi(300ms);
    EXPECT_EQ(programs->List()->GetItemCount(), 1) << "released off the picture";
    // A real press and release on the picture does clear the list.
    kvtest::ClickOnScreen(*clear);
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return programs->List()->GetItemCount() == 0; }, 2s));
    programs->Destroy();
    CBaseServer::m_ProgLog.ClearProgLog();
}

// The program list sorts by its columns; the chain page's controls are on
// white; the logs 1133 and 1175 are on white.
TEST_F(PagesGuiTest, ProgramListSortsAndTheLogPagesHaveTheirColours) {
    CBaseServer::m_ProgLog.ClearProgLog();
    auto* programs = Make<CActivProgDlg>(IDD_ACTIV_PROG);
    auto* list = dynamic_cast<CSortList*>(programs->FindWindow(IDC_PROG_LIST));
    ASSERT_NE(list, nullptr) << "1186 is a CSortList";
    // A non-null tooltip shows that the sorting header was set up.
    EXPECT_NE(list->ToolTip(), nullptr) << "its header was set up";
    programs->Destroy();

    auto* chains = Make<CActivChainDlg>(IDD_ACTIV_CHAIN);
    // Among the controls only the tree is checked by id. Every group box on the page must also sit
    // on white.
    for (const int id : {IDC_CHAIN_TREE}) EXPECT_EQ(chains->FindWindow(id)->GetBackgroundColour(), *wxWHITE) << id;
    for (wxWindow* child : chains->GetChildren()) {
        if (dynamic_cast<wxStaticBox*>(child)) {
            EXPECT_EQ(child->GetBackgroundColour(), *wxWHITE);
        }
    }
    chains->Destroy();

    auto* filter = Make<CActivFilterDlg>(IDD_ACTIV_FILTER);
    EXPECT_EQ(filter->FindWindow(IDC_FILTER_TEXT)->GetBackgroundColour(), *wxWHITE);
    filter->Destroy();
    auto* hunter = Make<CHunterDlg>(IDD_HUNTER);
    EXPECT_EQ(hunter->FindWindow(IDC_HUNTER_LOG)->GetBackgroundColour(), *wxWHITE);
    hunter->Destroy();
}

// Dark pixels (text) in the part of a control below its top rows, as the
// X server shows it.
int InkBelow(const wxWindow& control, int skip) {
    const wxRect at = kvtest::OnScreen(control);
    // Skips the top skip rows (the caller passes 30, past the header), so only the row area is
    // counted.
    const kvtest::SRgbImage image = kvtest::CXServer().Capture({at.x, at.y + skip, at.width, at.height - skip});
    int ink = 0;
    // The image is packed RGB triples. A pixel counts as ink when all three channels are under 96,
    // and the i + 2 bound stops before a trailing partial triple.
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        if (image.rgb[i] < 96 && image.rgb[i + 1] < 96 && image.rgb[i + 2] < 96) ++ink;
    }
    return ink;
}

// While the engine keeps logging requests (a stream of notices to the
// page), the rows it added are drawn on the screen: the list lays its rows
// out between the notices, not only when the user moves the mouse.
TEST_F(PagesGuiTest, ProgramRowsAreDrawnWhileTheEngineKeepsLogging) {
    CBaseServer::m_ProgLog.ClearProgLog();
    auto* programs = Make<CActivProgDlg>(IDD_ACTIV_PROG);
    auto* list = dynamic_cast<wxListCtrl*>(programs->FindWindow(IDC_PROG_LIST));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*frame_));
    std::atomic<bool> stop{false};
    // The thread plays the engine: it logs a request every 200 microseconds for at most 10
    // seconds, so notices keep arriving while the screen is checked.
    std::thread engine([&] {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!stop && std::chrono::steady_clock::now() < limit) {
            CBaseServer::m_ProgLog.UpdateProgLog(kIeRequest);
            std::this_thread::sleep_for(200us);
        }
    });
    // More than 20 rows shows the stream is flowing before any screenshot is taken.
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return list->GetItemCount() > 20; }, 2s));
    int drawn = 0;
    // Three separate draws, each required to show over 50 dark pixels below the 30-pixel top band,
    // so one lucky repaint cannot pass the test.
    for (int i = 0; i < 3; ++i) {
        if (kvtest::WaitUntilDrawn(*frame_) && InkBelow(*list, 30) > 50) ++drawn;
    }
    // Stop and join before asserting, so the thread is not still logging when the page is
    // destroyed.
    stop = true;
    engine.join();
    EXPECT_EQ(drawn, 3) << "rows not drawn while the log grew";
    programs->Destroy();
    CBaseServer::m_ProgLog.ClearProgLog();
}

// A client's Host line may carry any bytes; the destination it names is
// drawn, not left blank because it is not UTF-8.
TEST_F(PagesGuiTest, ADestinationThatIsNotUtf8IsStillShown) {
    CBaseServer::m_ProgLog.ClearProgLog();
    // The host line carries a byte that is not valid UTF-8. The destination cell must show it with
    // a replacement character, the same rule ValidUtf8 applies.
    CBaseServer::m_ProgLog.UpdateProgLog(
        "GET / HTTP/1.0\r\nUser-Agent: MSIE\r\nHost: caf\xE9.example:80\r\n\r\n");
    auto* programs = Make<CActivProgDlg>(IDD_ACTIV_PROG);
    auto* list = dynamic_cast<wxListCtrl*>(programs->FindWindow(IDC_PROG_LIST));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return list->GetItemCount() == 1; }, 2s));
    EXPECT_EQ(list->GetItemText(0, 2), wxString::FromUTF8("caf\xEF\xBF\xBD.example:80"));
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*frame_));
    wxRect cell;
    ASSERT_TRUE(list->GetSubItemRect(0, 2, cell));
    const wxRect at = kvtest::OnScreen(*list);
    // The cell rectangle is relative to the list, so it is offset by the list's screen position to
    // capture just that cell.
    const kvtest::SRgbImage image =
        kvtest::CXServer().Capture({at.x + cell.x, at.y + cell.y, cell.width, cell.height});
    int ink = 0;
    for (std::size_t i = 0; i + 2 < image.rgb.size(); i += 3) {
        if (image.rgb[i] < 96 && image.rgb[i + 1] < 96 && image.rgb[i + 2] < 96) ++ink;
    }
    // More than 20 dark pixels means glyphs were actually drawn in the cell.
    EXPECT_GT(ink, 20) << "the destination cell is blank on the screen";
    programs->Destroy();
    CBaseServer::m_ProgLog.ClearProgLog();
}

TEST_F(PagesGuiTest, ChainAndFilterPagesFollowTheirLogs) {
    CBaseServer::m_ChainLog.RemoveAllElements();
    CBProxyChain chain;
    // One logged chain shows as two tree items, the first named Connection1.
    CBaseServer::m_ChainLog.AddItem(chain, 0, false, "dest.example:443");
    auto* page = Make<CActivityDlg>(IDD_ACTIVITY);
    Click(page->FindWindow(IDC_ZONE_CHAINS));
    auto* chains = dynamic_cast<CActivChainDlg*>(page->SubPage());
    ASSERT_NE(chains, nullptr);
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return chains->Tree()->GetCount() == 2; }, 2s));
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = chains->Tree()->GetFirstChild(chains->Tree()->GetRootItem(), cookie);
    EXPECT_EQ(chains->Tree()->GetItemText(first), "Connection1");
    chains->OnClear();
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return chains->Tree()->GetCount() == 0; }, 2s));

    Click(page->FindWindow(IDC_ZONE_FILTER));
    auto* filter = dynamic_cast<CActivFilterDlg*>(page->SubPage());
    ASSERT_NE(filter, nullptr);
    // The filter page's text shows the blocked count once the notice arrives. The log is reset
    // after the page is destroyed, so later tests start at zero.
    CBaseServer::m_FiltrationLog.IncrementBlockedPopUps(4);
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return filter->Text()->GetValue().Contains("4"); }, 2s))
        << filter->Text()->GetValue();
    page->Destroy();
    CBaseServer::m_FiltrationLog.ResetLog();
}

TEST_F(PagesGuiTest, ProxyTabOpensOnTheHunterWhichListsWhatTheBridgeFinds) {
    auto* page = Make<CProxyDlg>(IDD_PROXY);
    auto* hunter = dynamic_cast<CHunterDlg*>(page->SubPage());
    ASSERT_NE(hunter, nullptr);
    CProxyConfig& bridge = CBaseServer::m_HunterThread.getProxyConfig();
    // While the hunter page lives, the hunter's bridge posts to the page's message window.
    EXPECT_EQ(bridge.GetWindow(), hunter->GetMessageWindow());
    EXPECT_EQ(hunter->List()->GetColumnCount(), 2);
    EXPECT_EQ(hunter->StartButton()->NormalId(), static_cast<int>(IDR_START));

    // Proxies and log lines added to the bridge reach the page as posted notices, so both are
    // waited for rather than read at once.
    bridge.AddProxy(CProxy("203.0.113.7", 3128, PROXY_TYPE_HTTP));
    bridge.AddToLog("found one");
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return hunter->List()->GetItemCount() == 1; }, 2s));
    EXPECT_EQ(hunter->List()->GetItemText(0, 0), "203.0.113.7");
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return hunter->Log()->GetValue() == "found one\n"; }, 2s));

    // Deleting acts on the selected row, and the result shows at once, without pumping.
    hunter->List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    hunter->OnDeleteProxy();
    EXPECT_EQ(hunter->List()->GetItemCount(), 0);

    Click(page->FindWindow(IDC_ZONE_ANALYZER));
    EXPECT_NE(dynamic_cast<CAnalyzerDlg*>(page->SubPage()), nullptr);
    // Switching to the analyzer destroys the hunter page, which detaches it from the bridge by
    // leaving a null window there.
    EXPECT_EQ(bridge.GetWindow(), platform::HWND()) << "the closed hunter page left the bridge";
    page->Destroy();
}

// A worker's log grows at its end while the worker runs: the page shows
// the newest line, on the screen, however long the log grew.
TEST_F(PagesGuiTest, WorkerLogsKeepTheirNewestLineInView) {
    // Each worker page is built, fed 40 lines through its bridge, checked and destroyed. Its
    // bridge is then reset, so the second page starts with an empty log.
    for (const WorkerLogPage& c : WorkerLogPages()) {
        wxTextCtrl* log = c.make();
        for (int line = 0; line < 40; ++line) c.bridge.AddToLog(("step " + std::to_string(line)).c_str());
        ASSERT_TRUE(kvtest::PumpUiUntil([&] { return log->GetValue().EndsWith("step 39\n"); }, 2s)) << c.name;
        // A short pump lets the control finish scrolling after the last text is appended.
        kvtest::PumpUi(100ms);
        // The last character's coordinates are client-relative. A y from 0 up to just below the
        // client height means the end of the log is in view.
        const wxPoint last = log->PositionToCoords(log->GetLastPosition());
        EXPECT_GE(last.y, 0) << c.name;
        EXPECT_LT(last.y, log->GetClientSize().y) << c.name << ": the newest line is below the view";
        // The page owns the log edit, so destroying the parent removes both. The pump lets that
        // finish before the bridge is reset.
        log->GetParent()->Destroy();
        kvtest::PumpUi(20ms);
        c.bridge.Reset();
    }
}

// The pool list shows every stored proxy with the picture of its kind: the
// second one for a proxy whose type is still unknown, the first for the
// others, and keeps them with their rows when a column is sorted.
TEST_F(PagesGuiTest, PoolListShowsEachProxysPictureWithItsRow) {
    // The pool is initialised for this test, then emptied and its database closed at the end.
    CProxyMap& pool = CBaseServer::m_ProxyPool;
    pool.SetDBInitialized(false);
    pool.Init();
    struct Row {
        const char* address;
        eProxyType type;
        int image;
    };
    const Row rows[] = {
        {"203.0.113.1", PROXY_TYPE_UNKNOWN, 1},
        {"203.0.113.2", PROXY_TYPE_HTTPS, 0},
        {"203.0.113.3", PROXY_TYPE_SOCKS5, 0},
        {"203.0.113.4", PROXY_TYPE_UNKNOWN, 1},
    };
    for (const Row& row : rows) {
        CProxy proxy(row.address, 3128, row.type);
        pool.IAddProxy(proxy);
    }
    auto* page = Make<CProxyListDlg>(IDD_POOL_LIST);
    CSortList* list = page->List();
    ASSERT_EQ(list->GetItemCount(), 4);
    ASSERT_NE(list->GetImageList(wxIMAGE_LIST_SMALL), nullptr);
    // Finds a row by its address text after any sort and reads only its image index. A missing row
    // gives -2, which can never match an expected 0 or 1.
    const auto imageOf = [&](const std::string& address) {
        const long row = list->FindItem(-1, address);
        wxListItem item;
        item.SetId(row);
        item.SetMask(wxLIST_MASK_IMAGE);
        list->GetItem(item);
        return row < 0 ? -2 : item.GetImage();
    };
    // Sorting by column 0 and then column 2 reorders the rows. Each address must keep its own
    // image, showing that images move with their rows.
    for (const int column : {0, 2}) {
        list->SortByColumn(column);
        for (const Row& row : rows) {
            EXPECT_EQ(imageOf(row.address), row.image) << row.address << ", sorted by column " << column;
        }
    }
    page->Destroy();
    pool.IDeleteAllProxies();
    pool.GetDatabase().Close();
}

// A worker's log only grows while it runs, a line at a time, for hours on a
// big pool: the page adds each new line at the end and never sets the text
// it already shows again (that cost every line as much as the whole log and
// left the page frozen), and notices without a new line leave the log be.
TEST_F(PagesGuiTest, WorkerLogsGrowAtTheirEndWithoutBeingSetAgain) {
    constexpr int kLines = 12;
    for (const WorkerLogPage& c : WorkerLogPages()) {
        wxTextCtrl* log = c.make();
        // Counts the delete-range signals of the log's GTK text buffer. Setting the whole text
        // again deletes the old range, while appending deletes nothing, so any count above zero
        // means the page rewrote its log.
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(log->GetConnectWidget()));
        int removals = 0;
        // The swapped connect passes &removals as the callback's only argument. The unary plus
        // turns the capture-less lambda into a plain function pointer for G_CALLBACK.
        const gulong handler = g_signal_connect_swapped(
            buffer, "delete-range", G_CALLBACK(+[](int* count) { ++*count; }), &removals);
        std::string expected;
        for (int line = 0; line < kLines; ++line) {
            // The page shows each logged line followed by a newline, in the order the lines were
            // added.
            expected += " Checking 127.1.0." + std::to_string(line) + ":\n";
        }
        // The worker's own thread, paced by its bridge, as in a real run.
        std::thread worker([&c] {
            for (int line = 0; line < kLines; ++line) {
                c.bridge.AddToLog((" Checking 127.1.0." + std::to_string(line) + ":").c_str());
                // Every fourth line also adds a proxy. That is a notice with no new log line, and
                // it must leave the log text alone.
                if (line % 4 == 0) c.bridge.AddProxy(CProxy("127.1.0.1", 9, PROXY_TYPE_UNKNOWN));
            }
        });
        // Waits up to 10 seconds while the worker still runs, then joins before asserting, so a
        // failure cannot leave the thread using the bridge.
        const bool shown = kvtest::PumpUiUntil([&] { return log->GetValue() == expected; }, 10s);
        worker.join();
        ASSERT_TRUE(shown) << c.name << ": " << log->GetValue();
        kvtest::PumpUi(50ms);
        EXPECT_EQ(log->GetValue(), expected) << c.name;
        // Zero deletions across all twelve lines means each one was appended at the end.
        EXPECT_EQ(removals, 0) << c.name << ": the log's text was set again " << removals << " times";
        // Disconnects before the page and the stack counter go away, so the handler cannot fire
        // into either.
        g_signal_handler_disconnect(buffer, handler);
        log->GetParent()->Destroy();
        kvtest::PumpUi(20ms);
        c.bridge.Reset();
    }
}

TEST_F(PagesGuiTest, AnalyzerWithoutAConnectionSaysSoAndStaysStopped) {
    // Flags of 0 force the offline case. Starting the analyzer then shows exactly one message box,
    // and the worker stays stopped with the start picture on its button.
    platform::internet_test::SetConnectedState(0);
    kvtest::MessageBoxRecorder boxes;
    auto* page = Make<CAnalyzerDlg>(IDD_ANALYZER);
    EXPECT_EQ(page->TimeOut()->GetValue(), "5000");
    EXPECT_EQ(page->List()->GetColumnCount(), 11);
    page->OnStartStop();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Kavelin");
    EXPECT_FALSE(CBaseServer::mAnalyzerThread.IsRunning());
    EXPECT_EQ(page->Model().GetState().image, IDR_START);
    page->Destroy();
    // Destroying the page also detaches it from the analyzer's bridge.
    EXPECT_EQ(CBaseServer::mAnalyzerThread.GetProxyConfig().GetWindow(), platform::HWND());
}

TEST_F(PagesGuiTest, GeneralPageWritesEditsIntoTheWorkingSettings) {
    // The port is stored before the page is built, so the edit shows it. Typing writes straight
    // back into the working settings, with no apply step.
    host_.GetSettings().getPrivacySettings()->mListenerPort = 8082;
    auto* page = Make<CGeneralDlg>(IDD_GENERAL);
    auto* port = dynamic_cast<wxTextCtrl*>(page->FindWindow(IDC_SERVER_PORT));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->GetValue(), "8082");
    Type(port, "8099");
    EXPECT_EQ(host_.GetSettings().getPrivacySettings()->mListenerPort, 8099u);

    auto* firewall = dynamic_cast<wxCheckBox*>(page->FindWindow(IDC_FIREWALL));
    auto* firewallIP = page->FindWindow(IDC_FIREWALL_IP);
    firewall->SetValue(true);
    // SetValue sends no event, so a checkbox event with int 1 is processed by hand to run the
    // page's handler. That handler sets the firewall flag and enables the address edit.
    wxCommandEvent checked(wxEVT_CHECKBOX, IDC_FIREWALL);
    checked.SetInt(1);
    checked.SetEventObject(firewall);
    firewall->ProcessWindowEvent(checked);
    EXPECT_TRUE(host_.GetSettings().getGeneralSettings()->getBehindFireWall());
    EXPECT_TRUE(firewallIP->IsEnabled());

    auto* maximum = dynamic_cast<wxRadioButton*>(page->FindWindow(IDC_LEVEL_MAXIMUM));
    maximum->SetValue(true);
    wxCommandEvent chosen(wxEVT_RADIOBUTTON, IDC_LEVEL_MAXIMUM);
    chosen.SetEventObject(maximum);
    maximum->ProcessWindowEvent(chosen);
    // The maximum radio stores level 1.
    EXPECT_EQ(host_.GetSettings().getGeneralSettings()->getProtectionLevel(), 1u);

    // The port edit is disabled while the server runs and enabled again once it stops.
    page->OnServerStarted();
    EXPECT_FALSE(port->IsEnabled());
    page->OnServerStopped();
    EXPECT_TRUE(port->IsEnabled());
    page->Destroy();
}

// The protection level read back from the screen: its radio alone, or none
// for a level outside 1..4.
TEST_F(PagesGuiTest, GeneralPageChecksTheStoredLevelOrNone) {
    // Levels 1 to 4 map in order to maximum, default, minimum and custom. Levels 0 and 7 expect id
    // 0, which matches no radio, so every radio must be unchecked.
    const std::pair<platform::DWORD, int> cases[] = {
        {1, IDC_LEVEL_MAXIMUM}, {2, IDC_LEVEL_DEFAULT}, {3, IDC_LEVEL_MINIMUM}, {4, IDC_LEVEL_CUSTOM}, {0, 0}, {7, 0},
    };
    for (auto [level, checked] : cases) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        host_.GetSettings().getGeneralSettings()->setProtectionLevel(level);
        auto* page = Make<CGeneralDlg>(IDD_GENERAL);
        for (int id : {IDC_LEVEL_MAXIMUM, IDC_LEVEL_DEFAULT, IDC_LEVEL_MINIMUM, IDC_LEVEL_CUSTOM}) {
            auto* radio = dynamic_cast<wxRadioButton*>(page->FindWindow(id));
            ASSERT_NE(radio, nullptr);
            EXPECT_EQ(radio->GetValue(), id == checked) << id;
        }
        page->Destroy();
    }
}

// The firewall address takes digits and dots, 15 at most; the analyzer's
// time-out and the hunter's depth and minutes take digits alone.
TEST_F(PagesGuiTest, AddressAndNumberFieldsTakeOnlyTheirCharacters) {
    auto* general = Make<CGeneralDlg>(IDD_GENERAL);
    auto* address = dynamic_cast<wxTextCtrl*>(general->FindWindow(IDC_FIREWALL_IP));
    ASSERT_NE(address, nullptr);
    // KeysTaken returns the characters the edit accepted. Letters, dashes and blanks are dropped;
    // digits and dots are kept.
    EXPECT_EQ(KeysTaken(address, "19a2.-168 x"), "192.168");
    // A paste is filtered the same way and then cut at 15 characters, so the address's colons,
    // comma and blank go and the rest stops after its fifteenth character.
    EXPECT_EQ(Pasted(address, "10.0.0.1:8080, 10.0.0.2:8080"), "10.0.0.1808010.") << "cut at 15 characters";
    address->ChangeValue("255.255.255.255");
    address->SetInsertionPointEnd();
    // With 15 characters present and the caret at the end, another key is refused.
    EXPECT_EQ(KeysTaken(address, "5"), "") << "no 16th character";
    address->SetSelection(0, 3);
    // Three selected characters are replaced by one, leaving 13, so the key is accepted.
    EXPECT_EQ(KeysTaken(address, "1"), "1") << "typing over a selection keeps the length";

    auto* analyzer = Make<CAnalyzerDlg>(IDD_ANALYZER);
    auto* timeOut = dynamic_cast<wxTextCtrl*>(analyzer->FindWindow(IDC_ANALYZER_TIMEOUT));
    ASSERT_NE(timeOut, nullptr);
    // Only digits survive, for keys and pastes alike; a dot is refused here, unlike in the address
    // edit.
    EXPECT_EQ(KeysTaken(timeOut, "5a0.0-0"), "5000");
    EXPECT_EQ(Pasted(timeOut, " 12x3 "), "123");

    CProxyAnalyzerAdvancedSettings dialog(&host_);
    // The settings popup is created borderless inside the test frame and never shown modally, so
    // its edits can be driven directly.
    ASSERT_TRUE(dialog.Create(IDD_HUNTER_SETTINGS, frame_, {}, wxDefaultSize, wxBORDER_NONE));
    for (int id : {IDC_HS_DEPTH_EDIT, IDC_HS_MINUTES_EDIT}) {
        auto* edit = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
        ASSERT_NE(edit, nullptr) << id;
        EXPECT_EQ(KeysTaken(edit, "3.e"), "3") << id;
    }
}

// Each program's picture stands left of its box, in the box's row.
TEST_F(PagesGuiTest, IntegrationShowsEachProgramsPictureBesideItsBox) {
    CAutoConfigDlg dialog(&host_);
    ASSERT_TRUE(dialog.Create(IDD_AUTO_CONFIG, frame_));
    // For each program, the picture must be loaded, end left of its box, and overlap the box
    // vertically.
    for (const int box : {IDC_AUTO_IE, IDC_AUTO_NETSCAPE, IDC_AUTO_OPERA, IDC_AUTO_MSN, IDC_AUTO_YAHOO,
                          IDC_AUTO_WSFTP, IDC_AUTO_CUTEFTP, IDC_AUTO_KAZAA, IDC_AUTO_EDONKEY}) {
        CAnimatedGifStatic* picture = dialog.Picture(box);
        ASSERT_NE(picture, nullptr) << box;
        EXPECT_TRUE(picture->IsLoaded()) << box;
        const wxRect face = picture->GetRect();
        const wxRect check = dialog.Box(box)->GetRect();
        EXPECT_LT(face.GetRight(), check.GetLeft()) << box;
        // Two vertical ranges overlap when each starts no later than the other ends.
        EXPECT_TRUE(face.GetTop() <= check.GetBottom() && check.GetTop() <= face.GetBottom()) << box;
    }
    // The picture of a hidden box is hidden too.
    EXPECT_FALSE(dialog.Picture(IDC_AUTO_MIRC)->IsShown()) << "as its box";
}

TEST_F(PagesGuiTest, IntegrationCancelKeepsTheBoxesOutOfTheSettings) {
    host_.GetSettings().getSysConfig()->setAutoIE(true);
    CAutoConfigDlg dialog(&host_);
    ASSERT_TRUE(dialog.Create(IDD_AUTO_CONFIG, frame_));
    EXPECT_TRUE(dialog.Box(IDC_AUTO_IE)->GetValue());
    // This program's box starts disabled.
    EXPECT_FALSE(dialog.Box(IDC_AUTO_EDONKEY)->IsEnabled());
    // The queued work runs inside ShowModal's loop. Unticking the box and cancelling must leave
    // the stored true untouched.
    dialog.CallAfter([&] {
        dialog.Box(IDC_AUTO_IE)->SetValue(false);
        dialog.OnCancel();
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(host_.GetSettings().getSysConfig()->getAutoIE());
}

TEST_F(PagesGuiTest, HunterSettingsRefuseADepthAboveFiveAndCancelRestores) {
    CHunterSettings& section = *host_.GetSettings().getHunterSettings();
    // Custom settings with depth enabled at 2, so the depth edit is live and shows 2.
    section.SetIsDefault(0);
    section.SetIsDepthEnabled(1);
    section.SetDepth(2);
    kvtest::MessageBoxRecorder boxes;
    CProxyAnalyzerAdvancedSettings dialog(&host_);
    ASSERT_TRUE(dialog.Create(IDD_HUNTER_SETTINGS, frame_, {}, wxDefaultSize, wxBORDER_NONE));
    auto* depth = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_HS_DEPTH_EDIT));
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetValue(), "2");
    EXPECT_TRUE(depth->IsEnabled());
    // Typing 9 and cancelling still triggers the depth check, which shows its message once. The
    // edit falls back to 0, and the stored depth stays 2.
    dialog.CallAfter([&] {
        depth->SetValue("9");
        dialog.OnCancel();
    });
    dialog.ShowModal();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Depth ranges between 0 and 5");
    EXPECT_EQ(depth->GetValue(), "0");
    EXPECT_EQ(section.GetDepth(), 2u) << "Cancel put the section back";
}

// Several lines pasted into the one-line URL edit, or a URL too long to
// read back: Ok says so and the dialog stays on screen with the URL edit
// focused, instead of closing while the old URL stayed stored.
TEST_F(PagesGuiTest, HunterSettingsOkKeepsTheDialogOpenOnAUrlThatCannotBeStored) {
    CHunterSettings& section = *host_.GetSettings().getHunterSettings();
    section.SetIsDefault(0);
    section.SetSourceType(eUserURL);
    section.SetURL("http://before.example/");
    // Two cases: a paste with a line break, and a URL of 317 characters, past the 255 limit.
    const std::string pastes[] = {"http://a.example/\nhttp://b.example/", "http://a.example/" + std::string(300, 'a')};
    for (const std::string& paste : pastes) {
        kvtest::MessageBoxRecorder boxes;
        CProxyAnalyzerAdvancedSettings dialog(&host_);
        ASSERT_TRUE(dialog.Create(IDD_HUNTER_SETTINGS, frame_, {}, wxDefaultSize, wxBORDER_NONE));
        auto* url = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_HS_URL_EDIT));
        ASSERT_NE(url, nullptr);
        ASSERT_TRUE(url->IsEnabled());
        // GTK's one-line entry keeps the line breaks of a paste.
        url->SetValue(wxString::FromUTF8(paste));
        ASSERT_EQ(url->GetValue().utf8_string(), paste);
        bool shownAfterOk = false;
        wxWindow* focusAfterOk = nullptr;
        // OnOk runs inside the modal loop, and the dialog's state is sampled after a short pump.
        // Cancel then ends the loop, so ShowModal returns in either case.
        dialog.CallAfter([&] {
            dialog.OnOk();
            kvtest::PumpUi(50ms);
            shownAfterOk = dialog.IsShownOnScreen();
            focusAfterOk = wxWindow::FindFocus();
            dialog.OnCancel();
        });
        dialog.ShowModal();
        EXPECT_TRUE(shownAfterOk) << paste.size();
        EXPECT_EQ(focusAfterOk, url);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "The URL must be one line of at most 255 characters.");
        // The stored URL is still the earlier one, because Ok refused.
        EXPECT_EQ(section.GetURL(), "http://before.example/");
    }
}

// A local list file whose name is not UTF-8 shows readably in its field
// (it showed empty) and is kept as the file system names it.
TEST_F(PagesGuiTest, HunterSettingsShowAndKeepALocalFileWhoseNameIsNotUtf8) {
    CHunterSettings& section = *host_.GetSettings().getHunterSettings();
    section.SetIsDefault(0);
    section.SetSourceType(eLocalFile);
    // The stored name holds a byte that is not valid UTF-8. The field must show it with a
    // replacement character rather than empty.
    section.SetLocalURL("/lists/lat\xe9.txt");
    CProxyAnalyzerAdvancedSettings dialog(&host_);
    ASSERT_TRUE(dialog.Create(IDD_HUNTER_SETTINGS, frame_, {}, wxDefaultSize, wxBORDER_NONE));
    auto* local = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_HS_LOCAL_EDIT));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->GetValue(), wxString::FromUTF8("/lists/lat\xef\xbf\xbd.txt"));
    // The chosen name mixes valid multi-byte characters with one invalid byte. The field shows the
    // replaced form, while Ok stores the original bytes unchanged.
    const std::string chosen = "/other \xc3\xa9/\xe4\xb8\xad\xff.txt";
    dialog.CallAfter([&] {
        dialog.ChooseFile(chosen);
        dialog.OnOk();
    });
    dialog.ShowModal();
    EXPECT_EQ(local->GetValue(), wxString::FromUTF8("/other \xc3\xa9/\xe4\xb8\xad\xef\xbf\xbd.txt"));
    EXPECT_EQ(section.GetLocalURL(), chosen);
}

TEST_F(PagesGuiTest, HelpPageShowsItsPictureAndTheWarning) {
    auto* page = Make<CHelpDlg>(323);
    EXPECT_TRUE(page->Picture()->IsLoaded());
    EXPECT_EQ(page->Warning()->GetLabel(), "Warning: ");
    EXPECT_EQ(page->Legal()->GetLabel(), wxString::FromUTF8(CHelpDlg::LegalWarning()));
    page->Destroy();
}

// A popup drags by any point of its body: a press on a group box's title or
// frame, or on a picture that does not act on clicks, is the popup's, as on
// a bare spot, and moves it by the pointer's way. A box beside the picture
// still ticks on a click.
struct SPopupPress {
    const char* name;
    // Builds the popup on the fixture's host and frame and hands ownership back as a plain
    // wxDialog.
    std::function<std::unique_ptr<wxDialog>(CServerHost&, wxFrame*)> make;
    // The point of the screen to press on, on the popup as it lies.
    std::function<wxPoint(wxDialog&)> at;
    int box;  // a box to tick afterwards, or 0
};

// Lets gtest print a parameter by its name instead of dumping its bytes.
void PrintTo(const SPopupPress& press, std::ostream* out) { *out << press.name; }

// Screen rectangle of the first group box among the dialog's direct children. It throws when there
// is none, which fails the test that asked.
wxRect FirstGroupOnScreen(wxDialog& dialog) {
    for (wxWindow* child : dialog.GetChildren()) {
        if (dynamic_cast<wxStaticBox*>(child)) return kvtest::OnScreen(*child);
    }
    throw std::runtime_error("no group box");
}

const SPopupPress kPopupPresses[] = {
    {"HunterSettingsGroupTitle",
     [](CServerHost& host, wxFrame* frame) {
         auto dialog = std::make_unique<CProxyAnalyzerAdvancedSettings>(&host);
         EXPECT_TRUE(dialog->Create(IDD_HUNTER_SETTINGS, frame, {}, wxDefaultSize, wxBORDER_NONE));
         return std::unique_ptr<wxDialog>(std::move(dialog));
     },
     [](wxDialog& dialog) {
         // Twenty pixels in and four down from the group's top left corner, on its title row.
         return kvtest::OnScreen(*dialog.FindWindow(IDC_HS_GROUP_SERVER)).GetTopLeft() + wxPoint(20, 4);
     },
     0},
    {"IntegrationPicture",
     [](CServerHost& host, wxFrame* frame) {
         auto dialog = std::make_unique<CAutoConfigDlg>(&host);
         EXPECT_TRUE(dialog->Create(IDD_AUTO_CONFIG, frame));
         return std::unique_ptr<wxDialog>(std::move(dialog));
     },
     [](wxDialog& dialog) {
         const wxRect picture = kvtest::OnScreen(*dynamic_cast<CAutoConfigDlg&>(dialog).Picture(IDC_AUTO_IE));
         // The centre of the picture beside the first program's box.
         return wxPoint(picture.x + picture.width / 2, picture.y + picture.height / 2);
     },
     IDC_AUTO_IE},
    {"AdServerGroupFrame",
     [](CServerHost& host, wxFrame*) {
         auto dialog = std::make_unique<CAdServerDlg>(&host);
         EXPECT_TRUE(dialog->Create(nullptr));
         return std::unique_ptr<wxDialog>(std::move(dialog));
     },
     [](wxDialog& dialog) {
         const wxRect group = FirstGroupOnScreen(dialog);
         // One pixel inside the group's left edge, half way down, on its frame line.
         return wxPoint(group.x + 1, group.y + group.height / 2);
     },
     0},
};

class PopupPressTest : public PagesGuiTest, public testing::WithParamInterface<SPopupPress> {};

TEST_P(PopupPressTest, DragsThePopupByThePointersWayAndABoxBesideItStillTicks) {
    const SPopupPress& press = GetParam();
    const std::unique_ptr<wxDialog> dialog = press.make(host_, frame_);
    ASSERT_TRUE(dialog);
    dialog->Show();
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*dialog));
    const wxPoint start = kvtest::OnScreen(*dialog).GetPosition();
    const auto shownAt = [&] { return kvtest::OnScreen(*dialog).GetPosition(); };
    const wxPoint from = press.at(*dialog);
    kvtest::PressOnScreen(from);
    // Capture by the dialog shows the popup itself took the press, not the child under the
    // pointer.
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return dialog->HasCapture(); }, 2s)) << "the press is the popup's";
    kvtest::MoveOnScreen(from + wxPoint(30, 20));
    // The popup must follow the pointer exactly: moving 30,20 and then 60,40 from the press point
    // moves its origin by the same amounts.
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return shownAt() == start + wxPoint(30, 20); }, 2s));
    kvtest::MoveOnScreen(from + wxPoint(60, 40));
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return shownAt() == start + wxPoint(60, 40); }, 2s));
    kvtest::ReleaseOnScreen();
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return !dialog->HasCapture(); }, 2s));
    // After the release, the popup stays where the drag left it.
    EXPECT_EQ(shownAt(), start + wxPoint(60, 40));
    // Only the picture case names a box. Its value must flip on a click, showing that the popup's
    // drag handling does not swallow the box's clicks.
    if (press.box != 0) {
        auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(press.box));
        ASSERT_NE(box, nullptr);
        const bool was = box->GetValue();
        kvtest::ClickOnScreen(*box);
        EXPECT_TRUE(kvtest::PumpUiUntil([&] { return box->GetValue() != was; }, 2s)) << "the box ticks on a click";
    }
    dialog->Hide();
}

// Each test instance is named after its entry's name field.
INSTANTIATE_TEST_SUITE_P(Presses, PopupPressTest, testing::ValuesIn(kPopupPresses),
                         [](const testing::TestParamInfo<SPopupPress>& info) { return info.param.name; });

}  // namespace

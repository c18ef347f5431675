/*
 * Runs the control panel's main window: it builds the picture tabs, Apply and Close at dialog-unit
 * positions, keeps one page at a time over a hidden frame, and draws its own caption strip, whose
 * clicks the model sorts into drag, hide and exit. Engine and host notices arrive on a separate
 * platform message window, and its procedure passes them to the host, the General page or the
 * tray. Apply checks the working settings with CMainDlgModel before the engine gets them, under a
 * recursive lock. The exit road is in two steps: OnCancel stops the server and arms a one-shot
 * timer. Each timer tick ends one dialog that is still open above the window, and the last tick
 * restores the configuration and ends the modal loop.
 */
#include "panel/main/CMainDlg.h"

#include <wx/dcclient.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "controls/CAnimatedGifStatic.h"
#include "controls/CPictureImage.h"
#include "controls/CToolTipCtrlEx.h"
#include "controls/PressThrough.h"
#include "controls/WindowPlacement.h"
#include "controls/WxMessageBoxes.h"
#include "kvres/DeskStrings.h"
#include "panel/app/CEngineControl.h"
#include "panel/automation/KavelinA.h"
#include "panel/main/CPageMakers.h"
#include "panel/main/IGeneralPage.h"
#include "panel/main/MainDlgIds.h"
#include "panel/main/PanelCommands.h"
#include "panel/pages/CContainerPage.h"
#include "panel/privacy/CAdvancedDlg.h"
#include "panel/tray/CSystemTray.h"
#include "platform/MessageBox.h"
#include "relay/engine/EngineMessages.h"

namespace {

constexpr const char* kWindowText = "Kavelin 2.2";
constexpr const char* kBoxCaption = "Kavelin Professional Edition";
constexpr const char* kAppBoxCaption = "KVDesk";
constexpr const char* kNotStored =
    "The settings are in use, but not all of them could be saved: the disk may be full or read-only "
    "(the program log, Kavelin.log, names the cause). Press Apply to try again.";
constexpr const char* kTrayTip = "Kavelin 2.2 Professional";
constexpr const char* kApplyTip =
    "Apply new settings\r\nNote,  You must click apply for your new settings to take effect.";
// The tray's menu id while running, passed as it stands to the tray's Create.
constexpr unsigned kTrayRunningMenu = 337;
// 10000 ms, so a balloon stays up to ten seconds.
constexpr platform::DWORD kBalloonTimeoutMs = 10000;

// Dialog units of the templates in pixels (fixed base units).
int DuX(int x) { return x * 3 / 2; }
// 16 units give 26 px (208 / 8), and 62 units give 100 px (806 / 8 truncated).
int DuY(int y) { return y * 13 / 8; }
wxPoint DuPoint(int x, int y) { return {DuX(x), DuY(y)}; }
wxSize DuSize(int cx, int cy) { return {DuX(cx), DuY(cy)}; }

// The main window's controls (template 552): id, position, size in
// dialog units.
struct ControlPlace {
    int id;
    int x, y, cx, cy;
};
// Each entry becomes a tab-stop picture control. Tabs are matched to the model's tab index through
// TabOfControl, not by their order here.
constexpr ControlPlace kPictureControls[] = {
    {IDC_TAB_GENERAL, 5, 62, 84, 16},  {IDC_TAB_ADVANCED, 4, 83, 84, 16}, {IDC_TAB_PROXY, 4, 104, 84, 16},
    {IDC_TAB_ACTIVITY, 5, 126, 84, 16}, {IDC_TAB_HELP, 4, 147, 84, 16},    {IDC_APPLY, 4, 219, 84, 16},
    {IDC_CLOSE, 4, 241, 84, 16},
};
// Never shown; only its rectangle is read when a page is placed.
constexpr ControlPlace kPageFrame = {IDC_PAGE_FRAME, 91, 49, 275, 213};
constexpr int kMainCx = 374;
constexpr int kMainCy = 265;

// Unknown templates map to kPageKinds, which ShowPage treats as "no page".
CMainDlg::PageKind KindOfPage(int templateId) {
    switch (templateId) {
    case IDD_ADVANCED_PAGE: return CMainDlg::kAdvanced;
    case IDD_PROXY_PAGE: return CMainDlg::kProxy;
    case IDD_ACTIVITY_PAGE: return CMainDlg::kActivity;
    case IDD_HELP_PAGE: return CMainDlg::kHelp;
    case IDD_GENERAL_PAGE: return CMainDlg::kGeneral;
    default: return CMainDlg::kPageKinds;
    }
}

// The General page comes from the page factory, through the host's
// made-page slot; the others from their makers.
std::unique_ptr<CBaseDlg> MakePage(int templateId, CServerHost& host) {
    // Pages other than General come from their makers; a null result means no page.
    if (templateId != IDD_GENERAL_PAGE) return CPageMakers::Make(templateId, host);
    KavelinA factory(host);
    // A negative answer means the factory made no page. On success the page waits in the host's
    // slot and is taken from there.
    if (factory.getGeneralDlg() < 0) return nullptr;
    return host.TakeMadePage();
}

}  // namespace

// The message window exists from the start, so the engine can be attached
// before the window runs; its messages are dispatched only by the event
// loop, that is once the window runs.
CMainDlg::CMainDlg(CServerHost* host)
    : CAppNotifier(host),
      m_hMessageWnd(platform::CreateMessageWindow(
          "KVDeskMainWindow", kWindowText,
          [this](platform::HWND, platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
              // Every message goes through OnPlatformMessage; any message it does not handle falls
              // to DefWindowProc.
              return OnPlatformMessage(message, wParam, lParam);
          })) {}

CMainDlg::~CMainDlg() {
    // DestroyWindow clears the handle, so the handle is never destroyed twice.
    if (m_hMessageWnd) platform::DestroyWindow(m_hMessageWnd);
}

bool CMainDlg::Create(wxWindow* parent) {
    // 374 x 265 units give 561 x 430 px. The window is borderless, and the caption is painted by
    // PaintCaptionStrip.
    return CBaseModalDlg::Create(IDD_MAIN, parent, kWindowText, DuSize(kMainCx, kMainCy),
                                 wxBORDER_NONE | wxSYSTEM_MENU);
}

bool CMainDlg::OnInitDialog() {
    // Must come before SelectTab and ShowPage: they draw into the tab pictures and need the page
    // frame, which BuildControls makes.
    BuildControls();
    // Index 0 is the General tab in the model's table.
    SelectTab(0);
    // Icon 2105, big and small: the toolkit scales the one picture.
    SetIcon(CSystemTray::IconOf(IDI_RUNNING));
    SetTitle(kWindowText);
    ShowPage(IDD_GENERAL_PAGE);
    Centre();
    if (CServerHost* host = GetHost()) {
        // With no host there is no tray icon; the tray reports to this window with WM_TRAY_NOTIFY.
        host->GetTray().Create(this, WM_TRAY_NOTIFY, kTrayTip, IDI_RUNNING, kTrayRunningMenu);
    }
    return true;
}

void CMainDlg::BuildControls() {
    // The paint handler covers the whole client area itself: white first, then the background
    // image, then the strip over it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_pBackground = std::make_unique<CPictureImage>();
    m_pBackground->LoadFromResource("GIF", IDR_MAIN_BACKGROUND);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        m_pBackground->Render(dc, 0, 0);
        PaintCaptionStrip(dc);
    });
    for (const ControlPlace& place : kPictureControls) {
        auto* control = new CAnimatedGifStatic(this, place.id, DuPoint(place.x, place.y), DuSize(place.cx, place.cy),
                                               CAnimatedGifStatic::kTabStop);
        const int id = place.id;
        control->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnControlClicked(id); });
        // Apply and Close are kept apart from the tabs; a tab goes into the slot of its model
        // index.
        if (id == IDC_APPLY) m_pApply = control;
        else if (id == IDC_CLOSE) m_pClose = control;
        else if (auto tab = CMainDlgModel::TabOfControl(id)) m_TabControls[static_cast<std::size_t>(*tab)] = control;
    }
    m_pPageFrame = new wxWindow(this, kPageFrame.id, DuPoint(kPageFrame.x, kPageFrame.y),
                                DuSize(kPageFrame.cx, kPageFrame.cy));
    // Pages are placed over this frame's rectangle and are siblings of the frame, not children of
    // it.
    m_pPageFrame->Hide();

    m_pToolTip = new CToolTipCtrlEx;
    m_pToolTip->Create(this);
    const auto& strings = kvres::DeskStrings();
    // Apply's tip is a fixed text; the others come from the resource strings.
    const std::pair<int, std::string> tips[] = {
        {IDC_TAB_GENERAL, strings.LoadString(1151)}, {IDC_CLOSE, strings.LoadString(1152)},
        {IDC_APPLY, kApplyTip},                      {IDC_TAB_HELP, strings.LoadString(1154)},
        {IDC_TAB_ACTIVITY, strings.LoadString(1155)}, {IDC_TAB_PROXY, strings.LoadString(1156)},
        {IDC_TAB_ADVANCED, strings.LoadString(1157)},
    };
    for (const auto& [id, text] : tips) {
        // A control that is not found simply gets no tip.
        if (wxWindow* control = FindWindow(id)) m_pToolTip->AddTool(control, text);
    }

    // Dragging works in three steps: a press in the drag zone captures the mouse and stores the
    // offset, motion moves the window while captured with the button held, and release ends the
    // capture.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { OnLeftDown(event.GetX(), event.GetY()); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
        if (!HasCapture() || !event.LeftIsDown()) return;
        Move(wxGetMousePosition() - m_DragOffset);
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
        if (HasCapture()) ReleaseMouse();
    });
    // The toolkit wants a handler for a lost capture while the mouse is captured; there is nothing
    // else to undo here.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    pressthrough::HandTransparentTo(*this);
    // Menu commands: exit takes the same road as Close, and help opens through the host when there
    // is one.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnCancel(); }, kCmdExit);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnRestoreHelp(); }, kCmdRestoreHelp);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { if (GetHost()) GetHost()->ShowHelp(); }, kCmdShowHelp);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { if (GetHost()) GetHost()->ShowHelp(); }, wxID_HELP);

    // One-shot timer for the exit road; OnExitTimer restarts it while dialogs remain open.
    m_pExitTimer = std::make_unique<wxTimer>(this, kExitTimerId);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnExitTimer(); }, kExitTimerId);
}

platform::LRESULT CMainDlg::OnPlatformMessage(platform::UINT message, platform::WPARAM wParam,
                                              platform::LPARAM lParam) {
    CServerHost* host = GetHost();
    // Relay notices go to the host and panel notices go to the General page. The hide request
    // comes posted from OnLeftDown, and the toolbar request's answer is the procedure's result.
    switch (message) {
    case WM_RELAY_SERVER_RUNNING:
        if (host) host->OnServerStarted();
        return 0;
    case WM_RELAY_SERVER_STOPPED:
        if (host) host->OnServerStopped();
        return 0;
    case WM_PANEL_SERVER_STARTED:
        OnServerNotice(true);
        return 0;
    case WM_PANEL_SERVER_STOPPED:
        OnServerNotice(false);
        return 0;
    case WM_HIDE_TO_TRAY:
        HideToTray();
        return 0;
    case WM_RELAY_BALLOON:
        OnBalloon();
        return 0;
    case WM_RELAY_TOOLBAR_REQUEST:
        return OnToolbarRequest(lParam);
    // Closing the message window takes the exit road, like the Close picture.
    case platform::WM_CLOSE:
        OnCancel();
        return 0;
    default:
        return platform::DefWindowProc(m_hMessageWnd, message, wParam, lParam);
    }
}

void CMainDlg::SetModified(bool modified, int kind) {
    m_Model.SetModified(modified, kind);
    // The Apply picture shows whether a change is waiting.
    DrawImage(m_pApply, m_Model.ApplyImage());
}

void CMainDlg::Apply() {
    // The lock is recursive, so Apply reached again on the same thread, from inside a message box
    // this Apply opened, does not block itself.
    std::lock_guard lock(m_Lock);
    ApplyLocked();
}

void CMainDlg::ApplyLocked() {
    CServerHost* host = GetHost();
    if (!host) return;
    CSettings& settings = host->GetSettings();
    const CMainDlgModel::ApplyCheck check = CMainDlgModel::CheckApply(settings);
    if (!check.ok) {
        // A collision between the firewall and proxy addresses uses the application caption; every
        // other refusal uses the product caption.
        TellOnce(check.message, check.appMessageBox ? kAppBoxCaption : kBoxCaption, platform::MB_OK);
        FocusField(check.field);
        return;
    }
    // This runs before the modified test. The General page is preferred, so that it shows the
    // level; without that page the level is written straight into the settings.
    if (m_Model.ApplySetsCustomLevel()) {
        if (auto* general = dynamic_cast<IGeneralPage*>(m_Pages[kGeneral])) general->SelectCustomLevel();
        else settings.getGeneralSettings()->setProtectionLevel(4);
    }
    if (!m_Model.IsModified()) return;
    CEngineControl& engine = host->GetEngine();
    // The result says whether the settings were stored. The engine takes them either way, so the
    // change handling and toolbar update below always run.
    const bool stored = engine.ApplySettings(settings);
    engine.HandleSettingsChange();
    host->UpdateToolBarStatus();
    if (!stored) {
        // The settings are in use; Apply stays lit so that another press
        // stores them once the disk takes them.
        TellOnce(kNotStored, kBoxCaption, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // Only a stored save clears the modified state and resets the Apply picture.
    SetModified(false, 0);
}

void CMainDlg::TellOnce(std::string_view text, std::string_view caption, platform::UINT type) {
    // A box already open swallows this message rather than stacking a second one.
    if (m_bTelling) return;
    m_bTelling = true;
    platform::MessageBox(m_hMessageWnd, text, caption, type);
    m_bTelling = false;
}

// The refused value's edit takes the focus when the page shown holds it.
void CMainDlg::FocusField(int field) {
    // Field 0 means the check named no edit.
    if (field == 0 || !m_pCurrentPage) return;
    // Only a text edit on the current page is looked up, so a field on another tab gets no focus.
    auto* edit = dynamic_cast<wxTextCtrl*>(m_pCurrentPage->FindWindow(field));
    if (!edit || !edit->IsShownOnScreen() || !edit->IsEnabled()) return;
    edit->SetFocus();
    edit->SelectAll();
}

// The window has no caption of its own: its strip shows the title, and
// where a press hides it to the tray or ends the panel.
void CMainDlg::PaintCaptionStrip(wxDC& dc) const {
    using Model = CMainDlgModel;
    // Rows 0 to kStripBottom, the same rows ClickAt treats as the strip, so what is painted
    // matches what reacts.
    const int height = Model::kStripBottom + 1;
    const int width = GetClientSize().x;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(0x30, 0x60, 0xA0)));
    dc.DrawRectangle(0, 0, width, height);
    wxFont font = GetFont();
    font.MakeBold();
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    // The title starts 8 px in and stops 8 px short of the hide zone.
    dc.DrawLabel(kWindowText, wxRect(8, 0, Model::kHideLeft - 16, height), wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
    // The "_" and "X" marks fill exactly the x ranges that ClickAt maps to hide and exit.
    dc.DrawLabel("_", wxRect(Model::kHideLeft, 0, Model::kHideRight - Model::kHideLeft + 1, height), wxALIGN_CENTRE);
    dc.DrawLabel("X", wxRect(Model::kExitLeft, 0, width - Model::kExitLeft, height), wxALIGN_CENTRE);
}

void CMainDlg::SelectTab(int index) {
    // The same tab or an out-of-range index leaves the pictures as they are.
    if (!m_Model.SelectTab(index)) return;
    DrawTabs();
    DrawImage(m_pApply, m_Model.ApplyImage());
    DrawImage(m_pClose, IDR_CLOSE);
}

void CMainDlg::DrawTabs() {
    for (int i = 0; i < CMainDlgModel::kTabCount; ++i) {
        DrawImage(m_TabControls[static_cast<std::size_t>(i)], m_Model.TabImage(i));
    }
}

void CMainDlg::DrawImage(CAnimatedGifStatic* control, unsigned gifId) {
    // A null control or a picture that fails to load keeps what the control showed.
    if (!control || !control->LoadFromResource(gifId)) return;
    control->Draw();
}

void CMainDlg::OnControlClicked(int control) {
    if (control == IDC_APPLY) {
        CServerHost* host = GetHost();
        if (!host) return;
        // A copy taken before Apply, so the settings after the save can be compared with it.
        const CSettings shown = host->GetSettings();
        Apply();
        // The save brought in what another program stored since: the page
        // shows it, and its next change starts from it rather than putting
        // back what it showed before.
        if (!host->GetSettings().HasSameValues(shown)) ReloadCurrentPage();
    } else if (control == IDC_CLOSE) {
        OnCancel();
    } else if (auto tab = CMainDlgModel::TabOfControl(control)) {
        const int previous = m_Model.CurrentTab();
        // False when the tab is already current: nothing is redrawn, yet the page below is still
        // made afresh.
        if (m_Model.SelectTabFromCommand(*tab)) {
            // previous is -1 when no tab was selected yet.
            if (previous >= 0) DrawImage(m_TabControls[static_cast<std::size_t>(previous)], m_Model.TabImage(previous));
            DrawImage(m_TabControls[static_cast<std::size_t>(*tab)], m_Model.TabImage(*tab));
        }
        ShowPage(m_Model.TabAt(*tab).page);
    }
}

void CMainDlg::OnRestoreHelp() {
    // Brought back from the tray or the taskbar before the Help tab is chosen.
    if (IsIconized()) Iconize(false);
    Show();
    OnControlClicked(IDC_TAB_HELP);
}

void CMainDlg::ShowPage(int templateId) {
    // The old page goes first, so if the new one fails the frame stays empty.
    DestroyCurrentPage();
    const PageKind kind = KindOfPage(templateId);
    CServerHost* host = GetHost();
    if (kind == kPageKinds || !host) return;
    std::unique_ptr<CBaseDlg> page = MakePage(templateId, *host);
    // When Create fails, the unique_ptr deletes the object.
    if (!page || !page->Create(templateId, this)) return;
    CBaseDlg* shown = page.release();  // the window owns itself now
    // Only the slot of this kind is set; DestroyCurrentPage cleared the others.
    m_Pages[kind] = shown;
    PlacePage(shown);
}

void CMainDlg::ReloadCurrentPage() {
    const int tab = m_Model.CurrentTab();
    if (tab < 0) return;
    const auto switchOf = [](CBaseDlg* page) -> CSubPageSwitch* {
        if (auto* container = dynamic_cast<CContainerPage*>(page)) return &container->Switch();
        if (auto* advanced = dynamic_cast<CAdvancedDlg*>(page)) return &advanced->Switch();
        return nullptr;
    };
    const CSubPageSwitch* before = switchOf(m_pCurrentPage);
    // 0 counts as "no sub-page to restore", and the reloaded page opens on its default.
    const int subPage = before ? before->Shown() : 0;
    ShowPage(m_Model.TabAt(tab).page);
    // The page is made again from the working settings, then put back on the sub-page it showed.
    if (CSubPageSwitch* after = switchOf(m_pCurrentPage); after && subPage != 0) after->Show(subPage);
}

void CMainDlg::DestroyCurrentPage() {
    if (m_pCurrentPage) {
        m_pCurrentPage->Destroy();
        m_pCurrentPage = nullptr;
        // Repaints the area the page covered.
        Refresh(true);
    }
    // Every slot is cleared, because only the current page ever exists; a slot left set would
    // point at a destroyed window.
    m_Pages.fill(nullptr);
}

void CMainDlg::PlacePage(CBaseDlg* page) {
    m_pCurrentPage = page;
    const wxRect frame = m_pPageFrame->GetRect();
    const wxSize client = m_pPageFrame->GetClientSize();
    // One pixel lower and one pixel narrower than the frame. From 91,49 units the page starts at
    // 136,80 px.
    page->SetSize(frame.x, frame.y + 1, client.x - 1, client.y);
    page->Show();
    page->Enable();
    page->Refresh();
}

void CMainDlg::OnServerNotice(bool started) {
    // Notices that arrive while another tab is shown are dropped.
    auto* general = dynamic_cast<IGeneralPage*>(m_Pages[kGeneral]);
    if (!general) return;
    if (started) general->OnServerStarted();
    else general->OnServerStopped();
}

// The engine posts a notice for every connection and keeps only its newest
// text: the notices waiting in the queue are answered by one balloon,
// shown once they have all been taken.
void CMainDlg::OnBalloon() {
    if (m_bBalloonDue) return;
    m_bBalloonDue = true;
    // The flag stays set until this runs, so notices queued meanwhile add nothing; ShowBalloon
    // reads the engine's text at that time.
    CallAfter([this] {
        m_bBalloonDue = false;
        ShowBalloon();
    });
}

void CMainDlg::ShowBalloon() {
    CServerHost* host = GetHost();
    if (!host) return;
    CEngineControl& engine = host->GetEngine();
    // The user's balloon setting, read from the engine's settings, can turn balloons off.
    if (!engine.EngineSettings().getGeneralSettings()->getIsBallonShow()) return;
    host->GetTray().ShowBalloon(kWindowText, engine.BallonText(), kBalloonTimeoutMs);
}

void CMainDlg::OnLeftDown(int x, int y) {
    switch (CMainDlgModel::ClickAt(x, y)) {
    case CMainDlgModel::Click::Exit:
        OnCancel();
        return;
    case CMainDlgModel::Click::HideToTray:
        // Posted, so the hide runs from the message window's procedure after this mouse handler
        // has returned.
        platform::PostMessage(m_hMessageWnd, WM_HIDE_TO_TRAY, 0, 0);
        return;
    case CMainDlgModel::Click::Drag:
        // Mouse position on screen minus the window's top-left. With a press at 300,200 and the
        // window at 250,180, the offset is 50,20, and a move to 400,260 puts the window at
        // 350,240.
        m_DragOffset = ClientToScreen(wxPoint(x, y)) - placement::ShownRect(*this).GetPosition();
        if (!HasCapture()) CaptureMouse();
        return;
    }
}

void CMainDlg::OnCancel() {
    // Never reset, so the exit road starts only once.
    if (m_bExiting) return;
    m_bExiting = true;
    if (CServerHost* host = GetHost()) {
        // Tray and General page switch to stopped first, then the host stops the engine; the rest
        // waits kExitTimerMs.
        host->OnServerStopped();
        host->Shutdown();
    }
    m_pExitTimer->StartOnce(kExitTimerMs);
}

// A modal dialog opened over the window runs its loop inside the window's,
// and ending the window from there would end only the innermost loop: the
// window's would run on, hidden, for ever. The same holds between dialogs
// (a file dialog or a message box over a dialog). So the dialogs are ended
// one at a time, the newest first (message boxes and file dialogs are
// always above the rest), and the end comes again once its loop has
// returned.
bool CMainDlg::EndDialogsAbove() {
    // Message boxes and file dialogs are ended before any other dialog.
    if (wxboxes::EndNewest()) return true;
    // The list is walked from its end, taking the newest modal dialog other than this window.
    for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
        auto* dialog = dynamic_cast<wxDialog*>(*it);
        if (!dialog || dialog == this || !dialog->IsModal()) continue;
        dialog->EndModal(wxID_CANCEL);
        return true;
    }
    return false;
}

void CMainDlg::OnExitTimer() {
    // Stopped before any restart, so only one tick is ever pending.
    m_pExitTimer->Stop();
    // Each tick ends one dialog, then comes back once that dialog's loop has returned.
    if (EndDialogsAbove()) {
        m_pExitTimer->StartOnce(kExitTimerMs);
        return;
    }
    wxBeginBusyCursor();
    // Client programs get their settings back before the quit message and the end of the modal
    // loop.
    if (CServerHost* host = GetHost()) host->GetEngine().RestoreConfiguration();
    platform::PostQuitMessage(0);
    wxEndBusyCursor();
    if (IsModal()) EndModal(0);
}

bool CMainDlg::OnQueryEndSession() {
    if (CServerHost* host = GetHost()) host->GetEngine().SetToIE();
    return true;
}

void CMainDlg::DestroyWindow() {
    DestroyCurrentPage();
    if (m_hMessageWnd) platform::DestroyWindow(m_hMessageWnd);
    // Cleared so that the destructor skips it and GetMessageWindow reports null.
    m_hMessageWnd = {};
}

bool CMainDlg::Show(bool show) {
    // Calls the top-level base directly, past the dialog's own Show, so the modal loop goes on.
    if (!show && IsModal()) return wxTopLevelWindow::Show(false);
    if (show) placement::KeepOnScreen(*this);
    return CAppNotifier::Show(show);
}

bool CMainDlg::Destroy() {
    // The page and the message window go before the base destroys the window.
    DestroyWindow();
    return CAppNotifier::Destroy();
}

#include "wizard/CWizPage.h"

#include <string>

#include <wx/frame.h>
#include <wx/region.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controls/CAnimatedGifStatic.h"
#include "controls/PressThrough.h"
#include "controls/WindowPlacement.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Resource.h"
#include "platform/WindowOwner.h"
#include "wizard/CPageStack.h"
#include "wizard/DialogIds.h"
#include "wizard/PageColours.h"
#include "wizard/PageGeometry.h"
#include "wizard/WizTexts.h"

namespace wizard {
namespace {

CWizPage* sMainWindow = nullptr;

// The three buttons stand at the bottom right of the region.
constexpr int kButtonsTop = 392;
constexpr int kBackLeft = 262;
constexpr int kNextLeft = 350;
constexpr int kCancelLeft = 440;

wxSize PageSize() {
    const SPoint size = PageSizePixels();
    return {size.x, size.y};
}

}  // namespace

// The size is given at creation only: on a non-resizable window that was
// never shown, wxGTK turns a client size into a size request of 1x1. Only
// the first page has a taskbar button; the later ones belong to it.
CWizPage::CWizPage(CWizardSession& session, CWizPage* previous, int dialog, const SControlIds& ids,
                   std::span<const SGroupPlace> groups)
    : wxDialog(previous, dialog, wxString(), wxDefaultPosition, PageSize(),
               wxBORDER_NONE | wxFRAME_SHAPED | (previous ? wxFRAME_NO_TASKBAR : wxDIALOG_NO_PARENT)),
      mSession(session),
      mTraits(PageTraits(dialog)),
      mpPrevious(previous),
      mBanner(new CAnimatedGifStatic(this, ids.banner, wxPoint(kLeftTopInset, kLeftTopInset))),
      mBack(new CGifButton(this, ids.back, wxPoint(kBackLeft, kButtonsTop))),
      mNext(new CGifButton(this, ids.next, wxPoint(kNextLeft, kButtonsTop))),
      mCancel(new CGifButton(this, ids.cancel, wxPoint(kCancelLeft, kButtonsTop))),
      mHideTimer(this, static_cast<int>(mTraits.hideTimer)) {
    MakeGroups(this, groups);
    for (const SGroupPlace& group : groups) mGroups.push_back(group.id);
    SetEscapeId(wxID_NONE);
    Bind(wxEVT_INIT_DIALOG, &CWizPage::OnInitPage, this);
    if (!mTraits.backInactive) Bind(wxEVT_BUTTON, &CWizPage::OnBack, this, ids.back);
    Bind(wxEVT_BUTTON, &CWizPage::OnCancel, this, ids.cancel);
    Bind(wxEVT_CLOSE_WINDOW, &CWizPage::OnClose, this);
    Bind(wxEVT_TIMER, &CWizPage::OnHideTimer, this);
    Bind(wxEVT_CHAR_HOOK, &CWizPage::OnCharHook, this);
    Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& event) {
        if (event.GetWindow() && mFocusOnShow == wxID_NONE) mLastFocus = event.GetWindow()->GetId();
        if (event.GetWindow() && event.GetWindow()->GetId() == mFocusOnShow) mFocusOnShow = wxID_NONE;
        event.Skip();
    });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        if (event.GetActive() && mFocusOnShow != wxID_NONE) {
            if (wxWindow* control = FindWindow(mFocusOnShow)) control->SetFocus();
        }
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, &CWizPage::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CWizPage::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CWizPage::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { mDrag.Release(); });
    pressthrough::HandTransparentTo(*this);
}

CWizPage::~CWizPage() {
    if (HasCapture()) ReleaseMouse();
    mHideTimer.Stop();
    g_pageStack.Remove(this);
    if (sMainWindow == this) sMainWindow = nullptr;
}

// A click read late (made while Run Now held the page, or on a slow
// machine) can reach a page that the page it opened already covers: there
// its buttons do nothing, or Next would open that page a second time and
// Cancel or Finish could no longer end the wizard.
bool CWizPage::TryBefore(wxEvent& event) {
    if (event.GetEventType() == wxEVT_BUTTON && mLoop.HasChildOpen()) return true;
    return wxDialog::TryBefore(event);
}

int CWizPage::RunModal() {
    mLoop.Begin();
    return ShowModal();
}

void CWizPage::EndDialog(int result) {
    if (mLoop.RequestEnd(result)) EndModal(result);
}

void CWizPage::AfterChildReturned() {
    if (const auto pending = mLoop.ChildClosed()) EndModal(*pending);
}

// wxDialog::Show ends a modal loop when it hides; pages under the open one
// are hidden and shown again while their loops go on.
// A page hidden under later ones came back with the keyboard on its first
// control (Back), so the next Enter went back once more; it gets back the
// control it had when it was left (Next, mostly).
void CWizPage::ShowPage() {
    wxTopLevelWindow::Show(true);
    Raise();
    wxWindow* last = mLastFocus == wxID_NONE ? nullptr : FindWindow(mLastFocus);
    wxWindow* const control = last && last->IsEnabled() ? last : mNext;
    mFocusOnShow = control->GetId();
    control->SetFocus();
}

void CWizPage::HidePage() { wxTopLevelWindow::Show(false); }

void CWizPage::SetMainWindow(CWizPage* page) { sMainWindow = page; }

void CWizPage::OnQuitMessage(int exitCode) {
    if (!sMainWindow) return;
    sMainWindow->mSession.mExitCode = exitCode;
    sMainWindow->EndDialog(exitCode);
}

wxFont CWizPage::GroupFont() { return wxFont(wxFontInfo(wxSize(10, 10)).FaceName("Arial").Bold()); }

void CWizPage::OnInitPage(wxInitDialogEvent& event) {
    event.Skip();
    if (mStarted) return;
    mStarted = true;
    if (mTraits.setsTitle) SetTitle(kWindowTitle);
    g_pageStack.Push(this);
    const bool skinned = mTraits.dialog != dlg::kWelcome;
    if (skinned) SetBackgroundColour(PageBackground());
    if (mBanner->LoadFromResource(mTraits.banner, "GIF")) mBanner->Draw();
    if (mpPrevious) SetSize(placement::ShownRect(*mpPrevious));
    const wxSize client = GetClientSize();
    const SRect region = PageRegion(client.x, client.y, mTraits);
    SetShape(wxRegion(region.left, region.top, region.Width(), region.Height()));
    const std::string next = mTraits.nextFace;
    if (mTraits.backInactive) {
        mBack->SetImages("IDR_BACK_INACTIVE", "IDR_BACK_INACTIVE");
        // It does nothing: disabled, the keyboard starts on Next instead
        // of a button that swallows Enter.
        mBack->Disable();
    } else {
        mBack->SetImages("IDR_BACK", "IDR_BACK_OVER");
    }
    mNext->SetImages(next, next + "_OVER");
    mCancel->SetImages("IDR_CANCEL", "IDR_CANCEL_OVER");
    for (int group : mGroups) FindWindow(group)->SetFont(GroupFont());
    InitPage();
    if (skinned) ApplyColours();
    if (mTraits.hideTimer != 0) mHideTimer.StartOnce(static_cast<int>(mTraits.hideDelayMs));
}

void CWizPage::ApplyColours() {
    for (wxWindow* child : GetChildren()) {
        // Check boxes and radio buttons colour themselves (CPageBox).
        if (dynamic_cast<wxStaticBox*>(child) || dynamic_cast<wxStaticText*>(child)) {
            child->SetForegroundColour(PageTextColour());
            child->SetBackgroundColour(PageBackground());
        }
    }
}

void CWizPage::OnBack(wxCommandEvent&) {
    const wxRect shown = placement::ShownRect(*this);
    g_pageStack.Pop();
    EndDialog(kPageEndResult);
    if (!mpPrevious) return;
    mpPrevious->SetSize(shown);
    mpPrevious->ShowPage();
}

bool CWizPage::AskToLeave(const char* question) const {
    return platform::MessageBox(nullptr, question, text::kCaption, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
           platform::IDYES;
}

void CWizPage::Leave() {
    if (mTraits.cancelScope == eCancelScope::Quit) {
        g_pageStack.Pop();
        platform::PostQuitMessage(kQuitExitCode);
        return;
    }
    for (IWizardPage* page : PagesToEnd(mTraits.cancelScope, this, g_pageStack)) page->EndDialog(kPageEndResult);
}

void CWizPage::OnCancel(wxCommandEvent&) {
    if (AskToLeave(mTraits.cancelText)) Leave();
}

// The close command is the Cancel button's: the same question, and on Yes
// the same pages end, so no page is left without a visible successor.
void CWizPage::OnClose(wxCloseEvent& event) {
    if (!event.CanVeto()) {
        Leave();
        return;
    }
    event.Veto();
    if (!mTraits.closeIgnored && AskToLeave(mTraits.cancelText)) Leave();
}

void CWizPage::OnHideTimer(wxTimerEvent& event) {
    if (event.GetId() != static_cast<int>(mTraits.hideTimer)) {
        event.Skip();
        return;
    }
    mHideTimer.Stop();
    if (!mpPrevious || mpPrevious->mTraits.staysShown) return;
    // Owned by a hidden page, this one would no longer be kept above the
    // earlier pages still shown: it belongs to the nearest of them instead.
    CWizPage* owner = mpPrevious->mpPrevious;
    while (owner && !owner->IsShown()) owner = owner->mpPrevious;
    platform::SetWindowOwner(GetHandle(), owner ? owner->GetHandle() : nullptr);
    mpPrevious->HidePage();
}

// Escape never closes a page. Enter presses Next, as a dialog's default
// button, unless a picture button has the keyboard (it presses itself) or
// a text of several lines takes it; a check box did toggle on it instead.
void CWizPage::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE) return;
    const bool enter = (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && event.GetModifiers() == wxMOD_NONE;
    const wxWindow* focus = FindFocus();
    const auto* text = dynamic_cast<const wxTextCtrl*>(focus);
    const bool takesEnter = dynamic_cast<const CGifButton*>(focus) || (text && text->IsMultiLine());
    if (enter && !takesEnter && mNext->IsEnabled() && IsShown()) {
        mNext->Click();
        return;
    }
    event.Skip();
}

// A borderless page's client origin is its window origin, so the pointer's
// screen position is the window's plus the event's. The pointer is then
// followed on the screen: an event's position is relative to wherever the
// page stood when it happened, which a move may have changed since.
void CWizPage::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    const wxPoint window = placement::ShownRect(*this).GetPosition();
    const wxPoint pointer = window + event.GetPosition();
    mDrag.Press({pointer.x, pointer.y}, {window.x, window.y});
    if (!HasCapture()) CaptureMouse();
}

void CWizPage::OnMotion(wxMouseEvent& event) {
    event.Skip();
    const wxPoint pointer = wxGetMousePosition();
    if (const auto to = mDrag.Move({pointer.x, pointer.y})) Move(to->x, to->y);
}

void CWizPage::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    mDrag.Release();
    if (HasCapture()) ReleaseMouse();
}

}  // namespace wizard

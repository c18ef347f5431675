/*
 * Drives a wizard UI test by running a list of steps from a GLib timeout that fires every 10 ms
 * while the wizard's modal loops run. Each tick schedules the next one, then runs the current
 * step's act once its ready check holds, advancing next_. A static event filter records which
 * windows have been painted, so OnScreen requires a window to be shown, painted and viewable on
 * the X server before steps act on it. Past the deadline the test fails, and the open side dialogs
 * are ended first, then the pages.
 */
#include "WizardScript.h"

#include <gtest/gtest.h>

#include <exception>

#include <wx/checkbox.h>
#include <wx/dialog.h>

#include "CXServer.h"
#include "ControlLayout.h"
#include "RealInput.h"
#include "wizard/CPageStack.h"
#include "wizard/CWizWelcomeDlg.h"

namespace kvtest {
namespace {
// Each tick runs at most one step, so this also paces the script.
constexpr guint kTickMs = 10;

// Ends the open dialogs that are not pages; whether there was one.
bool EndSideDialogs() {
    bool ended = false;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        // Pages are skipped here because they are ended through the page stack on a later tick;
        // non-modal windows are left alone.
        if (!dialog || !dialog->IsModal() || dynamic_cast<wizard::CWizPage*>(dialog)) continue;
        dialog->EndModal(wxID_CANCEL);
        ended = true;
    }
    return ended;
}

}  // namespace

// Static, so the painted set is shared by every script and emptied by the destructor.
WizardScript::PaintWatch WizardScript::sPaintWatch;

int WizardScript::PaintWatch::FilterEvent(wxEvent& event) {
    if (event.GetEventType() == wxEVT_PAINT) painted.insert(event.GetEventObject());
    // Erasing on destroy stops a new window that reuses a freed address from counting as already
    // painted.
    if (event.GetEventType() == wxEVT_DESTROY) painted.erase(event.GetEventObject());
    return Event_Skip;
}

WizardScript::WizardScript(Steps steps, std::chrono::milliseconds limit)
    : steps_(std::move(steps)), deadline_(std::chrono::steady_clock::now() + limit) {
    // Installed before the first tick so that the welcome dialog's first paint is recorded.
    wxEvtHandler::AddFilter(&sPaintWatch);
    Schedule();
}

WizardScript::~WizardScript() {
    if (source_ != 0) g_source_remove(source_);
    wxEvtHandler::RemoveFilter(&sPaintWatch);
    sPaintWatch.painted.clear();
}

void WizardScript::Schedule() { source_ = g_timeout_add(kTickMs, &WizardScript::Tick, this); }

// The next tick is scheduled before a step acts: the act may open a window
// whose modal loop runs inside this call.
gboolean WizardScript::Tick(gpointer self) {
    auto* script = static_cast<WizardScript*>(self);
    // Returning G_SOURCE_REMOVE drops this source, so the destructor must only remove a pending
    // one.
    script->source_ = 0;
    if (std::chrono::steady_clock::now() >= script->deadline_) {
        // The flag reports the timeout once, though ticks go on while side dialogs close.
        if (!script->timedOut_) ADD_FAILURE() << "wizard script timed out at step " << script->next_;
        script->timedOut_ = true;
        // A side dialog's loop runs inside its page's, and a loop's end
        // ends the innermost one: the pages end on a later tick, once the
        // side dialogs' loops have returned.
        if (EndSideDialogs()) {
            script->Schedule();
            return G_SOURCE_REMOVE;
        }
        for (std::size_t i = 0; i < wizard::g_pageStack.Count(); ++i) {
            wizard::g_pageStack.At(i)->EndDialog(wizard::kPageEndResult);
        }
        return G_SOURCE_REMOVE;
    }
    script->Schedule();
    // An exception must not unwind through the toolkit's loops: they would
    // be left half way through their dispatch.
    try {
        // A step that is not ready is checked again on the next tick; each act runs at most once.
        if (!script->Done() && script->steps_[script->next_].ready()) {
            // next_ advances before act runs, so ticks nested inside a modal loop the act opens
            // move on to the following step.
            const auto act = script->steps_[script->next_++].act;
            act();
        }
    } catch (const std::exception& error) {
        ADD_FAILURE() << "wizard script step " << script->next_ << " threw: " << error.what();
        // The next tick then takes the timeout path, ending the dialogs so RunModal returns.
        script->deadline_ = std::chrono::steady_clock::now();
    }
    return G_SOURCE_REMOVE;
}

int WizardScript::RunFromWelcome(wizard::CWizardSession& session, Steps steps, std::chrono::milliseconds limit) {
    WizardScript script(std::move(steps), limit);
    wizard::CWizWelcomeDlg welcome(session);
    wizard::CWizPage::SetMainWindow(&welcome);
    const int result = welcome.RunModal();
    // Steps still left mean the wizard closed before the script finished.
    EXPECT_TRUE(script.Done());
    return result;
}

wizard::CWizPage* WizardScript::TopPage() {
    const std::size_t count = wizard::g_pageStack.Count();
    // The last entry is the topmost page; with no pages open the result is null.
    return count ? dynamic_cast<wizard::CWizPage*>(wizard::g_pageStack.At(count - 1)) : nullptr;
}

bool WizardScript::OnScreen(const wxTopLevelWindow& window) {
    if (!window.IsShown() || !sPaintWatch.painted.contains(&window)) return false;
    const std::uint32_t id = XWindowOf(window);
    // Zero means the window has no X window yet.
    return id != 0 && CXServer().Window(id).viewable;
}

bool WizardScript::TopIs(int dialog) {
    const wizard::CWizPage* page = TopPage();
    return page && page->GetId() == dialog && OnScreen(*page);
}

wxTopLevelWindow* WizardScript::ShownDialog(int dialog) {
    auto* window = dynamic_cast<wxTopLevelWindow*>(wxWindow::FindWindowById(dialog));
    return window && OnScreen(*window) ? window : nullptr;
}

void WizardScript::Click(int control) {
    wizard::CWizPage* page = TopPage();
    ASSERT_NE(page, nullptr);
    wxWindow* target = page->FindWindow(control);
    ASSERT_NE(target, nullptr) << control;
    ClickOnScreen(*target);
}

void WizardScript::ClickIn(wxWindow& window, int control) {
    wxWindow* target = window.FindWindow(control);
    ASSERT_NE(target, nullptr) << control;
    ClickOnScreen(*target);
}

// The second step makes the script wait until the box shows the wanted value, so later steps see
// it applied; for example, with a checked box and checked false, the first step clicks once and
// the second waits for GetValue to be false.
WizardScript::Steps WizardScript::SetBox(int dialog, int box, bool checked) {
    const auto value = [box] {
        const auto* check = dynamic_cast<const wxCheckBox*>(TopPage()->FindWindow(box));
        // A missing control, or one that is not a check box, reads as unchecked.
        return check && check->GetValue();
    };
    return {{[dialog] { return TopIs(dialog); },
             [=] {
                 if (value() != checked) Click(box);
             }},
            {[=] { return TopIs(dialog) && value() == checked; }, [] {}}};
}

::testing::AssertionResult WizardScript::LaidOut(const wxTopLevelWindow& window, const wxSize& templateSize) {
    return IsLaidOutOnScreen(window, {.minClientSize = templateSize});
}

}  // namespace kvtest

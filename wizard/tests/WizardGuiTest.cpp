/*
 * Prepares each wizard GUI test and builds the step lists that drive it. SetUp pairs the platform
 * queue with the page's quit handler, writes recording scripts into a starter folder and swaps Run
 * Now's pacer for one that does nothing; TearDown restores the pacer and reattaches the queue.
 * Each step is a condition paired with an action, and RunWizard hands the list and the session to
 * WizardScript. StartedWith then waits for a script's record.
 */
#include "WizardGuiTest.h"

#include <gtest/gtest.h>

#include <memory>

#include "CXServer.h"
#include "ControlLayout.h"
#include "GuiTest.h"
#include "RealInput.h"
#include "platform/MainLoopQueue.h"
#include "wizard/DialogIds.h"
#include "wizard/PageGeometry.h"

namespace kvtest {

using namespace wizard;

void WizardGuiTest::SetUp() {
    // Quit messages posted on the platform queue go to CWizPage::OnQuitMessage; TearDown calls
    // Attach with no argument once the test ends.
    platform::MainLoopQueue::Attach(&CWizPage::OnQuitMessage);
    const auto folder = root() / "bin";
    for (const char* program : {"KVSweep", "xdg-open"}) {
        // Records its arguments in <root>/<program>-args; the script names
        // no path of its own, so the root may hold any character.
        WriteFile(folder / program,
                  "#!/bin/sh\ncd \"$(dirname \"$0\")/..\" || exit 1\nout=\"$(basename \"$0\")-args\"\n"
                  "for a in \"$@\"; do echo \"$a\"; done > \"$out.tmp\"\nmv \"$out.tmp\" \"$out\"\n");
        // The script writes to a .tmp file and renames it, so StartedWith's exists check never
        // fires on a half-written record; owner_all makes the script executable.
        std::filesystem::permissions(folder / program, std::filesystem::perms::owner_all);
    }
    session_.mStarterFolder = folder;
    // The old pacer is kept so TearDown can put it back; the no-op lambda ignores its unsigned
    // argument.
    previousPacer_ = CWizCleaningDlg::SetPacer([](unsigned) {});
}

void WizardGuiTest::TearDown() {
    CWizCleaningDlg::SetPacer(previousPacer_);
    platform::MainLoopQueue::Attach();
}

int WizardGuiTest::RunWizard(Steps steps, std::chrono::milliseconds limit) {
    return WizardScript::RunFromWelcome(session_, std::move(steps), limit);
}

std::string WizardGuiTest::StartedWith(const std::string& program) {
    const auto file = root() / (program + "-args");
    // Pumps the UI for up to five seconds, then reads the file whether or not it appeared.
    PumpUiUntil([&] { return std::filesystem::exists(file); }, std::chrono::seconds(5));
    return ReadFile(file);
}

void WizardGuiTest::Append(Steps& steps, Steps more) {
    for (auto& step : more) steps.push_back(std::move(step));
}

WizardGuiTest::Steps WizardGuiTest::ToSetupType() {
    return {
        {[] { return WizardScript::TopIs(dlg::kWelcome); }, [] { WizardScript::Click(welcome::kNext); }},
        {[] { return WizardScript::TopIs(dlg::kAutoConfig); }, [] { WizardScript::Click(autoconfig::kNext); }},
    };
}

WizardGuiTest::Steps WizardGuiTest::ToProxyPage() {
    Steps steps = ToSetupType();
    Append(steps, WizardScript::SetBox(dlg::kSetupType, setuptype::kCustom, true));
    steps.push_back(
        {[] { return WizardScript::TopIs(dlg::kSetupType); }, [] { WizardScript::Click(setuptype::kNext); }});
    return steps;
}

WizardGuiTest::Steps WizardGuiTest::MoveTopPageBehindTheToolkit(int dialog, wxPoint by) {
    // Shared so that both steps, which capture it by value, see the target that the first action
    // computes.
    auto to = std::make_shared<wxPoint>();
    return {
        {[dialog] { return WizardScript::TopIs(dialog); },
         [by, to] {
             const wxTopLevelWindow& page = *WizardScript::TopPage();
             *to = kvtest::OnScreen(page).GetPosition() + by;
             // The frame is moved through the X server, not the toolkit. For example, a page shown
             // at (100, 200) moved by (-150, -120) goes to (-50, 80).
             CXServer().MoveFrame(XWindowOf(page), to->x, to->y);
         }},
        {[dialog, to] {
             // Waits for the display to report the target; the assertion then requires the
             // toolkit's own position to differ from it.
             return WizardScript::TopIs(dialog) && kvtest::OnScreen(*WizardScript::TopPage()).GetPosition() == *to;
         },
         [to] { ASSERT_NE(WizardScript::TopPage()->GetPosition(), *to) << "the toolkit's record follows the move"; }},
    };
}

WizardGuiTest::Step WizardGuiTest::CheckPage(int dialog) {
    return {[dialog] { return WizardScript::TopIs(dialog); },
            [dialog] {
                EXPECT_TRUE(WizardScript::LaidOut(*WizardScript::TopPage(), PageSize())) << "page " << dialog;
            }};
}

// Copies PageSizePixels into a wxSize.
wxSize WizardGuiTest::PageSize() { return {PageSizePixels().x, PageSizePixels().y}; }

}  // namespace kvtest

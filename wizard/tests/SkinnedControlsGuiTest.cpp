/*
 * Drives skinned wizard controls on a real display with real pointer and key events, then checks
 * both their state and the captured screen pixels. CPictureImage loads named GIF resources and is
 * left empty when a load fails. CGifButton sizes itself to its normal face and shows the pressed
 * face while held. It clicks only when released inside, only while enabled, and from Space or
 * Enter when it has the keyboard. CEntryListControls must show both scroll bars when its lines
 * overflow. Each test waits on the UI through PumpUiUntil or PumpUi, because the events are
 * handled asynchronously.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "CXServer.h"
#include "ControlLayout.h"
#include "GuiTest.h"
#include "RealInput.h"
#include "ScreenCheck.h"
#include "platform/Resource.h"
#include "wizard/CEntryListControls.h"
#include "wizard/CGifButton.h"
#include "wizard/CPictureImage.h"

namespace wizard {
namespace {

// Each test gets a fresh, shown 300x200 frame; buttons created on it as children are destroyed
// with it in TearDown.
class SkinnedControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "controls", wxDefaultPosition, wxSize(300, 200));
        frame_->Show();
    }
    void TearDown() override { kvtest::DestroyNow(frame_); }

    // Only the RGB bytes are compared, three per pixel and without alpha: for an 80x26 face that
    // is 2080 pixels, or 6240 bytes, after the sizes are found equal.
    static bool SameImage(const CPictureImage& a, const CPictureImage& b) {
        const wxImage& x = a.Picture();
        const wxImage& y = b.Picture();
        return x.IsOk() && y.IsOk() && x.GetSize() == y.GetSize() &&
               std::equal(x.GetData(), x.GetData() + x.GetWidth() * x.GetHeight() * 3, y.GetData());
    }

    wxFrame* frame_ = nullptr;
};

TEST_F(SkinnedControlsTest, PictureLoadsNamedResourcesAndRefusesMissingOrBrokenOnes) {
    CPictureImage picture;
    EXPECT_TRUE(picture.LoadFromResource("IDR_NEXT", "GIF"));
    EXPECT_EQ(picture.GetSize(), wxSize(80, 26));
    // These registered bytes are not a loadable picture, so the load below must refuse them.
    static const std::uint8_t kBroken[] = {'G', 'I', 'F', '8', '9', 'a', 1};
    platform::RegisterResource("GIF", "IDR_BROKEN", kBroken);
    // The first pass starts from the loaded IDR_NEXT and the second from the refused IDR_NOWHERE;
    // each must leave the picture at 0x0.
    for (const char* name : {"IDR_NOWHERE", "IDR_BROKEN"}) {
        EXPECT_FALSE(picture.LoadFromResource(name, "GIF")) << name;
        EXPECT_TRUE(picture.IsEmpty()) << "an earlier picture is released first";
        EXPECT_EQ(picture.GetSize(), wxSize(0, 0));
    }
}

TEST_F(SkinnedControlsTest, ButtonTakesItsNormalFaceSizeAtOnceWhenFacesChange) {
    auto* button = new CGifButton(frame_, 1001, wxPoint(10, 10));
    EXPECT_EQ(button->SetImages("IDR_NEXT", "IDR_NEXT_OVER"), 0);
    EXPECT_EQ(button->GetSize(), wxSize(80, 26));
    EXPECT_EQ(button->DisabledName(), "IDR_NEXT") << "no disabled name takes the normal one";
    // The new faces are 80x32, and the button takes that size at once while keeping its position.
    button->SetImages(platform::ResourceNumber(349), platform::ResourceNumber(349));
    EXPECT_EQ(button->GetSize(), wxSize(80, 32));
    EXPECT_EQ(button->GetPosition(), wxPoint(10, 10));
    EXPECT_EQ(button->SetImages("IDR_NOWHERE", "IDR_NEXT_OVER"), 0) << "a face that fails is not reported";
    EXPECT_TRUE(button->CurrentFace().IsEmpty());
}

TEST_F(SkinnedControlsTest, ButtonShowsPressedFaceWhileHeldAndClicksOnReleaseInside) {
    auto* button = new CGifButton(frame_, 1001, wxPoint(10, 10));
    button->SetImages("IDR_BACK", "IDR_BACK_OVER");
    int clicks = 0;
    frame_->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) { clicks += event.GetId() == 1001; });
    CPictureImage normal;
    CPictureImage pressed;
    ASSERT_TRUE(normal.LoadFromResource("IDR_BACK", "GIF"));
    ASSERT_TRUE(pressed.LoadFromResource("IDR_BACK_OVER", "GIF"));
    ASSERT_FALSE(SameImage(normal, pressed));
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*frame_));

    const wxRect at = kvtest::OnScreen(*button);
    const wxPoint inside = at.GetPosition() + wxPoint(5, 5);
    EXPECT_TRUE(SameImage(button->CurrentFace(), normal));
    // This capture of the normal face is the baseline that the held and dragged-off screens are
    // compared against.
    const std::vector<unsigned char> normalShown = kvtest::CXServer().Capture({at.x, at.y, at.width, at.height}).rgb;
    // The button is pressed without a release, so the pressed state can be observed.
    kvtest::PressOnScreen(inside);
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return button->IsPressed(); }));
    EXPECT_TRUE(SameImage(button->CurrentFace(), pressed));
    const auto shown = [&] { return kvtest::CXServer().Capture({at.x, at.y, at.width, at.height}).rgb; };
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return shown() != normalShown; })) << "held: the pressed face";
    // The pointer leaves the button while still held, in two moves with a pause between them; the
    // screen must go back to the normal face before the release.
    kvtest::MoveOnScreen(at.GetPosition() + wxPoint(100, 5));
    kvtest::PumpUi(std::chrono::milliseconds(20));
    kvtest::MoveOnScreen(at.GetPosition() + wxPoint(200, 5));
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return shown() == normalShown; })) << "dragged off: the normal face";
    kvtest::ReleaseOnScreen();
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return !button->IsPressed(); }));
    EXPECT_EQ(clicks, 0) << "released outside: no click";
    EXPECT_TRUE(SameImage(button->CurrentFace(), normal));
    // A full click inside must count exactly one.
    kvtest::ClickOnScreen(inside);
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return clicks == 1; }));

    // Once disabled, a click inside leaves the count at one.
    button->Disable();
    kvtest::ClickOnScreen(inside);
    kvtest::PumpUi(std::chrono::milliseconds(200));
    EXPECT_EQ(clicks, 1) << "a disabled button does not click";
    EXPECT_TRUE(SameImage(button->CurrentFace(), normal)) << "the disabled face is the normal one";
}

TEST_F(SkinnedControlsTest, SameFaceForBothStatesLooksTheSame) {
    auto* button = new CGifButton(frame_, 1000, wxPoint(10, 10));
    button->SetImages("IDR_BACK_INACTIVE", "IDR_BACK_INACTIVE");
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*frame_));
    const CPictureImage& before = button->CurrentFace();
    kvtest::PressOnScreen(kvtest::OnScreen(*button).GetPosition() + wxPoint(5, 5));
    ASSERT_TRUE(kvtest::PumpUiUntil([&] { return button->IsPressed(); }));
    EXPECT_TRUE(SameImage(button->CurrentFace(), before));
    kvtest::ReleaseOnScreen();
    EXPECT_TRUE(kvtest::PumpUiUntil([&] { return !button->IsPressed(); }));
}

// A button that has the keyboard is pressed by Space or Enter (a user who
// tabs to Next could not go on), only while enabled and by no other key.
TEST_F(SkinnedControlsTest, ButtonThatHasTheKeyboardClicksOnSpaceOrEnter) {
    struct SKey {
        unsigned keysym;
        int clicks;
    };
    // The first three keys each expect one click and the last expects none, following the rule
    // above.
    constexpr SKey kKeys[] = {{0x20, 1}, {0xff0d, 1}, {0xff8d, 1}, {0x61, 0}};
    auto* button = new CGifButton(frame_, 1001, wxPoint(10, 10));
    button->SetImages("IDR_NEXT", "IDR_NEXT_OVER");
    int clicks = 0;
    frame_->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) { clicks += event.GetId() == 1001; });
    ASSERT_TRUE(kvtest::WaitUntilDrawn(*frame_));
    // The frame gets the keyboard from the pointer, the button from the frame.
    kvtest::ClickOnScreen(kvtest::OnScreen(*frame_).GetPosition() + wxPoint(200, 150));
    // Focus is requested again on every pass until HasFocus holds, because it may not land on the
    // first try.
    ASSERT_TRUE(kvtest::PumpUiUntil([&] {
        button->SetFocus();
        return button->HasFocus();
    }));
    for (const SKey& key : kKeys) {
        clicks = 0;
        kvtest::PressKeyOnScreen(key.keysym);
        // For a key that should not click, this wait simply runs out after 300 ms before the count
        // is compared.
        kvtest::PumpUiUntil([&] { return clicks > 0; }, std::chrono::milliseconds(300));
        EXPECT_EQ(clicks, key.clicks) << std::hex << key.keysym;
    }
    button->Disable();
    clicks = 0;
    kvtest::PressKeyOnScreen(0x20);
    kvtest::PumpUi(std::chrono::milliseconds(200));
    EXPECT_EQ(clicks, 0) << "a disabled button does not click";
}

// The pages' entry lists (the stop list's and the cleanup folders' places)
// reach their widest and their last lines through bars that are shown
// beside the lines, not only while the pointer moves over them.
TEST_F(SkinnedControlsTest, EntryListsShowTheBarsThatReachTheirWidestAndLastLines) {
    // Both sizes must be too narrow for the long path and too short for all 13 lines; the ASSERTs
    // below check this, so the bar checks are meaningful.
    const wxSize places[] = {{340, 160}, {300, 60}};
    CWizEntryList entries("Remove?");
    std::vector<std::string> lines{"/home/user/Documents/projects/a-rather-long-folder-name/and-some-more/still-going"};
    for (int i = 0; i < 12; ++i) lines.push_back("server" + std::to_string(i) + ".example.org");
    entries.Load(lines);
    for (const wxSize& size : places) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(420, 300));
        CEntryListControls controls(frame, {1001, 1002, 1003, 1004}, wxPoint(10, 10), size);
        controls.Show(entries);
        frame->Show();
        // This pause gives the list time to lay out before its view and bars are read.
        kvtest::PumpUi(std::chrono::milliseconds(300));
        const wxListBox& list = controls.List();
        int widest = 0;
        // The widest line is measured with the list's own font, so it is in the same units as the
        // view width.
        for (const wxString& line : list.GetStrings()) widest = std::max(widest, list.GetTextExtent(line).x);
        const kvtest::SListView view = kvtest::ReadListView(list);
        ASSERT_GT(view.view.width, 0) << size.x;
        ASSERT_GT(widest, view.view.width) << size.x << ": the case needs a line wider than the list";
        ASSERT_GT(view.contentHeight, view.view.height) << size.x << ": the case needs more lines than fit";
        // The scrollable content must span the widest line, or its end could not be reached.
        EXPECT_GE(view.contentWidth, widest) << size.x;
        EXPECT_TRUE(view.horizontalBar) << size.x << ": a cut line gives no sign of its rest";
        EXPECT_TRUE(view.verticalBar) << size.x << ": lines below give no sign";
        kvtest::DestroyNow(frame);
    }
}

}  // namespace
}  // namespace wizard

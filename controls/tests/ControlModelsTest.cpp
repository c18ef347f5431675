/*
 * Checks the models behind the custom controls with plain inputs and exact numbers, and no case
 * makes a window. The cases cover tip line splitting and placement, stable bytewise row sorting,
 * the colour label's face name and its flashes driven through Tick, the mapping from static styles
 * to drawing flags, group-box caption gaps, and the edit filter.
 */
#include <gtest/gtest.h>

#include "support/TempRoot.h"

#include "controls/CColourLabelModel.h"
#include "controls/CEditFilter.h"
#include "controls/CRoundGroupBoxLayout.h"
#include "controls/CSortRows.h"
#include "controls/CStaticTextFlags.h"
#include "controls/CTipLayout.h"

namespace {

class CTipLayoutTest : public kvtest::RootedTest {};
class CSortRowsTest : public kvtest::RootedTest {};
class CColourLabelModelTest : public kvtest::RootedTest {};
class CStaticTextFlagsTest : public kvtest::RootedTest {};
class CRoundGroupBoxLayoutTest : public kvtest::RootedTest {};

// Given as x, y, width and height, which is how the screens in the cases below are read.
constexpr CTipLayout::Screen kScreen{0, 0, 1024, 768};

TEST_F(CTipLayoutTest, SplitsAtLineBreaksAndDropsCarriageReturns) {
    EXPECT_EQ((std::vector<std::string>{"one"}), CTipLayout::Lines("one"));
    // A trailing "\n" leaves an empty last line, and a "\r" is dropped wherever it stands.
    EXPECT_EQ((std::vector<std::string>{"one", "two", ""}), CTipLayout::Lines("one\r\ntwo\n"));
    EXPECT_EQ((std::vector<std::string>{"ab"}), CTipLayout::Lines("a\rb"));
}

TEST_F(CTipLayoutTest, ShowsAboveFromLowerHalfAndBelowFromUpperHalf) {
    // control from y 100 to 140; three lines of 13 pixels: 43 high
    const auto above = CTipLayout::Place(50, 130, 100, 140, 80, 3, 13, kScreen);
    // Cursor y 130 lies in the control's lower half (its middle is 120), so the tip ends at the
    // control's top, 100, and starts 43 higher.
    EXPECT_EQ(100, above.bottom);
    EXPECT_EQ(57, above.top);
    const auto below = CTipLayout::Place(50, 110, 100, 140, 80, 3, 13, kScreen);
    EXPECT_EQ(140, below.top);
    EXPECT_EQ(183, below.bottom);
    EXPECT_EQ(50, below.left);
    // The tip starts at the cursor's x and is the extent plus 22 pixels wide: 50 + 102 = 152.
    EXPECT_EQ(50 + 80 + 2 + 20, below.right);
}

TEST_F(CTipLayoutTest, KeepsTwentyFivePixelsInsideTheRightEdge) {
    // From x 950 a tip 222 wide would end at 1172, so it is pulled left until its right edge is
    // 999, keeping its width.
    const auto r = CTipLayout::Place(950, 110, 100, 140, 200, 1, 13, kScreen);
    EXPECT_EQ(1024 - 25, r.right);
    EXPECT_EQ(222, r.Width());
    const auto inside = CTipLayout::Place(10, 110, 100, 140, 200, 1, 13, kScreen);
    EXPECT_EQ(10, inside.left);
}

// A tip that would leave the screen at the top or the bottom goes to the
// other side of its control when it fits there; one that fits nowhere keeps
// its side. A wide tip near the left edge still starts on the screen.
TEST_F(CTipLayoutTest, KeepsTheTipOnTheScreenNearEveryEdge) {
    // Each case has one line of 13 pixels. In the first case, cursor 752 is in the upper half of
    // 750 to 768, so below would end at 785, past 768; the tip goes above, to 750 - 17 = 733. In
    // the last case the right edge goes to 1824 - 25 = 1799.
    struct Case {
        const char* what;
        int cursorX, cursorY, controlTop, controlBottom, extent;
        CTipLayout::Screen screen;
        int left, top;
    };
    // one line of 13 pixels: 17 high; extent 80: 102 wide
    const Case cases[] = {
        {"upper half at the bottom edge: above", 50, 752, 750, 768, 80, kScreen, 50, 733},
        {"upper half, bottom edge of a screen below another", 50, 1520, 1518, 1536, 80, {0, 768, 1024, 768}, 50, 1501},
        {"lower half at the top edge: below", 50, 14, 0, 16, 80, kScreen, 50, 16},
        {"lower half, control partly above the screen", 50, 5, -10, 8, 80, kScreen, 50, 8},
        {"fits on neither side: keeps its side", 50, 100, 10, 760, 80, kScreen, 50, 760},
        {"wider than the screen: starts at its left", 300, 110, 100, 140, 1100, kScreen, 0, 140},
        {"screen right of another", 1030, 110, 100, 140, 80, {1024, 0, 800, 600}, 1030, 140},
        {"right edge of a screen right of another", 1790, 110, 100, 140, 80, {1024, 0, 800, 600}, 1824 - 25 - 102, 140},
    };
    for (const Case& c : cases) {
        const auto r = CTipLayout::Place(c.cursorX, c.cursorY, c.controlTop, c.controlBottom, c.extent, 1, 13, c.screen);
        EXPECT_EQ(c.left, r.left) << c.what;
        EXPECT_EQ(c.top, r.top) << c.what;
        EXPECT_EQ(17, r.Height()) << c.what;
        EXPECT_EQ(c.extent + 22, r.Width()) << c.what;
    }
}

TEST_F(CSortRowsTest, OrdersKeysBytewiseAscendingAndKeepsEqualRowsInPlace) {
    struct Case {
        std::vector<std::string> keys;
        std::vector<std::size_t> order;
    };
    // Bytewise, "10" < "100" < "9", and a key whose first byte is above 0x7F sorts after "z".
    // Equal keys keep their input order.
    const Case cases[] = {
        // "" < "Zulu" < "alpha" < "beta": upper case sorts before lower case
        {{"beta", "Zulu", "alpha", ""}, {3, 1, 2, 0}},
        {{"b", "a", "b", "a"}, {1, 3, 0, 2}},
        {{"10", "9", "100"}, {0, 2, 1}},
        {{"\xc3\xa9", "z", "e"}, {2, 1, 0}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.order, CSortRows::Order(c.keys)) << c.keys.size();
        // Places inverts Order: the row at input index i goes to places[i], so places[order[p]]
        // must be p.
        const std::vector<std::size_t> places = CSortRows::Places(c.keys);
        for (std::size_t place = 0; place < c.order.size(); ++place) {
            EXPECT_EQ(place, places[c.order[place]]);
        }
    }
}

// The second colour is the one the label rests on, and the third is the one a background flash
// shows first, as the background-flash test reads them.
CColourLabelModel Label() {
    return CColourLabelModel(RGB(0, 0, 0), RGB(1, 2, 3), RGB(9, 9, 9), {});
}

TEST_F(CColourLabelModelTest, FaceNameKeepsThirtyOneCharacters) {
    auto label = Label();
    const std::string name31(31, 'x');
    label.SetFaceName(name31);
    EXPECT_EQ(name31, label.mFont.faceName);
    label.SetFaceName(name31 + "yz");
    EXPECT_EQ(name31, label.mFont.faceName);
}

TEST_F(CColourLabelModelTest, TextFlashBlinksAndStopRestoresTheText) {
    auto label = Label();
    const auto start = label.FlashText(true, "Hello");
    EXPECT_TRUE(start.startTimer);
    EXPECT_EQ(std::optional<std::string>(""), label.Tick().text);
    EXPECT_EQ(std::optional<std::string>("Hello"), label.Tick().text);
    EXPECT_EQ(std::optional<std::string>(""), label.Tick().text);
    // Stopped after an odd number of ticks, while the text is hidden, the model still hands back
    // "Hello" to put on the label.
    const auto stop = label.FlashText(false, "");
    EXPECT_TRUE(stop.stopTimer);
    EXPECT_FALSE(stop.startTimer);
    EXPECT_EQ(std::optional<std::string>("Hello"), stop.text);
    EXPECT_FALSE(label.mFlashing);
}

TEST_F(CColourLabelModelTest, RestartingATextFlashWhileHiddenKeepsTheText) {
    auto label = Label();
    label.FlashText(true, "Hello");
    ASSERT_EQ(std::optional<std::string>(""), label.Tick().text);
    // Restarting with empty text while the label shows nothing does not save that emptiness;
    // "Hello" is kept.
    const auto restart = label.FlashText(true, "");
    EXPECT_EQ(std::optional<std::string>("Hello"), restart.text);
    EXPECT_EQ("Hello", label.mSavedText);
}

TEST_F(CColourLabelModelTest, BackgroundFlashAlternatesBrushesAndStopsOnTheLabelsColour) {
    auto label = Label();
    label.FlashBackground(true);
    EXPECT_EQ(RGB(9, 9, 9), label.BrushColour());
    EXPECT_TRUE(label.Tick().repaint);
    EXPECT_EQ(RGB(1, 2, 3), label.BrushColour());
    label.Tick();
    EXPECT_EQ(RGB(9, 9, 9), label.BrushColour());
    const auto stop = label.FlashBackground(false);
    EXPECT_TRUE(stop.stopTimer);
    EXPECT_FALSE(stop.text) << "a background flash has no text to put back";
    EXPECT_EQ(RGB(1, 2, 3), label.BrushColour());
}

TEST_F(CStaticTextFlagsTest, MapsStaticStylesToDrawingFlags) {
    using F = CStaticTextFlags;
    // With no style the text is left-aligned and word-wrapped. Centring the image, turning off
    // wrapping or asking for an ellipsis each drops DT_WORDBREAK.
    const struct {
        platform::DWORD style;
        platform::DWORD flags;
    } cases[] = {
        {0, F::DT_LEFT | F::DT_WORDBREAK},
        {F::SS_RIGHT, F::DT_RIGHT | F::DT_WORDBREAK},
        {F::SS_CENTER | F::SS_NOPREFIX, F::DT_CENTER | F::DT_NOPREFIX | F::DT_WORDBREAK},
        {F::SS_CENTERIMAGE, F::DT_VCENTER | F::DT_SINGLELINE},
        {F::SS_LEFTNOWORDWRAP, F::DT_LEFT},
        {F::SS_ENDELLIPSIS, F::DT_WORD_ELLIPSIS | F::DT_END_ELLIPSIS},
        {F::SS_PATHELLIPSIS, F::DT_WORD_ELLIPSIS | F::DT_PATH_ELLIPSIS},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.flags, F::FromStyle(c.style)) << std::hex << c.style;
    }
}

TEST_F(CRoundGroupBoxLayoutTest, CaptionGapFollowsAlignment) {
    using L = CRoundGroupBoxLayout;
    const struct {
        platform::DWORD style;
        int from, to;
    } cases[] = {{0, 10, 60}, {L::BS_LEFT, 10, 60}, {L::BS_RIGHT, 140, 190}, {L::BS_CENTER, 75, 125}};
    for (const auto& c : cases) {
        const auto gap = L::CaptionGap(c.style, 0, 200, 50, false);
        ASSERT_TRUE(gap);
        EXPECT_EQ(c.from, gap->from) << c.style;
        EXPECT_EQ(c.to, gap->to) << c.style;
    }
    EXPECT_FALSE(L::CaptionGap(0, 0, 200, 12, true)) << "an empty caption leaves the top edge whole";
    EXPECT_EQ(0xC0C0C0u, L::FrameColour(true));
    EXPECT_EQ(0xFAEC9Bu, L::FrameColour(false));
}

}  // namespace

namespace {

class EditFilterTest : public kvtest::RootedTest {};

// Pass keeps, in input order, only the characters in allowed, and stops once room of them are
// kept. For example, the 19-character address is cut to 15, and room 0 passes nothing.
TEST_F(EditFilterTest, PassesTheAllowedCharactersInOrderUpToTheRoom) {
    struct Case {
        const char* text;
        std::string_view allowed;
        std::size_t room;
        const char* passed;
    };
    const Case cases[] = {
        {"192.168.0.1", CEditFilter::kAddressCharacters, 15, "192.168.0.1"},
        {" 10.0.0.1:8080 ", CEditFilter::kAddressCharacters, 15, "10.0.0.18080"},
        {"255.255.255.255.255", CEditFilter::kAddressCharacters, 15, "255.255.255.255"},
        {"1,5e3", CEditFilter::kDigits, 100, "153"},
        {"\xc2\xb2" "7", CEditFilter::kDigits, 100, "7"},
        {"123", CEditFilter::kDigits, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CEditFilter::Pass(c.text, c.allowed, c.room), c.passed) << c.text;
}

}  // namespace

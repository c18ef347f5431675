/*
 * Tests the toolkit-free tray model: the two forms' menus and their default entry, switching
 * between the running and stopped forms, answers to mouse notices, byte limits on tip and balloon
 * texts with character-safe cutting, and pairing single left clicks into double clicks. Each test
 * builds its own model or calls the static helpers, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "panel/tray/CTrayModel.h"

namespace {

// Reduces a menu to its texts, so a whole menu compares in one EXPECT_EQ and both vectors print on
// a mismatch; a separator shows as an empty string.
std::vector<std::string> Texts(const std::vector<TrayMenuItem>& items) {
    std::vector<std::string> texts;
    for (const TrayMenuItem& item : items) texts.push_back(item.text);
    return texts;
}

std::vector<int> Commands(const std::vector<TrayMenuItem>& items) {
    std::vector<int> commands;
    for (const TrayMenuItem& item : items) commands.push_back(item.command);
    return commands;
}

TEST(TrayModelTest, MenusOfTheTwoFormsPutTheRelaySwitchFirstAsDefault) {
    struct Case {
        platform::UINT menu;
        std::vector<std::string> texts;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {337, {"Stop", "Help", "", "Exit"}, {32779, 32776, 0, 32777}},
        {110, {"Start", "Help", "", "Exit"}, {32782, 32776, 0, 32777}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        const auto items = CTrayModel::MenuFor(c.menu);
        EXPECT_EQ(c.texts, Texts(items));
        EXPECT_EQ(c.commands, Commands(items));
        // Ends this case before items[0] is read when the menu came back empty.
        ASSERT_FALSE(items.empty());
        EXPECT_TRUE(items[0].isDefault);
        for (std::size_t i = 1; i < items.size(); ++i) EXPECT_FALSE(items[i].isDefault);
    }
    // 111 names neither form, so no table row matches and the menu is empty.
    EXPECT_TRUE(CTrayModel::MenuFor(111).empty());
}

TEST(TrayModelTest, FormsSetIconIdPictureAndMenu) {
    CTrayModel model;
    // Arguments are callback message, tip, icon id and picture; WM_TRAY_NOTIFY is expected to be
    // 1034.
    model.Create(WM_TRAY_NOTIFY, "Kavelin 2.2 Professional", 337, 2105);
    EXPECT_EQ(1034u, model.CallbackMessage());
    EXPECT_EQ("Kavelin 2.2 Professional", model.Tip());
    EXPECT_EQ(337u, model.IconId());
    EXPECT_EQ(2105u, model.IconPicture());

    // Switching form changes the icon id and picture together, and the menu follows the id, so its
    // first entry becomes that form's relay switch.
    model.SetStopped();
    EXPECT_EQ(110u, model.IconId());
    EXPECT_EQ(2106u, model.IconPicture());
    EXPECT_EQ("Start", model.CurrentMenu().front().text);

    model.SetRunning();
    EXPECT_EQ(337u, model.IconId());
    EXPECT_EQ(2105u, model.IconPicture());
    EXPECT_EQ("Stop", model.CurrentMenu().front().text);
}

TEST(TrayModelTest, MouseNoticesOfAnotherIconAreIgnored) {
    struct Case {
        const char* name;
        bool stopped;
        platform::WPARAM icon;
        platform::LPARAM mouse;
        platform::LRESULT result;
        eTrayAction action;
    };
    // A notice for the current icon returns 1 even with an unhandled mouse message such as 0x0200;
    // one carrying the other form's id returns 0, because only the current id is compared.
    const Case cases[] = {
        {"right up while running", false, 337, CTrayModel::WM_RBUTTONUP, 1, eTrayAction::ShowMenu},
        {"double click while running", false, 337, CTrayModel::WM_LBUTTONDBLCLK, 1, eTrayAction::RestoreWindow},
        {"right up while stopped", true, 110, CTrayModel::WM_RBUTTONUP, 1, eTrayAction::ShowMenu},
        {"other mouse message", false, 337, 0x0200, 1, eTrayAction::None},
        {"stopped icon's notice while running", false, 110, CTrayModel::WM_RBUTTONUP, 0, eTrayAction::None},
        {"running icon's notice while stopped", true, 337, CTrayModel::WM_LBUTTONDBLCLK, 0, eTrayAction::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTrayModel model;
        model.Create(WM_TRAY_NOTIFY, "tip", 337, 2105);
        if (c.stopped) model.SetStopped();
        // Preset to a value other than None to show that OnNotification overwrites the action in
        // every case, including a return of 0.
        eTrayAction action = eTrayAction::ShowMenu;
        EXPECT_EQ(c.result, model.OnNotification(c.icon, c.mouse, action));
        EXPECT_EQ(c.action, action);
    }
}

TEST(TrayModelTest, TipAndBalloonAreCutToTheirLimits) {
    CTrayModel model;
    model.Create(WM_TRAY_NOTIFY, std::string(200, 't'), 337, 2105);
    EXPECT_EQ(std::string(127, 't'), model.Tip());

    const TrayBalloon balloon = model.MakeBalloon(std::string(70, 'T'), std::string(300, 'x'), 10000);
    EXPECT_EQ(std::string(63, 'T'), balloon.title);
    EXPECT_EQ(std::string(255, 'x'), balloon.text);
    EXPECT_EQ(10000u, balloon.timeout);

    const TrayBalloon fits = model.MakeBalloon("Kavelin 2.2", "short", 5);
    EXPECT_EQ("Kavelin 2.2", fits.title);
    EXPECT_EQ("short", fits.text);
}

TEST(TrayModelTest, CutNeverSplitsACharacter) {
    // 254 bytes, then a two-byte letter across the limit.
    const std::string text = std::string(254, 'a') + "\xC3\xA9" + "z";
    // The text is 257 bytes. At limit 255 the byte at index 255 is a continuation byte, so the cut
    // steps back to 254 and drops the whole letter; at 256 the byte at index 256 is 'z', so the
    // letter stays.
    EXPECT_EQ(std::string(254, 'a'), CTrayModel::Cut(text, 255));
    EXPECT_EQ(std::string(254, 'a') + "\xC3\xA9", CTrayModel::Cut(text, 256));
    // A limit of 2 steps back over both continuation bytes to index 0, so nothing is kept.
    EXPECT_EQ("", CTrayModel::Cut("\xE2\x82\xAC", 2));
}

// The desktop reports single clicks; the icon makes a double click of two
// within the double-click time, and a pair is used up by what it did.
TEST(TrayModelTest, TwoLeftClicksWithinTheDoubleClickTimeMakeOneDoubleClick) {
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        std::vector<int> clicksAtMs;
        std::vector<bool> doubles;
    };
    // With three quick clicks, the one at 100 pairs with the one at 0 and clears it, so the one at
    // 200 starts a new pair; a gap of 401 exceeds the 400 limit.
    const Case cases[] = {
        {"one click", {0}, {false}},
        {"two quick clicks", {0, 300}, {false, true}},
        {"two slow clicks", {0, 401}, {false, false}},
        {"three quick clicks", {0, 100, 200}, {false, true, false}},
        {"a slow click, then two quick ones", {0, 1000, 1200}, {false, false, true}},
    };
    const auto start = std::chrono::steady_clock::time_point() + std::chrono::hours(1);
    for (const Case& c : cases) {
        CTrayModel model;
        std::vector<bool> doubles;
        for (const int at : c.clicksAtMs) {
            doubles.push_back(model.TakeLeftClick(start + milliseconds(at), milliseconds(400)));
        }
        EXPECT_EQ(c.doubles, doubles) << c.name;
    }
}

}  // namespace

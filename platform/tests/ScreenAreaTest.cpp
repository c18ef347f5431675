/*
 * Tests for PlaceOnScreen and ScreenHolding. A window that lies wholly on a screen stays where it
 * is. A window that straddles screens or lies off them is moved onto one screen, and a window
 * larger than its screen keeps its top left corner on it. When overlaps tie, the first screen in
 * the list wins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScreenArea.h"

namespace {

using platform::SScreenArea;

// Formats an area as "x,y wxh", so {231, 169, 561, 430} prints as "231,169 561x430" and a failed
// comparison shows both areas.
std::string Show(const SScreenArea& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// A 1024x768 screen with a taller 1280x1024 one on its right, as
// two monitors side by side leave a strip below the left one that no
// screen shows.
const SScreenArea kLeft{0, 0, 1024, 768};
const SScreenArea kRight{1024, 0, 1280, 1024};

struct SPlaceCase {
    const char* what;
    std::vector<SScreenArea> screens;
    SScreenArea window;
    SScreenArea expected;
};

TEST(ScreenAreaTest, PlacesEveryWindowWhollyOnOneScreen) {
    // Example: the straddling window spans x 900 to 1461, so 124 pixels lie on kLeft and 437 on
    // kRight, and it moves to x 1024. The window in the strip ends up at y 668, which is 768 minus
    // its height of 100.
    const SPlaceCase cases[] = {
        {"wholly on the first screen stays", {kLeft, kRight}, {231, 169, 561, 430}, {231, 169, 561, 430}},
        {"wholly on the second screen stays", {kLeft, kRight}, {1390, 367, 561, 430}, {1390, 367, 561, 430}},
        {"on a second screen that is gone comes onto the one left", {kLeft}, {1390, 367, 561, 430},
         {463, 338, 561, 430}},
        {"straddling two screens goes onto the one holding most of it", {kLeft, kRight}, {900, 100, 561, 430},
         {1024, 100, 561, 430}},
        {"in the strip below the shorter screen goes onto the nearest", {kLeft, kRight}, {100, 900, 300, 100},
         {100, 668, 300, 100}},
        {"above and left of every screen comes to the corner", {kLeft, kRight}, {-900, -700, 561, 430},
         {0, 0, 561, 430}},
        {"larger than the screen keeps its top left corner on it", {{0, 0, 640, 480}}, {-50, -20, 651, 445},
         {0, 0, 651, 445}},
        {"larger than the screen at its right keeps the corner on it", {{0, 0, 640, 480}}, {300, 200, 651, 500},
         {0, 0, 651, 500}},
        {"a work area below a top panel keeps the caption below the panel", {{0, 24, 800, 576}},
         {100, 0, 561, 430}, {100, 24, 561, 430}},
        {"no screen known leaves the window alone", {}, {5000, 5000, 10, 10}, {5000, 5000, 10, 10}},
    };
    for (const SPlaceCase& c : cases) {
        // Comparing the formatted strings lets a failure print both areas, and c.what names the
        // case that failed.
        EXPECT_EQ(Show(platform::PlaceOnScreen(c.window, c.screens)), Show(c.expected)) << c.what;
    }
}

TEST(ScreenAreaTest, TheScreenHoldingMostWinsAndTheFirstOnATie) {
    const std::vector<SScreenArea> screens = {{0, 0, 1000, 1000}, {-1000, 0, 1000, 1000}};
    // The same overlap with both: the first, the main screen.
    EXPECT_EQ(Show(platform::ScreenHolding({-50, 10, 100, 100}, screens)), Show(screens[0]));
    // At x -80 the window has 80 pixels on screens[1] and 20 on screens[0]. At -50 it has 50 on
    // each, so the first screen wins.
    EXPECT_EQ(Show(platform::ScreenHolding({-80, 10, 100, 100}, screens)), Show(screens[1]));
}

}  // namespace

/*
 * Tests for the program, chain and filtration activity page models, each of which attaches a page
 * window to a log that posts item, reset or changed notices. Init replays what the log holds as
 * posted notices, the test takes them from the fake window and passes each index to OnItem or
 * OnChanged, which draws into a fake sink. OnClear empties the log and leads to a reset notice,
 * OnReset readies the model for the replay after it, and Destroy detaches the page so later log
 * entries post nothing. Indexes the log no longer holds are dropped rather than drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePageHost.h"
#include "panel/pages/CActivChainModel.h"
#include "panel/pages/CActivFilterModel.h"
#include "panel/pages/CActivProgModel.h"
#include "relay/engine/CBaseServer.h"
#include "relay/engine/EngineMessages.h"
#include "relay/logs/CChainLogger.h"
#include "relay/logs/CProgLog.h"
#include "relay/logs/IRowSink.h"
#include "relay/logs/ITextSink.h"
#include "relay/logs/ITreeSink.h"
#include "relay/pool/CBProxyChain.h"
#include "support/TempRoot.h"

namespace {

using Posts = std::vector<std::pair<platform::UINT, platform::WPARAM>>;

struct Rows : IRowSink {
    std::vector<std::vector<std::string>> rows;
    int InsertItem(int index, const char* text) override {
        // An index past the end appends: with two rows, index 5 inserts at 2 and returns 2, as a
        // list view does.
        const int at = index > static_cast<int>(rows.size()) ? static_cast<int>(rows.size()) : index;
        rows.insert(rows.begin() + at, {text, "", ""});
        return at;
    }
    // at() throws for a row or column that does not exist, so a wrong index fails the test instead
    // of writing out of range.
    void SetItemText(int row, int column, const char* text) override { rows.at(row).at(column) = text; }
};

struct Tree : ITreeSink {
    std::vector<std::string> items;
    // The parent is ignored, so children land in one flat list; the handle is the new count, which
    // starts at 1 and so is never 0.
    Handle InsertItem(Handle, const char* text) override {
        items.emplace_back(text);
        return items.size();
    }
    void DeleteAllItems() override { items.clear(); }
};

struct Text : ITextSink {
    std::string text;
    void SetWindowText(const char* t) override { text = t; }
};

// A request whose User-Agent the program log reports as Internet Explorer, with the host
// a.example.
constexpr const char* kIeRequest =
    "GET / HTTP/1.0\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0)\r\nHost: a.example\r\n\r\n";

class ActivityModelsTest : public kvtest::RootedTest {
protected:
    pagetest::PageWindow page_;
};

TEST_F(ActivityModelsTest, AProgramPageShowsTheWholeLogAndDropsStaleItems) {
    CProgLog log;
    log.UpdateProgLog(kIeRequest);
    log.UpdateProgLog(kIeRequest);
    CActivProgModel model(log, page_.hwnd());
    model.Init();
    // Init replays both logged requests as one item notice each, with indexes 0 and 1.
    const Posts posts = page_.Take();
    EXPECT_EQ(posts, (Posts{{WM_RELAY_PROGLOG_ITEM, 0}, {WM_RELAY_PROGLOG_ITEM, 1}}));
    Rows rows;
    for (auto [message, index] : posts) model.OnItem(rows, index);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[1], (std::vector<std::string>{"1", "Internet Explorer", "a.example"}));
    model.OnClear();
    EXPECT_EQ(page_.Take(), (Posts{{WM_RELAY_PROGLOG_RESET, 0}}));
    // After the clear the log holds nothing, so index 1 draws no row.
    model.OnItem(rows, 1);
    EXPECT_EQ(rows.rows.size(), 2u) << "an item the log no longer holds is dropped";
    model.Destroy();
    // After Destroy a new entry posts no notice to the page.
    log.UpdateProgLog(kIeRequest);
    EXPECT_TRUE(page_.Take().empty()) << "a detached page hears nothing";
}

TEST_F(ActivityModelsTest, AChainPageDropsItemsPastTheLogInsteadOfShowingEmptyConnections) {
    CChainLogger log;
    CBProxyChain chain;
    log.AddItem(chain, 0, false, "dest.example:80");
    CActivChainModel model(log, page_.hwnd());
    model.Init();
    const Posts posts = page_.Take();
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ(posts.back(), (std::pair<platform::UINT, platform::WPARAM>{WM_RELAY_CHAINLOG_ITEM, 0}));
    Tree tree;
    // One logged entry becomes two tree items, the connection label and its destination.
    model.OnItem(tree, 0);
    EXPECT_EQ(tree.items, (std::vector<std::string>{"Connection1", "dest.example:80"}));
    model.OnItem(tree, 1);
    // Index 1 and the largest unsigned index are both past the one-entry log and are dropped.
    model.OnItem(tree, 0xFFFFFFFFu);
    EXPECT_EQ(tree.items.size(), 2u);
    model.OnClear();
    EXPECT_EQ(log.GetListCount(), 0);
    EXPECT_EQ(page_.Take(), (Posts{{WM_RELAY_CHAINLOG_RESET, 0}}));
    model.OnItem(tree, 0);
    EXPECT_EQ(tree.items.size(), 2u);
    model.Destroy();
}

// The engine logs an entry after the page attached and before the log
// replays itself to it: its notice comes twice, its row must not.
TEST_F(ActivityModelsTest, AnEntryLoggedWhileAPageAttachesIsShownOnce) {
    CProgLog progLog;
    CActivProgModel progModel(progLog, page_.hwnd());
    progLog.Attach(page_.hwnd());
    progLog.UpdateProgLog(kIeRequest);
    progModel.Init();
    Rows rows;
    // Mirrors a page's message handler: a reset empties the rows and calls OnReset, any other
    // notice draws its index.
    const auto showProg = [&] {
        for (auto [message, index] : page_.Take()) {
            if (message == WM_RELAY_PROGLOG_RESET) {
                rows.rows.clear();
                progModel.OnReset();
            } else {
                progModel.OnItem(rows, index);
            }
        }
    };
    // The entry was posted once when it was logged and again by Init's replay, yet only one row
    // appears.
    showProg();
    EXPECT_EQ(rows.rows.size(), 1u);
    progModel.OnClear();
    progLog.UpdateProgLog(kIeRequest);
    showProg();
    EXPECT_EQ(rows.rows.size(), 1u) << "after a reset the entries are shown again";
    progModel.Destroy();

    CChainLogger chainLog;
    CActivChainModel chainModel(chainLog, page_.hwnd());
    CBProxyChain chain;
    chainLog.Attach(page_.hwnd());
    chainLog.AddItem(chain, -1, true, "dest.example");
    chainModel.Init();
    Tree tree;
    const auto showChains = [&] {
        for (auto [message, index] : page_.Take()) {
            if (message == WM_RELAY_CHAINLOG_RESET) {
                tree.DeleteAllItems();
                chainModel.OnReset();
            } else {
                chainModel.OnItem(tree, index);
            }
        }
    };
    showChains();
    EXPECT_EQ(tree.items, (std::vector<std::string>{"Connection1", "dest.example"}));
    // After the clear and reset the connection count starts over, so the new entry is labelled
    // Connection1 again.
    chainModel.OnClear();
    chainLog.AddItem(chain, -1, true, "next.example");
    showChains();
    EXPECT_EQ(tree.items, (std::vector<std::string>{"Connection1", "next.example"}));
    chainModel.Destroy();
}

TEST_F(ActivityModelsTest, ClearingTheFilterViewResetsTheEnginesStatisticsOnly) {
    // The filtration log is a static engine member shared by every test in the program, which is
    // why only the count just added is checked.
    CFiltrationLogger& log = CBaseServer::m_FiltrationLog;
    log.IncrementBlockedImages(3);
    CActivFilterModel model(log, page_.hwnd());
    model.Init();
    EXPECT_EQ(page_.Take(), (Posts{{WM_RELAY_FILTERLOG_CHANGED, 0}}));
    Text text;
    model.OnChanged(text);
    const std::string before = text.text;
    EXPECT_NE(before.find('3'), std::string::npos) << before;
    // OnClear resets the log's counts, and the log then posts a changed notice; the page text
    // updates only when OnChanged handles that notice.
    model.OnClear();
    EXPECT_EQ(text.text, before) << "the text changes when the log next posts";
    EXPECT_EQ(page_.Take(), (Posts{{WM_RELAY_FILTERLOG_CHANGED, 0}}));
    model.OnChanged(text);
    EXPECT_EQ(text.text.find('3'), std::string::npos) << text.text;
    model.Destroy();
}

}  // namespace

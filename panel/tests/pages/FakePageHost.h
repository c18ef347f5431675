/*
 * Each double implements one page interface through public fields that a test sets beforehand and
 * reads afterwards: counters for calls, vectors that log arguments in call order, and flags that
 * choose what the next call returns or leaves behind. FakePageHost hands out its own CSettings as
 * the working copy, so a model under test edits an object the test can inspect directly. Its
 * server and settings calls only count; they change nothing else. PageWindow is the one double
 * backed by a platform window, and Take lets a test replay posted notices in an order it picks.
 */
#pragma once
// Test doubles for the pages' models: a page host with its own working
// settings, a worker thread, pool operations, list rows and a frame, each
// recording what the model asked of it.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "panel/pages/IPageHost.h"
#include "panel/pages/IProxyPoolOps.h"
#include "panel/pages/IProxyRows.h"
#include "panel/pages/ISubPageFrame.h"
#include "panel/pages/IWorkerControl.h"
#include "platform/Messages.h"
#include "relay/pool/CProxy.h"
#include "settings/CSettings.h"

namespace pagetest {

class FakePageHost : public IPageHost {
public:
    CSettings settings;
    // One entry per SetModified call, in call order, as (modified flag, kind); tests read back()
    // for the latest change or compare the whole vector for the exact sequence.
    std::vector<std::pair<bool, int>> modified;
    // Returned unchanged by IsServerRunning; StartServer and StopServer never touch it, so a test
    // sets it itself to show the engine as running or stopped.
    bool running = false;
    int starts = 0, stops = 0, applies = 0, helps = 0;

    CSettings& WorkingSettings() override { return settings; }
    void SetModified(bool m, int kind) override { modified.emplace_back(m, kind); }
    void StartServer() override { ++starts; }
    void StopServer() override { ++stops; }
    bool IsServerRunning() override { return running; }
    void ApplySettings() override { ++applies; }
    void ShowHelp() override { ++helps; }
};

class FakeWorker : public IWorkerControl {
public:
    bool running = false;
    bool startRuns = true;  // whether Start leaves it running
    int starts = 0, stops = 0, resets = 0;
    std::function<void()> onReset;  // what the real worker's reset does

    bool IsRunning() override { return running; }
    // Start always reports success; whether the thread then seems to run depends on startRuns, so
    // a test can model a thread that starts and is already gone.
    bool Start() override {
        ++starts;
        running = startRuns;
        return true;
    }
    bool Stop() override {
        ++stops;
        running = false;
        return true;
    }
    // Counts first, then runs onReset if one is set; with an empty function Reset only counts.
    void Reset() override {
        ++resets;
        if (onReset) onReset();
    }
};

class FakePool : public IProxyPoolOps {
public:
    // When set, PostRemoveProxy hands each proxy back to the caller instead of keeping it.
    bool refusePosts = false;
    int deleteAlls = 0;
    // Each list holds (IP, port) pairs: removedNow from RemoveProxyNow, posted for proxies
    // PostRemoveProxy kept, returned for those it refused.
    std::vector<std::pair<std::string, int>> removedNow, posted, returned;

    bool DeleteAllProxies() override {
        ++deleteAlls;
        return true;
    }
    bool RemoveProxyNow(const CProxy& proxy) override {
        removedNow.emplace_back(proxy.getIP(), proxy.getPort());
        return true;
    }
    // Reads the proxy before choosing a list, so the caller must pass a non-null pointer; a null
    // result means the pool kept the proxy, a non-null one is the same proxy handed back.
    std::unique_ptr<CProxy> PostRemoveProxy(std::unique_ptr<CProxy> proxy) override {
        auto& into = refusePosts ? returned : posted;
        into.emplace_back(proxy->getIP(), proxy->getPort());
        if (refusePosts) return proxy;
        return nullptr;
    }
};

// Rows of address and port, some selected.
class FakeRows : public IProxyRows {
public:
    struct Row {
        std::string address, port;
        bool selected = false;
    };
    std::vector<Row> rows;
    // One entry per SetRenumber call, holding the flag that was passed.
    std::vector<bool> renumberCalls;
    int deleteAlls = 0;

    int GetItemCount() const override { return static_cast<int>(rows.size()); }
    int GetSelectedCount() const override {
        int n = 0;
        for (const Row& r : rows) n += r.selected;
        return n;
    }
    // Gives the lowest selected index, or -1 when no row is selected.
    int GetFirstSelected() const override {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].selected) return static_cast<int>(i);
        }
        return -1;
    }
    // Column 0 gives the address and any other column the port; at() throws std::out_of_range for
    // a row past the end.
    std::string GetItemText(int row, int column) const override {
        return column == 0 ? rows.at(row).address : rows.at(row).port;
    }
    // Erases by index, so later rows shift down by one; a caller deleting several rows has to work
    // from the end or ask for the first selection again.
    void DeleteItem(int row) override { rows.erase(rows.begin() + row); }
    void DeleteAllItems() override {
        ++deleteAlls;
        rows.clear();
    }
    void SetRenumber(bool renumber) override { renumberCalls.push_back(renumber); }
};

class FakeFrame : public ISubPageFrame {
public:
    bool createSucceeds = true;
    // Each frame call appends a short tag, so a test compares the whole sequence, e.g. "close",
    // "header 5", "create 3", "place", "refresh".
    std::vector<std::string> calls;

    void CloseSubPage() override { calls.push_back("close"); }
    void ShowHeader(unsigned image) override { calls.push_back("header " + std::to_string(image)); }
    bool CreateSubPage(int code) override {
        calls.push_back("create " + std::to_string(code));
        return createSucceeds;
    }
    void PlaceSubPage() override { calls.push_back("place"); }
    void Repaint() override { calls.push_back("refresh"); }
};

// A message-only window on the test's thread that takes every post.
class PageWindow {
public:
    PageWindow();
    ~PageWindow();
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    platform::HWND hwnd() const { return hwnd_; }
    // The messages posted to it so far, taken out.
    std::vector<std::pair<platform::UINT, platform::WPARAM>> Take();

private:
    platform::HWND hwnd_;
    // Collected as (message, wParam) until Take empties it; lParam is not kept.
    std::vector<std::pair<platform::UINT, platform::WPARAM>> seen_;
};

}  // namespace pagetest

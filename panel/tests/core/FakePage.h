#pragma once
// A page that counts its lives and the main window's calls, registered as
// the maker of one or more templates while a test runs.

#include <memory>
#include <vector>

#include "panel/main/CBaseDlg.h"
#include "panel/main/CPageMakers.h"
#include "panel/main/IGeneralPage.h"

namespace coretest {

struct PageCounts {
    int made = 0;
    int destroyed = 0;
    int started = 0;
    int stopped = 0;
    int custom = 0;
};

// The counts a page adds to; emptied when its test's counts go, as the main
// window may destroy the page only in the fixture's tear-down, after them.
using CountsLink = std::shared_ptr<PageCounts*>;

class FakePage : public CBaseDlg, public IGeneralPage {
public:
    FakePage(CServerHost& host, CountsLink counts) : CBaseDlg(&host), counts_(std::move(counts)) {
        Count(&PageCounts::made);
    }
    ~FakePage() override { Count(&PageCounts::destroyed); }

    void OnServerStopped() override { Count(&PageCounts::stopped); }
    void OnServerStarted() override { Count(&PageCounts::started); }
    void SelectCustomLevel() override { Count(&PageCounts::custom); }

private:
    void Count(int PageCounts::*count) {
        if (*counts_ != nullptr) ++((*counts_)->*count);
    }

    CountsLink counts_;
};

// Registers FakePage for the templates while it lives.
class FakePages {
public:
    FakePages(std::vector<int> templates, PageCounts& counts)
        : templates_(std::move(templates)), counts_(std::make_shared<PageCounts*>(&counts)) {
        for (const int id : templates_) {
            CPageMakers::Set(id, [counts = counts_](CServerHost& host) { return std::make_unique<FakePage>(host, counts); });
        }
    }
    ~FakePages() {
        for (const int id : templates_) CPageMakers::Set(id, nullptr);
        *counts_ = nullptr;
    }

private:
    std::vector<int> templates_;
    CountsLink counts_;
};

}  // namespace coretest

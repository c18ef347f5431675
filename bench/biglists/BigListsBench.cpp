// Benchmark (not a test): the pool list page's work at a big pool. Seeds
// ROWS proxies into a fresh pool database under KAVELIN_ROOT, then times
// filling a sortable list from the pool, sorting it by a text and a number
// column, removing SELECTED rows from the view as the page does, and the
// util thread's removal of those proxies from the database, one commit
// each and all together. Needs a display (bench/biglists.sh starts one).
//
//   KAVELIN_ROOT=/tmp/x kvdesk_biglists_bench [ROWS] [SELECTED]

#include <sqlite3.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/CSortList.h"
#include "panel/pages/CListCtrlSink.h"
#include "panel/pages/CProxyListDlgModel.h"
#include "panel/pages/IProxyPoolOps.h"
#include "relay/engine/CBaseServer.h"
#include "relay/pool/CProxy.h"
#include "relay/pool/ProxyDatabaseFile.h"

namespace {

std::string Address(int n) {
    return std::to_string(10 + n / 65536 % 200) + "." + std::to_string(n / 256 % 256) + "." +
           std::to_string(n % 256) + "." + std::to_string(1 + n % 250);
}

bool Seed(const std::string& file, int rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int n = 0; ok && n < rows; ++n) {
        char sql[512];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Proxy VALUES('%s','%d','%d','unknown','%.3f','%.3f','0','2026-01-01',"
                      "'0','','','0')",
                      Address(n).c_str(), 1024 + n * 7 % 60000, 1 + n % 5, (n * 37 % 1000) / 100.0,
                      (n * 91 % 5000) / 10.0);
        ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

class QueuedRemovals : public IProxyPoolOps {
public:
    bool DeleteAllProxies() override { return true; }
    bool RemoveProxyNow(const CProxy&) override { return true; }
    std::unique_ptr<CProxy> PostRemoveProxy(std::unique_ptr<CProxy> proxy) override {
        queued.push_back(std::move(proxy));
        return nullptr;
    }
    std::vector<std::unique_ptr<CProxy>> queued;
};

template <typename Work>
void Time(const char* what, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%-34s %8.3f s\n", what, took.count());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int selected = argc > 2 ? std::atoi(argv[2]) : 2700;
    if (!std::getenv("KAVELIN_ROOT")) {
        std::fprintf(stderr, "set KAVELIN_ROOT to a scratch folder\n");
        return 2;
    }
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) return 2;
    const std::string file = PrepareProxyDatabase().string();
    if (!Seed(file, rows)) {
        std::fprintf(stderr, "cannot seed %s\n", file.c_str());
        return 1;
    }
    CProxyMap& pool = CBaseServer::m_ProxyPool;
    pool.SetDBInitialized(false);
    pool.Init();

    auto* frame = new wxFrame(nullptr, wxID_ANY, "biglists", wxDefaultPosition, wxSize(800, 600));
    auto* list = new CSortList(frame, 1094, wxPoint(0, 0), wxSize(780, 560));
    frame->Show();
    CListCtrlSink sink(*list);
    std::printf("%d rows, %d selected\n", rows, selected);
    Time("fill the pool list", [&] { pool.Write(sink, true, true); });
    list->SetUseRowImages(true);
    list->SetupHeader();
    Time("sort by Address", [&] { list->SortByColumn(0); });
    Time("sort by Rank", [&] { list->SortByColumn(4); });
    Time("sort by Rank again", [&] { list->SortByColumn(4); });

    for (int n = 0; n < selected && n < list->GetItemCount(); ++n) {
        list->SetItemState(static_cast<long>(n) * list->GetItemCount() / selected, wxLIST_STATE_SELECTED,
                           wxLIST_STATE_SELECTED);
    }
    QueuedRemovals removals;
    CProxyListDlgModel model(sink, removals);
    Time("remove the selected rows", [&] { model.OnDeleteProxy(); });
    // Half of them with a statement and a commit each, the other half
    // together, as the util thread takes a run of queued removals.
    const std::size_t half = removals.queued.size() / 2;
    std::vector<std::unique_ptr<CProxy>> together;
    for (std::size_t n = half; n < removals.queued.size(); ++n) together.push_back(std::move(removals.queued[n]));
    removals.queued.resize(half);
    std::printf("%zu proxies each way\n", half);
    Time("remove proxies one commit each", [&] {
        for (const auto& proxy : removals.queued) pool.IRemoveProxy(*proxy);
    });
    Time("remove proxies together", [&] { pool.IRemoveProxies(together); });
    std::printf("%d rows left in the list\n", list->GetItemCount());
    frame->Destroy();
    pool.GetDatabase().Close();
    wxEntryCleanup();
    return 0;
}

// Every statement the pool issues, against a seeded database.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/Root.h"

#include "pool/PoolFixture.h"
#include "relay/pool/CDatasetTranslator.h"
#include "relay/pool/CProxy.h"
#include "relay/pool/CProxyDatabase.h"
#include "relay/pool/CProxyMap.h"
#include "relay/pool/ProxyStatements.h"
#include "relay/pool/CTimerThread.h"
#include "settings/CSettings.h"

namespace {

using pooltest::PoolTest;
using pooltest::Query;
using pooltest::Row;
using Rows = std::vector<std::vector<std::string>>;

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Searching again from one past each hit also counts overlapping occurrences.
int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The program log in the program folder, where the pool writes its notices.
std::string ProgramLog() { return FileText(platform::ProgramFolder() / "Kavelin.log"); }

// timer_ is declared before pool_ because pool_ is built with a reference to it. SetUp opens the
// pool's database before each test.
class PoolStatementsTest : public PoolTest {
protected:
    void SetUp() override { pool_.Init(); }

    // The first column of each result row, the IP, as one-column rows.
    Rows Ips(const CDatasetTranslator& result) {
        Rows rows;
        for (int r = 0; r < result.GetRowCount(); ++r) rows.push_back({result.GetRow(r)[0]});
        return rows;
    }

    CTimerThread timer_;
    CProxyMap pool_{timer_};
};

// Two old rows share the address. Storing the port 80 proxy replaces only that row: country,
// response time and fail reason come from the proxy, the rank becomes 250.0 and the fail count of
// 9 drops to 0. The port 81 row is untouched.
TEST_F(PoolStatementsTest, StoresAPublicProxyInPlaceOfItsOldRow) {
    pooltest::InsertRows(DatabasePath(), "Proxy",
                         {{.ip = "1.1.1.1", .port = "80", .failCount = "9"},
                          {.ip = "1.1.1.1", .port = "81"}});
    host_.privacy.mMinCheckTime = 0;
    CProxy proxy("1.1.1.1", 80, PROXY_TYPE_HTTPS, "Land");
    proxy.setResponseTime(4);
    proxy.setFailReason("can't");
    ASSERT_TRUE(pool_.IAddProxy(proxy));
    EXPECT_EQ(Query(DatabasePath(), "select * from Proxy order by Port"),
              (Rows{{"1.1.1.1", "80", "3", "Land", "250.0", "4.0", "0", pooltest::DaysAgo(0), "0", "",
                     "can't", "0"},
                    {"1.1.1.1", "81", "3", "unknown", "10.0", "100.0", "0", pooltest::DaysAgo(0),
                     "0", "", "", "0"}}));
}

// Every insert is refused, yet IAddProxy returns true and the old row with its fail count of 9 is
// still there afterwards.
TEST_F(PoolStatementsTest, KeepsTheOldRowWhenTheNewOneCannotBeWritten) {
    pooltest::InsertRows(DatabasePath(), "Proxy", {{.ip = "1.1.1.1", .port = "80", .failCount = "9"}});
    // Every insert fails, as on a full disk.
    Query(DatabasePath(), "create trigger refuse before insert on Proxy "
                          "begin select raise(abort, 'database or disk is full'); end");
    CProxy proxy("1.1.1.1", 80, PROXY_TYPE_HTTPS);
    proxy.setResponseTime(4);
    EXPECT_TRUE(pool_.IAddProxy(proxy));
    EXPECT_EQ(Query(DatabasePath(), "select IP, Port, FailCount from Proxy"), (Rows{{"1.1.1.1", "80", "9"}}));
}

// Each change is made twice against a database refusing one statement kind, and its notice must
// appear exactly once.
TEST_F(PoolStatementsTest, NotesOnceEachChangeTheDatabaseRefuses) {
    const struct {
        const char* name;
        const char* refused;  // the statement kind the file refuses
        void (*change)(CProxyMap&);
        const char* notice;
    } cases[] = {
        {"store", "insert",
         [](CProxyMap& pool) {
             CProxy proxy("1.1.1.1", 80, PROXY_TYPE_HTTPS);
             pool.IAddProxy(proxy);
         },
         "proxypool.db could not store a proxy (refused)"},
        {"remove", "delete",
         [](CProxyMap& pool) { pool.IRemoveProxy(CProxy("1.1.1.1", 80, PROXY_TYPE_HTTPS)); },
         "proxypool.db could not remove a proxy (refused)"},
        {"remove all", "delete", [](CProxyMap& pool) { pool.IDeleteAllProxies(); },
         "proxypool.db could not remove the proxies (refused)"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty log with the previous trigger dropped, then restores the
        // row and refuses one statement kind.
        std::filesystem::remove(platform::ProgramFolder() / "Kavelin.log");
        Query(DatabasePath(), "drop trigger if exists refuse");
        pooltest::InsertRows(DatabasePath(), "Proxy", {{.ip = "1.1.1.1", .port = "80"}});
        Query(DatabasePath(), std::string("create trigger refuse before ") + c.refused +
                                  " on Proxy begin select raise(abort, 'refused'); end");
        // A pool of its own per case, opened after the trigger exists.
        CProxyMap pool(timer_);
        pool.Init();
        c.change(pool);
        c.change(pool);
        // Said once, not once a proxy.
        EXPECT_EQ(Count(ProgramLog(), c.notice), 1) << c.name << ": " << ProgramLog();
    }
}

// A file that cannot be the pool's database is renamed aside with its bytes
// as they were, the program log says where, and the pool starts again from
// the installed database, so that proxies are stored again.
TEST_F(PoolStatementsTest, SetsAsideADatabaseItCannotUseAndStartsFromTheInstalledOne) {
    namespace fs = std::filesystem;
    // Each case damages the file differently; error is the reason the notice must give, and an
    // empty one checks only the notice's opening.
    const struct {
        const char* name;
        void (*make)(const fs::path&);
        const char* error;
    } cases[] = {
        {"an old engine's file",
         [](const fs::path& path) {
             std::ofstream(path, std::ios::binary | std::ios::trunc)
                 << "** This file contains an SQLite 2.1 database **" << std::string(4000, '\x01');
         },
         "file is not a database"},
        {"another program's database",
         [](const fs::path& path) {
             fs::remove(path);
             Query(path, "create table Servers (Name text)");
             Query(path, "insert into Servers values ('mine')");
         },
         "the pool's tables are not in it"},
        {"an empty file", [](const fs::path& path) { std::ofstream(path, std::ios::binary | std::ios::trunc); },
         "the pool's tables are not in it"},
        {"a file cut short",
         [](const fs::path& path) {
             std::vector<Row> rows;
             // 400 distinct addresses make the file large enough that halving it cuts into stored
             // rows.
             for (int i = 0; i < 400; ++i) rows.push_back({.ip = "10.0." + std::to_string(i / 200) + "." + std::to_string(i % 200)});
             pooltest::InsertRows(path, "Proxy", rows);
             fs::resize_file(path, fs::file_size(path) / 2);
         },
         ""},
        {"a folder", [](const fs::path& path) { fs::remove(path); fs::create_directories(path / "inside"); },
         "a folder is in its place"},
    };
    // rfind at position 0 tests that a name in the database's folder starts with the damaged-copy
    // prefix.
    const auto damagedCopies = [this] {
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(DatabasePath().parent_path())) {
            if (entry.path().filename().string().rfind("proxypool.db.damaged-", 0) == 0) copies.push_back(entry.path());
        }
        return copies;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what earlier cases left; remove_all because one case leaves a folder in the
        // database's place.
        for (const fs::path& copy : damagedCopies()) fs::remove_all(copy);
        fs::remove(platform::ProgramFolder() / "Kavelin.log");
        fs::remove_all(DatabasePath());
        pooltest::MakeDatabase(DatabasePath());
        c.make(DatabasePath());
        const bool folder = fs::is_directory(DatabasePath());
        // The bytes are read before Init so the kept copy can be compared with them; a folder has
        // none.
        const std::string before = folder ? "" : FileText(DatabasePath());
        CProxyMap pool(timer_);
        pool.Init();

        const auto copies = damagedCopies();
        // Exactly one copy is kept for the damaged file.
        ASSERT_EQ(copies.size(), 1u);
        if (folder) {
            EXPECT_TRUE(fs::is_directory(copies[0] / "inside"));
        } else {
            EXPECT_EQ(FileText(copies[0]), before);
        }
        // For the cut-short case the error is empty, so only the text up to the opening
        // parenthesis is checked.
        const std::string said = "proxypool.db cannot be used (" + std::string(c.error);
        EXPECT_NE(ProgramLog().find(said), std::string::npos) << ProgramLog();
        EXPECT_NE(ProgramLog().find("; it is kept as " + copies[0].string() +
                                    ", and the pool starts again from the installed database."),
                  std::string::npos)
            << ProgramLog();
        // After starting over the pool stores again, and the fresh table holds only this proxy.
        CProxy proxy("1.1.1.1", 80, PROXY_TYPE_HTTPS);
        EXPECT_TRUE(pool.IAddProxy(proxy));
        EXPECT_EQ(Query(DatabasePath(), "select IP from Proxy"), (Rows{{"1.1.1.1"}}));
    }
}

// Another connection holds an open read transaction with a row stepped, and a thread ends it after
// 300 ms. The expected row, rank 250.0 and fail count 0 in place of 9, is there only if the store
// got through rather than failing on the busy file.
TEST_F(PoolStatementsTest, StoresWhileAnotherProgramIsReadingTheFile) {
    pooltest::InsertRows(DatabasePath(), "Proxy", {{.ip = "1.1.1.1", .port = "80", .failCount = "9"}});
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &reader), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "select * from Proxy", -1, &read, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "begin", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    // The reader finishes a moment after the store has begun.
    std::thread finish([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_finalize(read);
        sqlite3_exec(reader, "commit", nullptr, nullptr, nullptr);
    });
    CProxy proxy("1.1.1.1", 80, PROXY_TYPE_HTTPS);
    proxy.setResponseTime(4);
    EXPECT_TRUE(pool_.IAddProxy(proxy));
    // The thread uses reader, so it is joined before the connection closes.
    finish.join();
    sqlite3_close(reader);
    EXPECT_EQ(Query(DatabasePath(), "select IP, Port, Rank, FailCount from Proxy"),
              (Rows{{"1.1.1.1", "80", "250.0", "0"}}));
}

// No row is written for a private proxy, yet IAddProxy returns true and removes the public row at
// its address. Port 0 matches that row on port 80.
TEST_F(PoolStatementsTest, NeverStoresAPrivateProxyButDropsItsPublicRow) {
    pooltest::InsertRows(DatabasePath(), "Proxy", {{.ip = "2.2.2.2"}});
    CProxy proxy("2.2.2.2", 0, PROXY_TYPE_HTTPS);
    proxy.setIsPrivate(true);
    EXPECT_TRUE(pool_.IAddProxy(proxy));
    EXPECT_TRUE(Query(DatabasePath(), "select IP from Proxy").empty());
}

// A given port removes one row of the address, and port 0 removes all of them. An address holding
// a single quote matches exactly its own row.
TEST_F(PoolStatementsTest, RemovesByAddressAndByPortWhenGiven) {
    const struct {
        const char* ip;
        int port;
        Rows left;
    } cases[] = {
        {"3.3.3.3", 8080, {{"3.3.3.3", "3128"}, {"o'q", "80"}}},
        {"3.3.3.3", 0, {{"o'q", "80"}}},
        {"o'q", 80, {{"3.3.3.3", "8080"}, {"3.3.3.3", "3128"}}},
    };
    for (const auto& c : cases) {
        Query(DatabasePath(), "delete from Proxy");
        pooltest::InsertRows(DatabasePath(), "Proxy",
                             {{.ip = "3.3.3.3", .port = "8080"},
                              {.ip = "3.3.3.3", .port = "3128"},
                              {.ip = "o'q", .port = "80"}});
        EXPECT_TRUE(pool_.IRemoveProxy(CProxy(c.ip, c.port, PROXY_TYPE_HTTP)));
        EXPECT_EQ(Query(DatabasePath(), "select IP, Port from Proxy order by rowid"), c.left)
            << c.ip << ":" << c.port;
    }
}

// Removals and stores find a proxy's rows through an index on the address
// instead of reading the whole table for each: a file made before the index
// gets it when the pool opens it, with its rows and columns as they were.
TEST_F(PoolStatementsTest, GivesAnOlderFileTheAddressIndexAndFindsRowsThroughIt) {
    const auto indexes = [this] {
        return Query(DatabasePath(), "select name, tbl_name from sqlite_master where type = 'index'");
    };
    pooltest::InsertRows(DatabasePath(), "Proxy", {{.ip = "1.1.1.1", .port = "80"}, {.ip = "2.2.2.2"}});
    // The pool's connection is closed before the index is dropped from outside.
    pool_.GetDatabase().Close();
    Query(DatabasePath(), "drop index ProxyAddress");
    ASSERT_TRUE(indexes().empty());
    // Clearing the flag makes Init open the file again and run its setup, which adds the missing
    // index.
    pool_.SetDBInitialized(false);
    pool_.Init();
    EXPECT_EQ(indexes(), (Rows{{"ProxyAddress", "Proxy"}}));
    // For port 80 and port 0, the delete built with WhereAddress must use the index. .at(0).back()
    // is the detail text of the plan's first row.
    for (const int port : {80, 0}) {
        const std::string plan =
            Query(DatabasePath(), "explain query plan " +
                                      CProxyDatabase::BuildDelete(proxysql::kProxyTableSpaced,
                                                                  proxysql::WhereAddress("1.1.1.1", port).c_str()))
                .at(0)
                .back();
        EXPECT_NE(plan.find("USING INDEX ProxyAddress"), std::string::npos) << port << ": " << plan;
    }
    // Removing through the index leaves the other row with every column as inserted.
    EXPECT_TRUE(pool_.IRemoveProxy(CProxy("1.1.1.1", 80, PROXY_TYPE_HTTP)));
    EXPECT_EQ(Query(DatabasePath(), "select * from Proxy"),
              (Rows{{"2.2.2.2", "80", "3", "unknown", "10.0", "100.0", "0", pooltest::DaysAgo(0), "0", "", "",
                     "0"}}));
    // A second open finds the index there and leaves it be.
    pool_.SetDBInitialized(false);
    // The second Init still leaves a single ProxyAddress index.
    pool_.Init();
    EXPECT_EQ(indexes(), (Rows{{"ProxyAddress", "Proxy"}}));
}

TEST_F(PoolStatementsTest, DeletesEveryProxy) {
    pooltest::InsertRows(DatabasePath(), "Proxy", {{.ip = "1.1.1.1"}, {.ip = "2.2.2.2"}});
    EXPECT_TRUE(pool_.IDeleteAllProxies());
    EXPECT_TRUE(Query(DatabasePath(), "select IP from Proxy").empty());
}

// Of five rows, only the one with type 3 and rank 5 is left out of the unanalysed and work lists,
// and both lists share one order. The full list has all five in falling rank.
TEST_F(PoolStatementsTest, SelectsProxiesNotAnalysedByTypeAndRank) {
    pooltest::InsertRows(DatabasePath(), "Proxy",
                         {{.ip = "typed-ranked", .type = "3", .rank = "5.000"},
                          {.ip = "unknown-ranked", .type = "1", .rank = "7.000"},
                          {.ip = "typed-zero", .type = "2", .rank = "0.000"},
                          {.ip = "typed-negative", .type = "4", .rank = "-1.000"},
                          {.ip = "unknown-zero", .type = "1", .rank = "0.000"}});
    const Rows expected{{"unknown-ranked"}, {"typed-zero"}, {"unknown-zero"}, {"typed-negative"}};
    CDatasetTranslator unanalysed(true);
    ASSERT_TRUE(pool_.GetUnAnalyzedProxies(unanalysed));
    EXPECT_EQ(Ips(unanalysed), expected);
    CDatasetTranslator work(true);
    ASSERT_TRUE(pool_.GetAnalyzerWorkList(work));
    EXPECT_EQ(Ips(work), expected);
    CDatasetTranslator all(true);
    ASSERT_TRUE(pool_.GetAllProxies(all));
    EXPECT_EQ(Ips(all), (Rows{{"unknown-ranked"}, {"typed-ranked"}, {"typed-zero"},
                              {"unknown-zero"}, {"typed-negative"}}));
}

// The expected countries show both ends of a range count as inside, neighbouring addresses outside
// find nothing, and empty or null input yields an empty country.
TEST_F(PoolStatementsTest, FindsTheCountryOfTheRangeHoldingAnAddress) {
    pooltest::InsertCountry(DatabasePath(), 167772161, 167772161, "Exact");
    pooltest::InsertCountry(DatabasePath(), 3232235520, 3232301055, "Wide");
    const struct {
        const char* address;
        std::string country;
    } cases[] = {{"10.0.0.1", "Exact"},      {"10.0.0.2", ""},  {"10.0.0.0", ""},
                 {"192.168.0.0", "Wide"},    {"192.168.255.255", "Wide"},
                 {"192.169.0.0", ""},        {"", ""},          {nullptr, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(pool_.IFindCountry(c.address), c.country) << (c.address ? c.address : "null");
    }
}

// Rows come out by type, then rank, then time stamp, highest first. So b leads, e precedes c and
// a, c's later stamp puts it before a, and d comes last despite the top rank.
TEST_F(PoolStatementsTest, ListViewShowsEveryRowInTypeRankAndStampOrder) {
    pooltest::InsertRows(DatabasePath(), "Proxy",
                         {{.ip = "a", .type = "3", .rank = "2.000", .timeStamp = "2024-01-01"},
                          {.ip = "b", .type = "5", .rank = "1.000"},
                          {.ip = "c", .type = "3", .rank = "2.000", .timeStamp = "2024-03-01"},
                          {.ip = "d", .type = "1", .rank = "9.000", .responseTime = "0.5"},
                          {.ip = "e", .type = "3", .rank = "8.000"}});
    // mAppName is static and selects the column set, so it is put back after Write.
    const eAppName previous = CSettings::mAppName;
    CSettings::mAppName = eKVDesk;
    pooltest::RecordingList list;
    ASSERT_TRUE(pool_.Write(list, true, true));
    CSettings::mAppName = previous;
    ASSERT_EQ(list.columns.size(), 11u);
    EXPECT_EQ(list.columns[0], (std::pair<std::string, int>{"Address", 80}));
    EXPECT_EQ(list.columns[10], (std::pair<std::string, int>{"Fail Reason", 80}));
    std::vector<std::string> order;
    for (const auto& item : list.items) order.push_back(item.texts[0]);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "e", "c", "a", "d"}));
    EXPECT_EQ(list.items[0].texts[2], "SOCKS5");
    EXPECT_EQ(list.items[0].image, 0);
    EXPECT_EQ(list.items[4].texts[2], "unknown");
    EXPECT_EQ(list.items[4].image, 1);
    EXPECT_EQ(list.items[4].texts[4], "9.000");
    EXPECT_EQ(list.items[4].texts[5], "0.500");
    EXPECT_EQ(list.items[3].texts[7], "2024-01-01");

    // With the table emptied, Write returns false yet still inserts two columns, with widths
    // unlike the full set.
    pooltest::RecordingList empty;
    pool_.IDeleteAllProxies();
    EXPECT_FALSE(pool_.Write(empty, true, false));
    EXPECT_EQ(empty.columns, (std::vector<std::pair<std::string, int>>{{"Address", 120}, {"Port", 80}}));
}

// Under the other app name the eleven columns are narrower, and the last five get width 0.
TEST_F(PoolStatementsTest, NarrowsColumnsForTheSecondProgram) {
    const eAppName previous = CSettings::mAppName;
    CSettings::mAppName = eKavelinP;
    pooltest::RecordingList list;
    pool_.InsertColumns(list, true);
    CSettings::mAppName = previous;
    std::vector<int> widths;
    for (const auto& column : list.columns) widths.push_back(column.second);
    EXPECT_EQ(widths, (std::vector<int>{80, 40, 60, 60, 50, 70, 0, 0, 0, 0, 0}));
}

}  // namespace

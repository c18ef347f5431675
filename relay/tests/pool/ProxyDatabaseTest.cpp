// The database class: statement texts, round trips, limits and failures.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "pool/PoolFixture.h"
#include "relay/pool/CDatasetTranslator.h"
#include "relay/pool/CProxy.h"
#include "relay/pool/CProxyDatabase.h"

namespace {

using pooltest::PoolTest;
using pooltest::Row;

// Exercises CProxyDatabase against a real SQLite file from the PoolTest fixture. Records written
// through CProxy::Write and Insert are read back through Select into a CDatasetTranslator and
// CProxy::Read. The static Build functions are checked as exact statement texts. Failures are
// checked for a missing file, a file without tables, an unknown table, mismatched column lists and
// a lock held by a second sqlite3 connection. The fixture opens db_ in SetUp, so every TEST_F
// starts with an open database at DatabasePath(); the plain TEST cases build their own instances.
// Shutdown is driven through the fixture's host_ fields, which a statement waiting for a lock
// keeps asking about.
class ProxyDatabaseTest : public PoolTest {
protected:
    // ASSERT inside SetUp ends the test before its body runs if the file cannot be opened, so test
    // bodies can use db_ without checking it.
    void SetUp() override { ASSERT_TRUE(db_.Open(DatabasePath().c_str())); }

    // Turns the proxy into parallel vectors of column names and values and inserts them as one
    // Proxy row. It returns Insert's result so callers can assert on a refused insert.
    bool Store(const CProxy& proxy) {
        std::vector<std::string> names;
        std::vector<std::string> values;
        proxy.Write(names, values);
        return db_.Insert("Proxy", names, values, "");
    }

    // Opened per test by SetUp and shared by Store and by the lambdas of the lock test, which run
    // on another thread one statement at a time.
    CProxyDatabase db_;
};

TEST_F(ProxyDatabaseTest, RoundTripsARecordWithApostrophesInItsTexts) {
    // Apostrophes in IP, Country, GateWay and FailReason check that values are quoted with doubled
    // apostrophes, as BuildInsert shows below, and come back unchanged.
    CProxy proxy("o'host.example", 3128, PROXY_TYPE_SOCKS5, "Cote d'Ivoire");
    proxy.setResponseTime(250);
    proxy.setIsAnonymous(true);
    proxy.setNeedAuth(true);
    proxy.setTimeStamp("2024-02-03");
    proxy.setGateWay("gate'way");
    proxy.setFailReason("can't connect");
    proxy.setFailCount(6);
    ASSERT_TRUE(Store(proxy));

    // Reads the row through a separate raw query, so the stored text is checked apart from Select
    // and CProxy::Read.
    EXPECT_EQ(pooltest::Query(DatabasePath(), "select FailReason, Country from Proxy"),
              (std::vector<std::vector<std::string>>{{"can't connect", "Cote d'Ivoire"}}));

    CDatasetTranslator rows(true);
    // Star columns with no where, no order and a limit of 0 select every row. The translator's
    // table starts with the column names, so its first entry is IP.
    ASSERT_TRUE(db_.Select("Proxy", rows, "*", "", "", false, 0));
    ASSERT_EQ(rows.GetRowCount(), 1);
    ASSERT_EQ(rows.GetColumnCount(), CProxy::kColumnCount);
    EXPECT_STREQ(rows.GetTable()[0], "IP");
    CProxy back;
    ASSERT_TRUE(back.Read(rows.GetRow(0), rows.GetColumnCount()));
    EXPECT_STREQ(back.getIP(), "o'host.example");
    EXPECT_EQ(back.getPort(), 3128);
    EXPECT_EQ(back.getType(), PROXY_TYPE_SOCKS5);
    EXPECT_STREQ(back.getCountry(), "Cote d'Ivoire");
    // Rank was never set on proxy, so this value is the one the record gets through construction
    // and storage alone.
    EXPECT_DOUBLE_EQ(back.getRank(), 4);
    EXPECT_DOUBLE_EQ(back.getResponseTime(), 250);
    EXPECT_TRUE(back.getIsAnonymous());
    EXPECT_TRUE(back.getNeedAuth());
    EXPECT_STREQ(back.getTimeStamp(), "2024-02-03");
    EXPECT_STREQ(back.getGateWay(), "gate'way");
    EXPECT_STREQ(back.getFailReason(), "can't connect");
    EXPECT_EQ(back.getFailCount(), 6);
}

TEST_F(ProxyDatabaseTest, SendsALimitOnlyWhenItIsAboveZero) {
    std::vector<Row> rows;
    // Thirty rows whose other fields keep Row's defaults; the expected counts show that those
    // defaults pass the filter Type = 3 and Rank > 0.
    for (int i = 0; i < 30; ++i) rows.push_back({.ip = "10.0.0." + std::to_string(i)});
    pooltest::InsertRows(DatabasePath(), "Proxy", rows);
    const struct {
        int limit;
        int rows;
    } cases[] = {{20, 20}, {0, 30}, {-1, 30}, {40, 30}};
    for (const auto& c : cases) {
        CDatasetTranslator result(true);
        // Padded table, column, where and order texts are passed on untrimmed; the statement tests
        // below show that padding is kept verbatim.
        ASSERT_TRUE(db_.Select(" Proxy ", result, " * ", " Type = 3 and Rank > 0 ", " rank ", false,
                               c.limit));
        EXPECT_EQ(result.GetRowCount(), c.rows) << c.limit;
    }
}

TEST_F(ProxyDatabaseTest, DeletesWhatTheWhereClauseNames) {
    pooltest::InsertRows(DatabasePath(), "Proxy", {{.ip = "1.1.1.1"}, {.ip = "2.2.2.2"}});
    // A where clause removes only the matching row. The empty one below removes every row, because
    // BuildDelete then emits no where part.
    ASSERT_TRUE(db_.Delete(" Proxy ", " IP='1.1.1.1' "));
    EXPECT_EQ(pooltest::Query(DatabasePath(), "select IP from Proxy"),
              (std::vector<std::vector<std::string>>{{"2.2.2.2"}}));
    ASSERT_TRUE(db_.Delete(" Proxy ", ""));
    EXPECT_TRUE(pooltest::Query(DatabasePath(), "select IP from Proxy").empty());
}

TEST_F(ProxyDatabaseTest, ReportsErrorsAndKeepsTheirText) {
    CDatasetTranslator rows(true);
    // A failed Select leaves the translator empty and keeps SQLite's message, which names the
    // missing table.
    EXPECT_FALSE(db_.Select("NoSuchTable", rows, "*", "", "", false, 0));
    EXPECT_EQ(rows.GetRowCount(), 0);
    EXPECT_NE(db_.getLastError().find("NoSuchTable"), std::string::npos);
    // Two names with one value are refused instead of producing a partial row.
    EXPECT_FALSE(db_.Insert("Proxy", {"IP", "Port"}, {"1.1.1.1"}, ""));
}

// Every connection and chain-setup worker the engine's end waits for may be
// inside a statement on a file another program holds: each statement stops
// waiting for that program as soon as the engine shuts down, and it fails.
TEST_F(ProxyDatabaseTest, AStatementWaitingForAnotherProgramsLockGivesUpWhenTheEngineShutsDown) {
    using namespace std::chrono_literals;
    // Each entry runs one statement kind on db_ from an async thread; the name only labels
    // failures.
    const std::vector<std::pair<const char*, std::function<bool()>>> statements = {
        {"select",
         [this] {
             CDatasetTranslator rows(true);
             return db_.Select("Proxy", rows, "*", "", "", false, 0);
         }},
        {"insert", [this] { return Store(CProxy("192.0.2.1", 3128, PROXY_TYPE_HTTP, "unknown")); }},
        {"delete", [this] { return db_.Delete(" Proxy ", ""); }},
    };
    sqlite3* other = nullptr;
    // A second connection opened straight through SQLite takes an exclusive lock, so every
    // statement of db_ has to wait, reads included.
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const auto& [name, statement] : statements) {
        // Reset for each statement, so the count of shutdown questions belongs to that statement
        // alone.
        host_.shuttingDown = false;
        host_.shutdownQuestions = 0;
        auto result = std::async(std::launch::async, statement);
        // Waiting for the lock, it keeps asking whether the engine ends.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // Three questions prove the statement is inside its lock wait. The deadline keeps a
        // statement that never asks from hanging the test; the EXPECT on asked then reports it.
        while (host_.shutdownQuestions < 3 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        host_.shuttingDown = true;
        // Snapshot taken right after shuttingDown is raised. From here the statement may ask at
        // most once more, and that question sees true.
        const int asked = host_.shutdownQuestions;
        ASSERT_EQ(result.wait_for(60s), std::future_status::ready) << name;
        EXPECT_GE(asked, 3) << name << ": the wait never asked";
        // A statement that gives up on shutdown reports failure, not success.
        EXPECT_FALSE(result.get()) << name;
        EXPECT_LE(host_.shutdownQuestions - asked, 1) << name << ": it went on waiting";
    }
    // ROLLBACK ends the exclusive transaction without changes; closing the second connection frees
    // the file.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST(ProxyDatabaseStatements, JoinTheirPiecesExactly) {
    // Each case compares a built text with the exact expected one. Pieces are joined verbatim with
    // a space on each side, so padded inputs show doubled spaces: " type desc " becomes "order by
    // type desc ;". The bool appends " desc" only after an order text. An empty where or order
    // drops its keyword, and a limit above zero appends " LIMIT n". BuildInsert doubles every
    // apostrophe in names and values and quotes each value.
    const struct {
        std::string built;
        std::string expected;
    } cases[] = {
        {CProxyDatabase::BuildSelect("Proxy", "*", "", " type desc ", false, 0),
         "select * from Proxy order by  type desc ;"},
        {CProxyDatabase::BuildSelect("Proxy", "*", " Type < 2", " Rank ", true, 0),
         "select * from Proxy where  Type < 2 order by  Rank  desc ;"},
        {CProxyDatabase::BuildSelect(" Countries ", " Country ", " x ", "", true, 1),
         "select  Country  from  Countries  where  x   LIMIT 1 ;"},
        {CProxyDatabase::BuildDelete(" Proxy ", ""), "delete from  Proxy ;"},
        {CProxyDatabase::BuildDelete(" Proxy ", " IP='a' "), "delete from  Proxy  where  IP='a' ;"},
        {CProxyDatabase::BuildInsert("Proxy", {"IP", "Fail'Reason"}, {"a", "can't"}, ""),
         "insert into Proxy (IP,Fail''Reason) values ('a','can''t');"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(ProxyDatabaseMissing, FailsEveryStatementWithoutAFile) {
    kvtest::TempRoot root;
    const std::filesystem::path missing = root.path() / "dbase/proxypool.db";
    // never is never opened. db is asked to open a path whose folder does not exist, and the
    // checks below show that Open creates neither the folder nor the file.
    CProxyDatabase never;
    CProxyDatabase db;
    EXPECT_FALSE(db.Open(missing.c_str()));
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Both objects refuse every statement kind, and a failed Select leaves the translator with no
    // rows, so GetRow(0) is null.
    for (CProxyDatabase* each : {&never, &db}) {
        CDatasetTranslator rows(true);
        EXPECT_FALSE(each->IsOpen());
        EXPECT_FALSE(each->Insert("Proxy", {"IP"}, {"1.1.1.1"}, ""));
        EXPECT_FALSE(each->Delete(" Proxy ", ""));
        EXPECT_FALSE(each->Select("Proxy", rows, "*", "", "", false, 0));
        EXPECT_EQ(rows.GetRowCount(), 0);
        EXPECT_EQ(rows.GetRow(0), nullptr);
    }
}

TEST(ProxyDatabaseMissing, FailsEveryStatementOnAFileWithoutTables) {
    kvtest::TempRoot root;
    const std::filesystem::path empty = root.path() / "empty.db";
    // A zero-byte file opens as an empty SQLite database with no tables, so Open succeeds while
    // every statement fails on the missing table.
    kvtest::WriteFile(empty, "");
    CProxyDatabase db;
    ASSERT_TRUE(db.Open(empty.c_str()));
    CDatasetTranslator rows(true);
    EXPECT_FALSE(db.Insert("Proxy", {"IP"}, {"1.1.1.1"}, ""));
    EXPECT_FALSE(db.Delete(" Proxy ", ""));
    EXPECT_FALSE(db.Select(" KVList ", rows, " * ", "", "", false, 20));
    EXPECT_EQ(rows.GetRowCount(), 0);
}

}  // namespace

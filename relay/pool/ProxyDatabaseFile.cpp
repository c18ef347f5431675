#include "relay/pool/ProxyDatabaseFile.h"

#include <sqlite3.h>

#include <memory>
#include <system_error>

#include "platform/FileOps.h"
#include "platform/Root.h"
#include "platform/SafeFile.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolder = "dbase";
constexpr const char* kFile = "proxypool.db";

// The tables the engine reads; it never makes them.
constexpr const char* kCountTables =
    "select count(*) from sqlite_master where type = 'table' and lower(name) in ('proxy', 'kvlist', 'countries')";
constexpr int kTableCount = 3;

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// The first column of the first row of sql, or the library's error.
struct Answer {
    int rc = SQLITE_OK;
    std::string text;
};
Answer FirstValue(sqlite3* db, const char* sql) {
    Answer answer;
    sqlite3_stmt* statement = nullptr;
    answer.rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (answer.rc == SQLITE_OK) {
        answer.rc = sqlite3_step(statement);
        if (answer.rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            answer.text = text ? reinterpret_cast<const char*>(text) : "";
            answer.rc = SQLITE_OK;
        }
    }
    if (answer.rc != SQLITE_OK) answer.text = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return answer;
}

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

}  // namespace

fs::path ProxyDatabasePath() { return platform::ProgramFolder() / kFolder / kFile; }

fs::path SeedDatabasePath() {
    return platform::ModuleFolder(reinterpret_cast<const void*>(&SeedDatabasePath)) / kFolder / kFile;
}

fs::path PrepareProxyDatabase() {
    const fs::path path = ProxyDatabasePath();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        const fs::path seed = SeedDatabasePath();
        if (fs::is_regular_file(seed, ec)) {
            platform::MakeFoldersBelowRoot(path.parent_path());
            platform::CopyFileAtomic(seed, path);
        }
    }
    // A read-only file (an installed seed copied with its bits) is made
    // writable, as the engine stores analysed proxies in it.
    if (fs::is_regular_file(path, ec)) {
        const fs::perms perms = fs::status(path, ec).permissions();
        if (!ec && (perms & fs::perms::owner_write) == fs::perms::none) {
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
        }
    }
    return path;
}

std::optional<std::string> ProxyDatabaseDamage(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || status.type() == fs::file_type::not_found) return std::nullopt;
    if (status.type() == fs::file_type::directory) return "a folder is in its place";
    if (status.type() != fs::file_type::regular) return "it is not a file";
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, CloseDatabase> db(opened);
    if (rc != SQLITE_OK) return std::nullopt;
    // Reads every page once: a file cut short shows here, not at the first
    // proxy that happens to lie in its lost part.
    const Answer check = FirstValue(db.get(), "pragma quick_check(1)");
    if (IsDamage(check.rc)) return check.text;
    if (check.rc != SQLITE_OK) return std::nullopt;
    if (check.text != "ok") return "damaged: " + check.text;
    const Answer tables = FirstValue(db.get(), kCountTables);
    if (IsDamage(tables.rc)) return tables.text;
    if (tables.rc == SQLITE_OK && tables.text != std::to_string(kTableCount)) return "the pool's tables are not in it";
    return std::nullopt;
}

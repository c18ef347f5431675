/*
 * Wraps one SQLite connection behind mLock. Statements are built as text by the Build helpers and
 * run by Execute or SelectLocked. NoteResult records each result in m_LastError and
 * m_HeldElsewhere. While the file is locked by another connection, WaitWhileBusy retries in steps
 * unless TrySelect has set m_NoWait. Public methods take mLock; the private ones expect it held.
 * Transaction's work calls public methods that take mLock again on the same thread.
 */
#include "relay/pool/CProxyDatabase.h"

#include <sqlite3.h>

#include <mutex>

#include "platform/Time.h"
#include "relay/pool/CDatasetTranslator.h"
#include "relay/pool/IPoolHost.h"

namespace {

// Null counts as empty, so a null clause is left out like "".
bool IsEmpty(const char* text) { return !text || !*text; }

// Null becomes "", so the concatenations below never read a null pointer.
std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

CProxyDatabase::~CProxyDatabase() { Close(); }

// Waits in short steps, so that the engine's end is not held up by another
// program's lock: every connection and worker it waits for may be inside a
// statement, one after another. Called inside a statement, under the lock.
int CProxyDatabase::WaitWhileBusy(void* database, int waitsSoFar) {
    if (static_cast<const CProxyDatabase*>(database)->m_NoWait) return 0;
    if (GetPoolHost().IsShuttingDown()) return 0;
    // waitsSoFar counts earlier calls from 0. With 5000/20 the handler sleeps at most 250 times,
    // about five seconds, then returns 0 and the statement fails busy.
    if (waitsSoFar >= kBusyWaitMs / kBusyStepMs) return 0;
    platform::Sleep(static_cast<platform::DWORD>(kBusyStepMs));
    return 1;
}

bool CProxyDatabase::Open(const char* path) {
    std::lock_guard lock(mLock);
    // Any old connection goes first, so a failed Open, even with a null path, leaves none open.
    CloseLocked();
    if (!path) return false;
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path, &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still return a handle, whose message is more specific. The handle must
        // still be closed; sqlite3_close(null) does nothing.
        m_LastError = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        sqlite3_close(handle);
        return false;
    }
    // Another program reading the file (the panel of a second engine, a
    // user's browser of the file) holds it only briefly: wait for it rather
    // than drop the statement.
    sqlite3_busy_handler(handle, &WaitWhileBusy, this);
    m_Handle = handle;
    return true;
}

void CProxyDatabase::Close() {
    std::lock_guard lock(mLock);
    CloseLocked();
}

void CProxyDatabase::CloseLocked() {
    if (m_Handle) sqlite3_close(m_Handle);
    m_Handle = nullptr;
    // A busy result from the old connection must not be reported after a reopen.
    m_HeldElsewhere = false;
}

bool CProxyDatabase::IsOpen() const {
    std::lock_guard lock(mLock);
    return m_Handle != nullptr;
}

std::string CProxyDatabase::getLastError() const {
    std::lock_guard lock(mLock);
    return m_LastError;
}

bool CProxyDatabase::IsHeldElsewhere() const {
    std::lock_guard lock(mLock);
    return m_HeldElsewhere;
}

void CProxyDatabase::NoteResult(int rc, const char* error) {
    // Extended codes keep their primary code in the low byte, so SQLITE_BUSY_SNAPSHOT counts as
    // SQLITE_BUSY. A success keeps the previous m_LastError.
    const int primary = rc & 0xff;
    m_HeldElsewhere = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    if (rc != SQLITE_OK) m_LastError = error ? error : sqlite3_errstr(rc);
}

std::string CProxyDatabase::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        out += c;
        // "O'Brien" becomes "O''Brien". Column names pass through here too, but they are not
        // quoted.
        if (c == '\'') out += '\'';
    }
    return out;
}

std::string CProxyDatabase::BuildInsert(const char* table, const std::vector<std::string>& columns,
                                        const std::vector<std::string>& values, const char* where) {
    std::string sql = "insert into " + Text(table) + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) sql += ",";
        sql += Escape(columns[i]);
    }
    sql += ") values (";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) sql += ",";
        sql += "'" + Escape(values[i]) + "'";
    }
    sql += ")";
    if (!IsEmpty(where)) sql += " where " + Text(where);
    return sql + ";";
}

std::string CProxyDatabase::BuildDelete(const char* table, const char* where) {
    // The where text goes in verbatim, so callers must escape anything inside it.
    std::string sql = "delete from " + Text(table);
    if (!IsEmpty(where)) sql += " where " + Text(where);
    return sql + ";";
}

std::string CProxyDatabase::BuildSelect(const char* table, const char* fields, const char* where,
                                        const char* orderBy, bool descending, int limit) {
    std::string sql = "select " + Text(fields) + " from " + Text(table);
    if (!IsEmpty(where)) sql += " where " + Text(where);
    if (!IsEmpty(orderBy)) {
        sql += " order by " + Text(orderBy);
        if (descending) sql += " desc ";
    }
    // descending counts only with an orderBy, and a limit of 0 or below adds no LIMIT. For
    // example, table Proxy, fields "*", orderBy "rank", descending, limit 1 give "select * from
    // Proxy order by rank desc   LIMIT 1 ;".
    if (limit > 0) sql += "  LIMIT " + std::to_string(limit) + " ";
    return sql + ";";
}

std::string CProxyDatabase::BuildIndex(const char* name, const char* table, const char* columns) {
    return "CREATE INDEX IF NOT EXISTS " + Text(name) + " ON " + Text(table) + " (" + Text(columns) + ");";
}

bool CProxyDatabase::Execute(const std::string& statement) {
    // Expects mLock held. Without a connection it returns false and leaves m_LastError unchanged.
    m_HeldElsewhere = false;
    if (!m_Handle) return false;
    char* error = nullptr;
    const int rc = sqlite3_exec(m_Handle, statement.c_str(), nullptr, nullptr, &error);
    NoteResult(rc, error);
    // NoteResult has already copied the message. Freeing null does nothing.
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

bool CProxyDatabase::Transaction(const std::function<bool()>& work) {
    std::lock_guard lock(mLock);
    // Immediate: the write lock is taken (or waited for) before any
    // statement, so no other writer can come between them.
    if (!Execute("BEGIN IMMEDIATE;")) return false;
    if (work() && Execute("COMMIT;")) return true;
    // ROLLBACK runs through Execute and overwrites both values, so they are saved here. The caller
    // then sees the failure that ended the transaction.
    const std::string error = m_LastError;
    const bool heldElsewhere = m_HeldElsewhere;
    Execute("ROLLBACK;");
    m_LastError = error;
    m_HeldElsewhere = heldElsewhere;
    return false;
}

bool CProxyDatabase::Insert(const char* table, const std::vector<std::string>& columns,
                            const std::vector<std::string>& values, const char* where) {
    std::lock_guard lock(mLock);
    // A count mismatch fails before any statement runs, and m_LastError stays unchanged.
    if (columns.size() != values.size()) return false;
    return Execute(BuildInsert(table, columns, values, where));
}

bool CProxyDatabase::Delete(const char* table, const char* where) {
    std::lock_guard lock(mLock);
    return Execute(BuildDelete(table, where));
}

bool CProxyDatabase::EnsureIndex(const char* name, const char* table, const char* columns) {
    std::lock_guard lock(mLock);
    return Execute(BuildIndex(name, table, columns));
}

bool CProxyDatabase::Select(const char* table, CDatasetTranslator& result, const char* fields,
                            const char* where, const char* orderBy, bool descending, int limit) {
    std::lock_guard lock(mLock);
    return SelectLocked(table, result, fields, where, orderBy, descending, limit);
}

bool CProxyDatabase::TrySelect(const char* table, CDatasetTranslator& result, const char* fields,
                               const char* where, const char* orderBy, bool descending, int limit) {
    std::lock_guard lock(mLock);
    // The flag is set and cleared under the lock, so only this statement's busy handler gives up
    // at once.
    m_NoWait = true;
    const bool selected = SelectLocked(table, result, fields, where, orderBy, descending, limit);
    m_NoWait = false;
    return selected;
}

bool CProxyDatabase::SelectLocked(const char* table, CDatasetTranslator& result, const char* fields,
                                  const char* where, const char* orderBy, bool descending, int limit) {
    // The result is emptied first, so a failure leaves it empty.
    result.Assign(nullptr, 0, 0);
    m_HeldElsewhere = false;
    if (!m_Handle) return false;
    const std::string sql = BuildSelect(table, fields, where, orderBy, descending, limit);
    char** texts = nullptr;
    int rows = 0;
    int columns = 0;
    char* error = nullptr;
    // sqlite3_get_table returns the header row followed by the data rows, all as text.
    const int rc = sqlite3_get_table(m_Handle, sql.c_str(), &texts, &rows, &columns, &error);
    NoteResult(rc, error);
    sqlite3_free(error);
    if (rc != SQLITE_OK) {
        if (texts) sqlite3_free_table(texts);
        return false;
    }
    // On success texts is not freed here; it is handed to result.
    result.Assign(texts, rows, columns);
    result.OnLoaded();
    return true;
}

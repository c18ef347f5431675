#pragma once
// The pool's database: every statement of the engine is built here as text
// from fixed pieces and run under one lock. The engine never creates or
// alters a table; the delivered file holds them.
//
// Lock order: this lock is the innermost of the pool's locks; it is taken
// inside the pool lock and the lists' lock, never the reverse.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CriticalSection.h"

struct sqlite3;
class CDatasetTranslator;

class CProxyDatabase {
public:
    CProxyDatabase() = default;
    CProxyDatabase(const CProxyDatabase&) = delete;
    CProxyDatabase& operator=(const CProxyDatabase&) = delete;
    virtual ~CProxyDatabase();

    // Closes an open connection, then opens the existing file at path (it is
    // never created). True when a connection came back.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const;

    // All false when no connection is open or the database reports an
    // error. An empty where or orderBy leaves that clause out.
    bool Insert(const char* table, const std::vector<std::string>& columns,
                const std::vector<std::string>& values, const char* where);
    bool Delete(const char* table, const char* where);
    bool Select(const char* table, CDatasetTranslator& result, const char* fields,
                const char* where, const char* orderBy, bool descending, int limit);
    // Select without waiting for another program that holds the file
    // locked: a read on the way of a client's connection fails at once and
    // is tried again later (IsHeldElsewhere tells this failure apart).
    bool TrySelect(const char* table, CDatasetTranslator& result, const char* fields,
                   const char* where, const char* orderBy, bool descending, int limit);
    // Adds the index on table's columns unless the file has one by that name.
    bool EnsureIndex(const char* name, const char* table, const char* columns);

    // Runs work, statements of this object, as one transaction under the
    // lock: either all of them take effect or none does (work returning
    // false, a failed statement, a crash). False when nothing was kept.
    bool Transaction(const std::function<bool()>& work);

    // How long a statement waits for another program (or connection) that
    // holds the file locked, before it fails; it fails at once while the
    // engine shuts down. The wait is taken in steps.
    static constexpr int kBusyWaitMs = 5000;
    static constexpr int kBusyStepMs = 20;

    // The text of the database's last error (kept only; never shown).
    std::string getLastError() const;
    // True when the last statement failed because another program (or
    // connection) holds the file locked.
    bool IsHeldElsewhere() const;

    // Statement texts, exactly as run.
    static std::string BuildInsert(const char* table, const std::vector<std::string>& columns,
                                   const std::vector<std::string>& values, const char* where);
    static std::string BuildDelete(const char* table, const char* where);
    static std::string BuildIndex(const char* name, const char* table, const char* columns);
    static std::string BuildSelect(const char* table, const char* fields, const char* where,
                                   const char* orderBy, bool descending, int limit);
    // text with every "'" doubled, for use inside apostrophes.
    static std::string Escape(std::string_view text);

private:
    static int WaitWhileBusy(void* database, int waitsSoFar);
    bool Execute(const std::string& statement);
    bool SelectLocked(const char* table, CDatasetTranslator& result, const char* fields,
                      const char* where, const char* orderBy, bool descending, int limit);
    void NoteResult(int rc, const char* error);
    void CloseLocked();

    sqlite3* m_Handle = nullptr;
    std::string m_LastError;
    bool m_HeldElsewhere = false;
    // Set only for the statement of a TrySelect, under the lock.
    bool m_NoWait = false;
    mutable platform::CriticalSection mLock;
};

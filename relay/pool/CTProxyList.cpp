#include "relay/pool/CTProxyList.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/Time.h"
#include "relay/pool/CDatasetTranslator.h"
#include "relay/pool/CProxy.h"
#include "relay/pool/CProxyDatabase.h"
#include "relay/pool/ProxyStatements.h"

std::string FailureKey(const CProxy& proxy) {
    return std::to_string(proxy.getType()) + " " + proxy.getIP() + ":" + std::to_string(proxy.getPort());
}

CTProxyList::CTProxyList(eProxyType type, bool isPrivate) : m_Type(type), m_IsPrivate(isPrivate) {}

CTProxyList::~CTProxyList() { clear(); }

platform::CriticalSection& CTProxyList::ListsLock() {
    static platform::CriticalSection lock;
    return lock;
}

std::string CTProxyList::DateDaysAgo(unsigned long days, std::time_t now) {
    return platform::LocalDateDaysBefore(now, days);
}

bool CTProxyList::Load(const char* table, const CListLoadContext& context) {
    m_ReadPending.store(false);
    if (GetLoadState() == FOUND_EMPTY) return true;
    const std::string where =
        m_IsPrivate ? proxysql::WherePrivateList(m_Type)
                    : proxysql::WherePublicList(
                          m_Type, DateDaysAgo(std::min(context.minCheckTime, kMaxCheckDays), std::time(nullptr)));
    CDatasetTranslator rows(true);
    // A list on the way of a client's connection is not worth a wait: it
    // is read again later, and unread it must not count as empty (that
    // would start the hunter, or drop the list until a store).
    if (!context.database.TrySelect(table, rows, proxysql::kAllFieldsSpaced, where.c_str(),
                                    proxysql::kOrderTypeRank, false, proxysql::kListLimit) &&
        context.database.IsHeldElsewhere()) {
        m_ReadPending.store(true);
        return false;
    }
    int usable = 0;
    for (int row = 0; row < rows.GetRowCount(); ++row) {
        auto proxy = std::make_unique<CProxy>("", 0, PROXY_TYPE_UNKNOWN, "unknown");
        proxy->Read(rows.GetRow(row), rows.GetColumnCount());
        proxy->setIsPrivate(m_IsPrivate);
        // A failure not stored yet would bring its proxy straight back.
        if (context.unstoredFailures.count(FailureKey(*proxy)) != 0) continue;
        ++usable;
        // A listed address keeps its entry, and no second record is kept
        // for it, so reloads do not pile up records.
        if (Insert(proxy.get())) context.owner.push_back(proxy.release());
    }
    // Rows that only name unstored failures are no rows: the store of the
    // failure asks for the list again.
    if (usable == 0) SetLoadState(FOUND_EMPTY);
    return true;
}

void CTProxyList::Remove(const CProxy* proxy) {
    if (!proxy) return;
    std::lock_guard lock(ListsLock());
    m_Entries.erase(proxy->getIP());
}

bool CTProxyList::IsAllFailed() const {
    std::lock_guard lock(ListsLock());
    for (const auto& [address, proxy] : m_Entries) {
        if (proxy->getRank() > 0) return false;
    }
    return true;
}

bool CTProxyList::Insert(CProxy* proxy) {
    if (!proxy) return false;
    std::lock_guard lock(ListsLock());
    return m_Entries.emplace(proxy->getIP(), proxy).second;
}

bool CTProxyList::Contains(const char* address) const {
    std::lock_guard lock(ListsLock());
    return m_Entries.count(address ? address : "") != 0;
}

bool CTProxyList::empty() const {
    std::lock_guard lock(ListsLock());
    return m_Entries.empty();
}

int CTProxyList::size() const {
    std::lock_guard lock(ListsLock());
    return static_cast<int>(m_Entries.size());
}

void CTProxyList::clear() {
    std::lock_guard lock(ListsLock());
    m_Entries.clear();
}

std::vector<CProxy*> CTProxyList::Snapshot() const {
    std::lock_guard lock(ListsLock());
    std::vector<CProxy*> proxies;
    proxies.reserve(m_Entries.size());
    for (const auto& [address, proxy] : m_Entries) proxies.push_back(proxy);
    return proxies;
}

/*
 * Loads the per-kind proxy lists of a public or private set from the database and answers
 * questions across all four lists. The public read always loads HTTP and HTTPS, loads SOCKS only
 * when chains mix kinds, and may then start the hunter. The private set rereads all four at server
 * start and only the pending ones between chain setups.
 */
#include "relay/pool/CPublicProxyList.h"

#include "relay/pool/IPoolHost.h"
#include "relay/pool/ProxyStatements.h"

void CPublicProxyList::ReadPublicList(const CListLoadContext& context, bool mixChain) {
    Http().Load(proxysql::kProxyTableSpaced, context);
    Https().Load(proxysql::kProxyTableSpaced, context);
    if (mixChain) {
        Socks4().Load(proxysql::kProxyTableSpaced, context);
        Socks5().Load(proxysql::kProxyTableSpaced, context);
    }
    // With mixing off, the SOCKS lists keep the state of their last read, so unless that read
    // found them empty, AllFoundEmpty stays false and no hunt starts.
    IPoolHost& host = GetPoolHost();
    // Offline a hunt could only fail; the next chain request after the
    // network is back starts it.
    if (AllFoundEmpty() && !host.IsHunterRunning() && host.IsNetworkConnected()) host.StartHunterWithAnalysis();
}

CTProxyList* CPublicProxyList::GetList(eProxyType type) {
    for (CTProxyList& list : m_Lists) {
        if (list.GetType() == type) return &list;
    }
    return nullptr;
}

bool CPublicProxyList::AllFoundEmpty() const {
    for (const CTProxyList& list : m_Lists) {
        if (list.GetLoadState() != CTProxyList::FOUND_EMPTY) return false;
    }
    return true;
}

bool CPublicProxyList::AnyReadPending() const {
    for (const CTProxyList& list : m_Lists) {
        if (list.IsReadPending()) return true;
    }
    return false;
}

// An empty list counts as all failed, so four empty lists give true.
bool CPublicProxyList::AllFailed() const {
    for (const CTProxyList& list : m_Lists) {
        if (!list.IsAllFailed()) return false;
    }
    return true;
}

void CPublicProxyList::clear() {
    for (CTProxyList& list : m_Lists) list.clear();
}

// Each server start rereads the private lists: one found empty at an earlier
// start may have gained proxies since (the user's own list).
void CPrivateProxyList::ReadPrivateList(const CListLoadContext& context) {
    for (CTProxyList* list : {&Socks4(), &Socks5(), &Http(), &Https()}) {
        // Load returns at once on FOUND_EMPTY; this reset lets it read those lists again.
        list->SetLoadState(CTProxyList::NOT_LOADED);
    }
    Socks4().Load(proxysql::kPrivateTable, context);
    Socks5().Load(proxysql::kPrivateTable, context);
    Http().Load(proxysql::kPrivateTable, context);
    Https().Load(proxysql::kPrivateTable, context);
}

void CPrivateProxyList::ReadPendingPrivateLists(const CListLoadContext& context) {
    for (CTProxyList* list : {&Socks4(), &Socks5(), &Http(), &Https()}) {
        if (list->IsReadPending()) list->Load(proxysql::kPrivateTable, context);
    }
}

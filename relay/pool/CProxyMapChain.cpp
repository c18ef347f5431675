// Chain selection of the pool: which lists give members, in which order,
// and the pick walks over them.

#include <iterator>
#include <mutex>
#include <string_view>

#include "relay/pool/CChainSettings.h"
#include "relay/pool/CProxy.h"
#include "relay/pool/CProxyChain.h"
#include "relay/pool/CProxyMap.h"
#include "relay/pool/CTimerThread.h"
#include "relay/pool/IPoolHost.h"

namespace {

// The HTTP lists never give chain members, only the HTTP last hop.
constexpr eProxyType kPrivateOrder[] = {PROXY_TYPE_SOCKS4, PROXY_TYPE_SOCKS5, PROXY_TYPE_HTTPS};
// Public lists go HTTPS first, then SOCKS4 and SOCKS5. The public SOCKS lists are read only when
// chains may mix kinds, so otherwise FillPart finds them as their last read left them.
constexpr eProxyType kPublicOrder[] = {PROXY_TYPE_HTTPS, PROXY_TYPE_SOCKS4, PROXY_TYPE_SOCKS5};

// Two records name the same proxy when address text, port and kind all match; string_view makes
// the address comparison go by content.
bool SameProxy(const CProxy& a, const CProxy& b) {
    return std::string_view(a.getIP()) == b.getIP() && a.getPort() == b.getPort() &&
           a.getType() == b.getType();
}

}  // namespace

// The shutdown check comes before the pool lock, so a stopping server turns the request away
// without waiting on it; the unnamed bool is not used.
bool CProxyMap::SetupChain(CChainSettings& settings, CProxyChain& chain, bool,
                           eChainProxiesType kind, eRequestType request) {
    if (GetPoolHost().IsShuttingDown()) return false;
    std::lock_guard lock(m_PoolCS);
    return DoSetupChain(settings, chain, kind, request);
}

// Runs with m_PoolCS held. A single-proxy choice puts one record into the public part and ignores
// both the chain length and the kind.
bool CProxyMap::DoSetupChain(CChainSettings& settings, CProxyChain& chain, eChainProxiesType kind,
                             eRequestType request) {
    ReadListsDue();
    chain.clear();
    if (settings.getProxyChoice() == PROXY_CHOICE_SINGLE) {
        chain.GetPublicPart().push_back(SingleProxyRecord(settings.getSingleProxy()));
        return true;
    }
    const int length = settings.getChainLength();
    // Each part is filled against length on its own, so a length of 3 can give up to 3 private and
    // 3 public members. A length of 0 leaves both parts empty, but an HTTP request still gets its
    // last hop.
    if (kind == CHAIN_PRIVATE_THEN_PUBLIC) {
        SetIsPrivateAnalyzed(true);
        if (length > 0) {
            if (GetPoolHost().GetUsePrivateProxies()) {
                FillPart(m_PrivateLists, kPrivateOrder, std::size(kPrivateOrder),
                         chain.GetPrivatePart(), length);
            }
            FillPart(m_PublicLists, kPublicOrder, std::size(kPublicOrder), chain.GetPublicPart(),
                     length);
        }
        if (request == REQUEST_HTTP) chain.SetUseHttp(ChooseRandomHttpProxy(chain));
    } else if (kind == CHAIN_PUBLIC_ONLY) {
        // Public-only setups reread the public lists every time, even right after ReadListsDue
        // did. Kinds other than these two leave the chain empty and still return true.
        if (length > 0) {
            ReadPublicList();
            FillPart(m_PublicLists, kPublicOrder, std::size(kPublicOrder), chain.GetPublicPart(),
                     length);
        }
    }
    return true;
}

void CProxyMap::ReadPublicList() {
    m_PublicLists.ReadPublicList(LoadContext(), GetPoolHost().GetMixChain());
    NoteHeldLists();
}

// Private lists are reread only when a read was left pending; public lists also when every public
// entry has failed.
void CProxyMap::ReadListsDue() {
    if (m_PrivateLists.AnyReadPending()) {
        m_PrivateLists.ReadPendingPrivateLists(LoadContext());
        NoteHeldLists();
    }
    if (IsAllPublicItemsFailed() || m_PublicLists.AnyReadPending()) ReadPublicList();
}

CProxy* CProxyMap::SingleProxyRecord(const CProxy& single) {
    // One record serves every connection while the settings name the same
    // proxy; a record per connection would grow without bound.
    if (m_pSingleProxy && SameProxy(*m_pSingleProxy, single)) return m_pSingleProxy;
    // A changed single proxy gets a new record; the earlier one stays in msProxyArry.
    m_pSingleProxy = new CProxy(single);
    msProxyArry.push_back(m_pSingleProxy);
    return m_pSingleProxy;
}

void CProxyMap::FillPart(CPublicProxyList& lists, const eProxyType* order, int count,
                         CBProxyChain& part, int length) {
    for (int i = 0; i < count; ++i) {
        CTProxyList* list = lists.GetList(order[i]);
        if (part.size() < length && !list->empty()) TakeFromList(*list, part, length);
    }
}

// The snapshot is taken under the lists' lock and gives the pick indexes a fixed vector to point
// into. Entries ranked 0 or less are passed over: with need 2 and picks 4, 0, 3, where entry 0 has
// rank 0, entries 4 and 3 are added.
int CProxyMap::TakeFromList(CTProxyList& list, CBProxyChain& part, int length) {
    const int need = length - part.size();
    if (need <= 0) return 0;
    const std::vector<CProxy*> entries = list.Snapshot();
    int added = 0;
    for (const int pick : m_PickOrder.GetPicksFor(static_cast<int>(entries.size()))) {
        CProxy* proxy = entries[pick];
        if (proxy->getRank() > 0) {
            part.push_back(proxy);
            ++added;
        }
        if (part.size() >= length || added >= need) break;
    }
    return added;
}

// Public HTTP comes before private HTTP. Picks are summed into a position: picks 1, 2, 3 over five
// entries try positions 1 and 3, then 6 ends the walk with false.
bool CProxyMap::ChooseRandomHttpProxy(CProxyChain& chain) {
    CTProxyList* list = nullptr;
    if (!m_PublicLists.Http().empty() && !m_PublicLists.Http().IsAllFailed()) {
        list = &m_PublicLists.Http();
    } else if (!m_PrivateLists.Http().empty() && !m_PrivateLists.Http().IsAllFailed()) {
        list = &m_PrivateLists.Http();
    } else {
        return false;
    }
    const std::vector<CProxy*> entries = list->Snapshot();
    // The steps of the picks add up; the walk ends at the end of the list.
    std::size_t position = 0;
    for (const int pick : m_PickOrder.GetPicksFor(static_cast<int>(entries.size()))) {
        position += static_cast<std::size_t>(pick);
        if (position >= entries.size()) return false;
        if (entries[position]->getRank() > 0) {
            chain.GetRandomHttpProxy() = *entries[position];
            return true;
        }
    }
    return false;
}

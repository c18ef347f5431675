#include "relay/pool/CProxyMap.h"

#include <mutex>

#include "platform/ProgramLog.h"
#include "platform/SafeFile.h"

#include "relay/pool/CDatasetTranslator.h"
#include "relay/pool/CProxy.h"
#include "relay/pool/CThread.h"
#include "relay/pool/IPoolHost.h"
#include "relay/pool/ProxyAddress.h"
#include "relay/pool/ProxyDatabaseFile.h"
#include "relay/pool/ProxyStatements.h"

CProxyMap::CProxyMap(CTimerThread& pickOrder) : m_PickOrder(pickOrder) {
    SetIsPrivateAnalyzed(true);
}

CProxyMap::~CProxyMap() {
    StopAnalyzingPrivateList();
    {
        std::lock_guard lock(m_AnalyzerCS);
        m_PrivateListAnalyzer.reset();
    }
    FreeProxyVectorMem();
}

CListLoadContext CProxyMap::LoadContext() {
    return CListLoadContext{m_Database, msProxyArry,
                            GetPoolHost().GetPrivacySettings().getMinCheckTime(), m_UnstoredFailures};
}

void CProxyMap::Init() {
    std::lock_guard lock(m_RandomArrCS);
    if (msDBInitialized.load()) return;
    msDBInitialized.store(true);
    // A file that cannot be the pool's database is renamed, never changed
    // or removed (it may hold the user's only copy of the pool), and the
    // pool starts again from the installed one. A failed open otherwise
    // leaves the pool empty: every statement then fails.
    {
        std::lock_guard pool(m_PoolCS);
        m_DatabasePath = PrepareProxyDatabase().string();
        if (const auto damage = ProxyDatabaseDamage(m_DatabasePath)) {
            if (const auto aside = platform::MoveAsideAsDamaged(m_DatabasePath)) {
                platform::LogNotice("The proxy database " + m_DatabasePath + " cannot be used (" + *damage +
                                    "); it is kept as " + aside->string() +
                                    ", and the pool starts again from the installed database.");
                m_DatabasePath = PrepareProxyDatabase().string();
            }
        }
        CDatasetTranslator probe(true);
        // The start does not wait for another program that holds the file:
        // the relay serves without the lists meanwhile.
        if (!m_Database.Open(m_DatabasePath.c_str()) ||
            !m_Database.TrySelect(proxysql::kProxyTable, probe, proxysql::kAllFields, "", "", false, 1)) {
            if (!m_Database.IsHeldElsewhere()) NoteDatabaseError("cannot be used");
        } else {
            // Removals and stores find a proxy's rows by address; without
            // an index each one reads the whole table. Files made before
            // the index get it here; one that cannot take it (read-only)
            // still works, only slower.
            m_Database.EnsureIndex(proxysql::kAddressIndex, proxysql::kProxyTable, proxysql::kAddressIndexColumns);
        }
        m_PrivateLists.ReadPrivateList(LoadContext());
        NoteHeldLists();
    }
    // The lists just read have not been checked: the start's
    // AnalyzePrivateList runs the analysis.
    SetIsPrivateAnalyzed(false);
}

bool CProxyMap::IAddProxy(CProxy& proxy) {
    std::lock_guard lock(m_PoolCS);
    if (proxy.getIsPrivate()) {
        IRemoveProxy(proxy);
        return true;
    }
    m_UnstoredFailures.erase(FailureKey(proxy));
    if (CTProxyList* list = m_PublicLists.GetList(proxy.getType())) {
        list->SetLoadState(CTProxyList::TO_RELOAD);
    }
    proxy.syncTimeStamp(GetPoolHost().GetPrivacySettings().getMinCheckTime());
    std::vector<std::string> columns;
    std::vector<std::string> values;
    proxy.Write(columns, values);
    // The old row goes only together with the new one's arrival: a store
    // that fails (a full disk, a crash in between) keeps the old row.
    const bool stored = m_Database.Transaction([&] {
        return m_Database.Delete(proxysql::kProxyTableSpaced,
                                 proxysql::WhereAddress(proxy.getIP(), proxy.getPort()).c_str()) &&
               m_Database.Insert(proxysql::kProxyTable, columns, values, "");
    });
    if (stored) {
        m_NotedError.clear();
    } else {
        NoteDatabaseError("could not store a proxy");
    }
    return true;
}

void CProxyMap::NoteHeldLists() {
    const bool held = m_PrivateLists.AnyReadPending() || m_PublicLists.AnyReadPending();
    if (held == m_NotedHeld) return;
    m_NotedHeld = held;
    platform::LogNotice(held ? "The proxy database " + m_DatabasePath +
                                   " is in use by another program; the relay serves without the proxies "
                                   "it holds and reads them when it is free."
                             : "The proxy database " + m_DatabasePath +
                                   " is free again; the proxies it held are read.");
}

void CProxyMap::NoteDatabaseError(const char* what) {
    const std::string error = m_Database.getLastError();
    if (error == m_NotedError) return;
    m_NotedError = error;
    platform::LogNotice("The proxy database " + m_DatabasePath + " " + what + " (" + error +
                        "); the file is left as it is.");
}

bool CProxyMap::IRemoveProxy(const CProxy& proxy) {
    std::lock_guard lock(m_PoolCS);
    if (!m_Database.Delete(proxysql::kProxyTableSpaced,
                           proxysql::WhereAddress(proxy.getIP(), proxy.getPort()).c_str())) {
        NoteDatabaseError("could not remove a proxy");
    }
    return true;
}

bool CProxyMap::IRemoveProxies(const std::vector<std::unique_ptr<CProxy>>& proxies) {
    if (proxies.empty()) return true;
    std::lock_guard lock(m_PoolCS);
    const bool removed = m_Database.Transaction([&] {
        for (const auto& proxy : proxies) {
            if (!m_Database.Delete(proxysql::kProxyTableSpaced,
                                   proxysql::WhereAddress(proxy->getIP(), proxy->getPort()).c_str())) {
                return false;
            }
        }
        return true;
    });
    if (!removed) NoteDatabaseError("could not remove proxies");
    return true;
}

bool CProxyMap::IDeleteAllProxies() {
    std::lock_guard lock(m_PoolCS);
    if (!m_Database.Delete(proxysql::kProxyTableSpaced, "")) NoteDatabaseError("could not remove the proxies");
    return true;
}

std::string CProxyMap::IFindCountry(const char* address) {
    if (!address || !*address) return {};
    std::lock_guard lock(m_PoolCS);
    CDatasetTranslator rows(true);
    m_Database.Select(proxysql::kCountriesTable, rows, proxysql::kCountryField,
                      proxysql::WhereCountry(ConvertIPToInteger(address)).c_str(), "", false, 1);
    const char* const* row = rows.GetRow(0);
    return row && row[0] ? row[0] : "";
}

bool CProxyMap::GetUnAnalyzedProxies(CDatasetTranslator& result) {
    return m_Database.Select(proxysql::kProxyTable, result, proxysql::kAllFields,
                             proxysql::kWhereUnanalysed, proxysql::kOrderRank, true, 0);
}

bool CProxyMap::GetAllProxies(CDatasetTranslator& result) {
    return m_Database.Select(proxysql::kProxyTable, result, proxysql::kAllFields, "",
                             proxysql::kOrderRankPlain, true, 0);
}

bool CProxyMap::GetAnalyzerWorkList(CDatasetTranslator& result) {
    return m_Database.Select(proxysql::kProxyTable, result, proxysql::kAllFieldsSpaced,
                             proxysql::kWhereUnanalysed, proxysql::kOrderRank, true, 0);
}

void CProxyMap::HandleFailedProxy(CProxy* proxy) {
    if (!proxy) return;
    // Without a network every proxy fails alike: blaming them would drain
    // the pool to rank 0 while the proxies themselves are fine.
    if (!GetPoolHost().IsNetworkConnected()) return;
    std::lock_guard failed(m_FailedProxiesCS);
    std::lock_guard lock(m_PoolCS);
    proxy->setRank(0);
    proxy->EncrementFailCount();
    if (proxy->getIsPrivate()) {
        if (CTProxyList* list = m_PrivateLists.GetList(proxy->getType())) list->Remove(proxy);
        return;
    }
    // Stored again with its new rank and count; with rank 0 it leaves the
    // pool for good until an analysis ranks it again.
    m_UnstoredFailures.insert(FailureKey(*proxy));
    PostProxyDelMessage(proxy);
    if (CTProxyList* list = m_PublicLists.GetList(proxy->getType())) list->Remove(proxy);
}

void CProxyMap::HandleFailedProxy(CBProxyChain::iterator proxy) { HandleFailedProxy(*proxy); }

bool CProxyMap::AddPublicProxy(const CProxy& proxy) {
    std::lock_guard lock(m_PoolCS);
    CTProxyList* list = m_PublicLists.GetList(proxy.getType());
    // Only a copy that joins a list is kept, so repeated analyses do not
    // pile up records.
    if (!list || list->Contains(proxy.getIP())) return true;
    auto copy = std::make_unique<CProxy>(proxy);
    if (list->Insert(copy.get())) msProxyArry.push_back(copy.release());
    return true;
}

void CProxyMap::PostProxyDelMessage(const CProxy* proxy) {
    if (!proxy) return;
    std::unique_ptr<CProxy> copy;
    {
        std::lock_guard lock(m_PoolCS);
        copy = std::make_unique<CProxy>(*proxy);
    }
    // The util thread owns and deletes the copy; the pooled record may be
    // freed before the message is handled.
    GetPoolHost().PostAddProxy(std::move(copy));
}

void CProxyMap::SetPrivateListAnalyzer(std::unique_ptr<CThread> analyzer) {
    std::lock_guard lock(m_AnalyzerCS);
    if (m_PrivateListAnalyzer) m_PrivateListAnalyzer->Stop();
    m_PrivateListAnalyzer = std::move(analyzer);
}

void CProxyMap::AnalyzePrivateList() {
    std::lock_guard lock(m_AnalyzerCS);
    if (GetIsPrivateAnalyzed() || !m_PrivateListAnalyzer) return;
    m_PrivateListAnalyzer->Start();
    SetIsPrivateAnalyzed(true);
}

void CProxyMap::StopAnalyzingPrivateList() {
    std::lock_guard lock(m_AnalyzerCS);
    if (m_PrivateListAnalyzer) m_PrivateListAnalyzer->Stop();
}

void CProxyMap::SetIsPrivateAnalyzed(bool analyzed) {
    std::lock_guard lock(m_PrivateAnalyzedCS);
    m_IsPrivateAnalyzed = analyzed;
}

bool CProxyMap::GetIsPrivateAnalyzed() const {
    std::lock_guard lock(m_PrivateAnalyzedCS);
    return m_IsPrivateAnalyzed;
}

bool CProxyMap::IsAllPublicItemsFailed() {
    std::lock_guard lock(m_PoolCS);
    return m_PublicLists.AllFailed();
}

void CProxyMap::FreeProxyVectorMem() {
    std::lock_guard lock(m_PoolCS);
    m_PublicLists.clear();
    m_PrivateLists.clear();
    for (CProxy* proxy : msProxyArry) delete proxy;
    msProxyArry.clear();
    m_pSingleProxy = nullptr;
    m_UnstoredFailures.clear();
}

std::vector<CProxy*> CProxyMap::CopyPrivateList(eProxyType type) {
    std::lock_guard lock(m_PoolCS);
    CTProxyList* list = m_PrivateLists.GetList(type);
    return list ? list->Snapshot() : std::vector<CProxy*>();
}

int CProxyMap::GetOwnedCount() {
    std::lock_guard lock(m_PoolCS);
    return static_cast<int>(msProxyArry.size());
}

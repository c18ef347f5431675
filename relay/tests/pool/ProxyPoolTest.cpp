// The pool: list loads, chain filling, the HTTP last hop, failures, the
// hunter start and the private-list analysis.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <future>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "platform/Root.h"
#include "pool/PoolFixture.h"
#include "relay/pool/CChainSettings.h"
#include "relay/pool/CDatasetTranslator.h"
#include "relay/pool/CProxy.h"
#include "relay/pool/CProxyChain.h"
#include "relay/pool/CProxyMap.h"
#include "relay/pool/CThread.h"
#include "relay/pool/CTimerThread.h"
#include "relay/pool/ProxyDatabaseFile.h"

namespace {

using pooltest::PoolTest;
using pooltest::Query;
using pooltest::Row;
using Names = std::set<std::string>;

// Drives CProxyMap, the proxy pool, over a SQLite database seeded through the PoolTest fixture.
// Init opens the database and reads the private lists from KVList. SetupChain fills a
// CProxyChain's private and public parts and may pick an HTTP last hop, loading the public lists
// from Proxy on demand according to each CTProxyList's load state. HandleFailedProxy ranks a proxy
// zero and takes it out of its list; for a public proxy it also posts a copy, which the tests hand
// to IAddProxy in place of the util thread. The fixture's host_ fields stand for engine settings
// and state and record hunter starts, posts and shutdown questions; the IpsOf helpers turn parts
// and lists into IP sets, so comparisons ignore order.
Names IpsOf(CBProxyChain& part) {
    Names names;
    for (CProxy* proxy : part.Snapshot()) names.insert(proxy->getIP());
    return names;
}

// Same as the chain-part overload, for a list; Snapshot is callable on a const list.
Names IpsOf(const CTProxyList& list) {
    Names names;
    for (CProxy* proxy : list.Snapshot()) names.insert(proxy->getIP());
    return names;
}

// Turns on IP shielding and proxy chains and asks for chains of three, the starting point of most
// tests. Tests change host_ or settings_ before calling Setup.
class ProxyPoolTest : public PoolTest {
protected:
    ProxyPoolTest() {
        host_.privacy.mEnableIPShielding = 1;
        host_.privacy.mEnableProxyChain = 1;
        settings_.SetChainLength(3);
    }

    // Writes rows straight into the database file, bypassing the pool, so the pool sees them only
    // when it next reads that table.
    void Seed(const std::string& table, std::vector<Row> rows) {
        pooltest::InsertRows(DatabasePath(), table, rows);
    }

    // A normal chain (private, then public lists) for a request.
    bool Setup(eRequestType request = REQUEST_SOCKS5,
               eChainProxiesType kind = CHAIN_PRIVATE_THEN_PUBLIC) {
        // Reuses chain_. Each call replaces the previous parts, which later checks for empty parts
        // rely on.
        return pool_.SetupChain(settings_, chain_, false, kind, request);
    }

    // Declared before pool_, which is constructed from it, so it already exists when pool_ is
    // built.
    CTimerThread timer_;
    CProxyMap pool_{timer_};
    CChainSettings settings_;
    CProxyChain chain_;
};

TEST_F(ProxyPoolTest, LoadsPublicListsOnTheFirstChainAndMarksEmptyOnes) {
    Seed("Proxy", {{.ip = "h1", .type = "3"}, {.ip = "h2", .type = "3"}, {.ip = "w1", .type = "2"}});
    // Init reads only the private lists; the public Https list stays empty until the first chain
    // asks for it.
    pool_.Init();
    CPublicProxyList& lists = pool_.GetPublicLists();
    EXPECT_TRUE(lists.Https().empty());
    ASSERT_TRUE(Setup());
    EXPECT_EQ(IpsOf(chain_.GetPublicPart()), (Names{"h1", "h2"}));
    EXPECT_EQ(IpsOf(lists.Http()), (Names{"w1"}));
    // A list that gave rows stays NOT_LOADED; only lists that came back empty are marked
    // FOUND_EMPTY. Https is not read in full here, so Http shows the type 2 row landing in its own
    // list.
    EXPECT_EQ(lists.Https().GetLoadState(), CTProxyList::NOT_LOADED);
    EXPECT_EQ(lists.Socks4().GetLoadState(), CTProxyList::FOUND_EMPTY);
    EXPECT_EQ(lists.Socks5().GetLoadState(), CTProxyList::FOUND_EMPTY);
    // Not every public list is empty, so the hunter is not started.
    EXPECT_EQ(host_.hunterStarts, 0);
}

TEST_F(ProxyPoolTest, StartsTheHunterOnlyWhenEveryPublicListIsFoundEmpty) {
    // The hunter starts only when mix chain is on, no hunter is running, the network is up and
    // every public list is empty. Each case after the first breaks exactly one of these.
    const struct {
        const char* name;
        bool mixChain;
        bool hunterRunning;
        bool httpsRow;
        bool connected;
        int starts;
    } cases[] = {
        {"all empty", true, false, false, true, 1},
        {"hunter running", true, true, false, true, 0},
        {"mix chain off", false, false, false, true, 0},
        {"one list has a row", true, false, true, true, 0},
        {"no network", true, false, false, false, 0},
    };
    for (const auto& c : cases) {
        // The table is emptied by a raw query and each case builds a new pool, so no load state
        // carries over between cases.
        Query(DatabasePath(), "delete from Proxy");
        if (c.httpsRow) Seed("Proxy", {{.ip = "h1"}});
        host_.mixChain = c.mixChain;
        host_.hunterRunning = c.hunterRunning;
        host_.connected = c.connected;
        host_.hunterStarts = 0;
        CProxyMap pool(timer_);
        pool.Init();
        CProxyChain chain;
        ASSERT_TRUE(pool.SetupChain(settings_, chain, false, CHAIN_PRIVATE_THEN_PUBLIC,
                                    REQUEST_SOCKS5));
        EXPECT_EQ(host_.hunterStarts, c.starts) << c.name;
        // While everything stays empty each chain request asks again.
        ASSERT_TRUE(pool.SetupChain(settings_, chain, false, CHAIN_PRIVATE_THEN_PUBLIC,
                                    REQUEST_SOCKS5));
        // Lists found empty are not reread, and each request asks for the hunter again, so the
        // count doubles.
        EXPECT_EQ(host_.hunterStarts, 2 * c.starts) << c.name;
        if (!c.mixChain) {
            // With mix chain off, the public part uses only its first list, so Socks4 is never
            // read.
            EXPECT_EQ(pool.GetPublicLists().Socks4().GetLoadState(), CTProxyList::NOT_LOADED);
        }
    }
}

// The last ranked proxy failing empties the pool at once, though its row
// still ranks it until the util thread stores it.
TEST_F(ProxyPoolTest, StartsTheHunterWhenTheLastRankedProxyFailedBeforeItsStore) {
    Seed("Proxy", {{.ip = "h1", .type = "3"}});
    pool_.Init();
    ASSERT_TRUE(Setup());
    ASSERT_EQ(chain_.GetPublicPart().size(), 1);
    // Failing the only ranked proxy empties Https in memory while its row still holds its rank.
    // The next setup must not reload it, so the list is marked FOUND_EMPTY and the hunter starts.
    pool_.HandleFailedProxy(chain_.GetPublicPart()[0]);
    ASSERT_TRUE(Setup());
    EXPECT_TRUE(chain_.GetPublicPart().empty());
    EXPECT_EQ(pool_.GetPublicLists().Https().GetLoadState(), CTProxyList::FOUND_EMPTY);
    EXPECT_EQ(host_.hunterStarts, 1);

    // The store of the failure asks for the list again.
    for (const auto& posted : host_.TakePosts()) pool_.IAddProxy(*posted);
    // Storing the posted copy through IAddProxy moves Https from FOUND_EMPTY to TO_RELOAD, so the
    // next chain request queries it again.
    EXPECT_EQ(pool_.GetPublicLists().Https().GetLoadState(), CTProxyList::TO_RELOAD);
}

TEST_F(ProxyPoolTest, QueriesAnEmptyListAgainOnlyAfterAStoreOfItsKind) {
    pool_.Init();
    ASSERT_TRUE(Setup());
    CTProxyList& https = pool_.GetPublicLists().Https();
    // With no Proxy rows, the first chain marks Https FOUND_EMPTY.
    EXPECT_EQ(https.GetLoadState(), CTProxyList::FOUND_EMPTY);

    Seed("Proxy", {{.ip = "h1"}});
    ASSERT_TRUE(Setup());
    // A row written straight to the file stays unseen, because a FOUND_EMPTY list is not queried
    // again.
    EXPECT_TRUE(chain_.GetPublicPart().empty());

    CProxy stored("h2", 8080, PROXY_TYPE_HTTPS);
    stored.setResponseTime(10);
    pool_.IAddProxy(stored);
    // Storing an Https proxy through the pool marks the list TO_RELOAD. The next setup then reads
    // both h1 from the file and the stored h2.
    EXPECT_EQ(https.GetLoadState(), CTProxyList::TO_RELOAD);
    ASSERT_TRUE(Setup());
    EXPECT_EQ(IpsOf(chain_.GetPublicPart()), (Names{"h1", "h2"}));
}

TEST_F(ProxyPoolTest, LoadsPublicProxiesStampedWithinTheCheckTimeCappedAtAWeek) {
    // mMinCheckTime, in days, limits how old a loaded stamp may be, capped at seven. 30 and 7 both
    // keep stamps up to 6 days old and drop the 8-day one; 3 keeps 1 day but not 6; 0 keeps only
    // the future stamp. The unranked row and the row of another type are never loaded.
    const struct {
        unsigned long checkTime;
        Names loaded;
    } cases[] = {
        {30, {"tomorrow", "1 day", "6 days"}},
        {7, {"tomorrow", "1 day", "6 days"}},
        {3, {"tomorrow", "1 day"}},
        {0, {"tomorrow"}},
    };
    Seed("Proxy", {{.ip = "tomorrow", .timeStamp = pooltest::DaysAgo(-1)},
                   {.ip = "today", .timeStamp = pooltest::DaysAgo(0)},
                   {.ip = "1 day", .timeStamp = pooltest::DaysAgo(1)},
                   {.ip = "6 days", .timeStamp = pooltest::DaysAgo(6)},
                   {.ip = "8 days", .timeStamp = pooltest::DaysAgo(8)},
                   {.ip = "unranked", .rank = "0.000"},
                   {.ip = "other kind", .type = "4"}});
    for (const auto& c : cases) {
        host_.privacy.mMinCheckTime = c.checkTime;
        CProxyMap pool(timer_);
        pool.Init();
        CProxyChain chain;
        settings_.SetChainLength(1);
        // A public-only socks5 chain of one makes the pool load the Https list, whose whole
        // content is then checked.
        ASSERT_TRUE(pool.SetupChain(settings_, chain, false, CHAIN_PUBLIC_ONLY, REQUEST_SOCKS5));
        Names loaded = IpsOf(pool.GetPublicLists().Https());
        // The row stamped today is checked apart, since it is loaded for every check time except
        // 0.
        loaded.erase("today");
        EXPECT_EQ(loaded, c.loaded) << c.checkTime;
        EXPECT_EQ(pool.GetPublicLists().Https().Contains("today"), c.checkTime != 0);
    }
}

TEST_F(ProxyPoolTest, ReloadAddsOnlyAddressesNotYetListed) {
    Seed("Proxy", {{.ip = "a", .responseTime = "200.000"}});
    pool_.Init();
    settings_.SetChainLength(1);
    ASSERT_TRUE(Setup(REQUEST_SOCKS5, CHAIN_PUBLIC_ONLY));
    CTProxyList& https = pool_.GetPublicLists().Https();
    // Keeps the address of the loaded object, to show that a reload keeps it rather than replacing
    // it.
    CProxy* first = https.Snapshot().at(0);

    // Changes a's response time in the file only. The reload that follows adds b but leaves the
    // object already listed for a as it was.
    Query(DatabasePath(), "update Proxy set ResponseTime = 2");
    Seed("Proxy", {{.ip = "b"}});
    ASSERT_TRUE(Setup(REQUEST_SOCKS5, CHAIN_PUBLIC_ONLY));
    EXPECT_EQ(IpsOf(https), (Names{"a", "b"}));
    EXPECT_EQ(https.Snapshot().at(0), first);
    // The object keeps the rank it already had, so the changed row did not reach it.
    EXPECT_DOUBLE_EQ(first->getRank(), 5);
    // Two owned objects, one per address, so the reload did not copy a again.
    EXPECT_EQ(pool_.GetOwnedCount(), 2);
}

TEST_F(ProxyPoolTest, LoadsAtMostTwentyOfTheBestRankedProxiesOfAKind) {
    // Each table gets 30 Https rows ranked 1 to 30 plus one better-ranked row of another type.
    // Only ranks 11 to 30 end up listed, since a list takes at most twenty of the best rows of its
    // own type.
    for (const char* table : {"Proxy", "KVList"}) {
        std::vector<Row> rows;
        for (int i = 1; i <= 30; ++i) {
            rows.push_back({.ip = std::string(table) + std::to_string(100 + i),
                            .rank = std::to_string(i) + ".000"});
        }
        rows.push_back({.ip = std::string(table) + "-socks", .type = "4", .rank = "99.000"});
        Seed(table, rows);
    }
    pool_.Init();
    settings_.SetChainLength(1);
    ASSERT_TRUE(Setup(REQUEST_SOCKS5, CHAIN_PUBLIC_ONLY));
    for (const auto& [list, prefix] :
         {std::pair{&pool_.GetPublicLists().Https(), "Proxy"},
          std::pair{&pool_.GetPrivateLists().Https(), "KVList"}}) {
        Names best;
        for (int i = 11; i <= 30; ++i) best.insert(prefix + std::to_string(100 + i));
        EXPECT_EQ(IpsOf(*list), best) << prefix;
    }
}

class ChainFillTest : public ProxyPoolTest {
protected:
    // KVList feeds the private lists and Proxy the public ones. The fill cases below show the list
    // order: private Socks4, Socks5, Https; public Https, Socks4, Socks5. Type 2 rows serve only
    // as the HTTP last hop.
    void SetUp() override {
        Seed("KVList", {{.ip = "p4a", .type = "4"}, {.ip = "p4b", .type = "4"},
                        {.ip = "p5a", .type = "5"}, {.ip = "p3a", .type = "3"},
                        {.ip = "p2a", .type = "2"}});
        Seed("Proxy", {{.ip = "h3a", .type = "3"}, {.ip = "h3b", .type = "3"},
                       {.ip = "h4a", .type = "4"}, {.ip = "h5a", .type = "5"},
                       {.ip = "h2a", .type = "2"}});
        pool_.Init();
    }
};

TEST_F(ChainFillTest, FillsEachPartUpToTheLengthInListOrder) {
    // Each part walks its lists in order until it holds length members. A length of 9 is capped by
    // the four members available, private off leaves the private part empty, and mix chain off
    // keeps the public part to its first list.
    const struct {
        int length;
        bool usePrivate;
        bool mixChain;
        Names privatePart;
        Names publicPart;
    } cases[] = {
        {2, true, true, {"p4a", "p4b"}, {"h3a", "h3b"}},
        {3, true, true, {"p4a", "p4b", "p5a"}, {"h3a", "h3b", "h4a"}},
        {4, true, true, {"p4a", "p4b", "p5a", "p3a"}, {"h3a", "h3b", "h4a", "h5a"}},
        {9, true, true, {"p4a", "p4b", "p5a", "p3a"}, {"h3a", "h3b", "h4a", "h5a"}},
        {4, false, true, {}, {"h3a", "h3b", "h4a", "h5a"}},
        {4, true, false, {"p4a", "p4b", "p5a", "p3a"}, {"h3a", "h3b"}},
    };
    for (const auto& c : cases) {
        host_.usePrivate = c.usePrivate;
        host_.mixChain = c.mixChain;
        settings_.SetChainLength(c.length);
        CProxyMap pool(timer_);
        pool.Init();
        CProxyChain chain;
        ASSERT_TRUE(pool.SetupChain(settings_, chain, false, CHAIN_PRIVATE_THEN_PUBLIC,
                                    REQUEST_SOCKS5));
        EXPECT_EQ(IpsOf(chain.GetPrivatePart()), c.privatePart) << c.length;
        EXPECT_EQ(IpsOf(chain.GetPublicPart()), c.publicPart) << c.length;
        // A socks5 request never gets an HTTP last hop.
        EXPECT_FALSE(chain.GetUseHttp());
    }
}

TEST_F(ChainFillTest, TakesOneMemberOfTheFirstListForALengthOfOne) {
    settings_.SetChainLength(1);
    ASSERT_TRUE(Setup());
    ASSERT_EQ(chain_.GetPrivatePart().size(), 1);
    ASSERT_EQ(chain_.GetPublicPart().size(), 1);
    // With a length of one the member comes from within the first list, so either of its two
    // members is accepted.
    EXPECT_TRUE(Names({"p4a", "p4b"}).count(chain_.GetPrivatePart()[0]->getIP()));
    EXPECT_TRUE(Names({"h3a", "h3b"}).count(chain_.GetPublicPart()[0]->getIP()));
}

TEST_F(ChainFillTest, SkipsUnrankedEntriesAndFollowsTheChainLengthOfTheSettings) {
    // An Https proxy with rank 0 added straight to the public list is never taken, so a length of
    // 2 still gives h3a and h3b.
    CProxy unranked("h3c", 1, PROXY_TYPE_HTTPS);
    unranked.setRank(0);
    pool_.AddPublicProxy(unranked);
    settings_.SetChainLength(2);
    ASSERT_TRUE(Setup());
    EXPECT_EQ(IpsOf(chain_.GetPublicPart()), (Names{"h3a", "h3b"}));

    host_.privacy.mEnableProxyChain = 0;  // a chain of one
    ASSERT_TRUE(Setup());
    // A chain of one still uses the public part.
    EXPECT_EQ(chain_.GetPublicPart().size(), 1);
    host_.privacy.mEnableIPShielding = 0;  // no chain
    ASSERT_TRUE(Setup());
    EXPECT_TRUE(chain_.GetPublicPart().empty());
    EXPECT_TRUE(chain_.GetPrivatePart().empty());
}

TEST_F(ChainFillTest, GivesAnHttpLastHopToHttpRequestsOnly) {
    ASSERT_TRUE(Setup(REQUEST_HTTP));
    EXPECT_TRUE(chain_.GetUseHttp());
    // h2a is the only type 2 row, so it is the only possible last hop.
    EXPECT_STREQ(chain_.GetRandomHttpProxy().getIP(), "h2a");
    CProxyChain socks;
    ASSERT_TRUE(pool_.SetupChain(settings_, socks, false, CHAIN_PRIVATE_THEN_PUBLIC, REQUEST_SOCKS4));
    // A socks4 request gets no HTTP last hop even with HTTP proxies loaded.
    EXPECT_FALSE(socks.GetUseHttp());
}

TEST_F(ChainFillTest, PublicChainsUseOnlyThePublicLists) {
    ASSERT_TRUE(Setup(REQUEST_HTTP, CHAIN_PUBLIC_ONLY));
    EXPECT_TRUE(chain_.GetPrivatePart().empty());
    // A public-only chain takes the public lists in their usual order to the length of three and
    // gives no HTTP last hop, even for an HTTP request.
    EXPECT_EQ(IpsOf(chain_.GetPublicPart()), (Names{"h3a", "h3b", "h4a"}));
    EXPECT_FALSE(chain_.GetUseHttp());
    // Kind 5, cast from an int, still returns true but fills neither part.
    ASSERT_TRUE(Setup(REQUEST_HTTP, static_cast<eChainProxiesType>(5)));
    EXPECT_TRUE(chain_.GetPublicPart().empty());
    EXPECT_TRUE(chain_.GetPrivatePart().empty());
}

TEST_F(ChainFillTest, UsesTheConfiguredSingleProxyForChoice1027) {
    settings_.SetProxyChoice(PROXY_CHOICE_SINGLE);
    // The single proxy lives in the settings. The chain gets a pool-owned copy of it, which
    // GetOwnedCount counts.
    settings_.getSingleProxy().Set("192.0.2.1", 8080, PROXY_TYPE_HTTPS);
    ASSERT_TRUE(Setup(REQUEST_HTTP));
    // The count already includes the copy made by Setup, so one is taken off to get the count
    // before it.
    const int owned = pool_.GetOwnedCount() - 1;
    ASSERT_EQ(chain_.GetPublicPart().size(), 1);
    EXPECT_TRUE(chain_.GetPrivatePart().empty());
    CProxy* single = chain_.GetPublicPart()[0];
    EXPECT_STREQ(single->getIP(), "192.0.2.1");
    EXPECT_EQ(single->getPort(), 8080);
    EXPECT_NE(single, &settings_.getSingleProxy());
    EXPECT_EQ(pool_.GetOwnedCount(), owned + 1);

    ASSERT_TRUE(Setup(REQUEST_HTTP));
    // A second setup with an unchanged single proxy reuses the same copy instead of making
    // another.
    EXPECT_EQ(chain_.GetPublicPart()[0], single);
    EXPECT_EQ(pool_.GetOwnedCount(), owned + 1);

    settings_.getSingleProxy().Set("192.0.2.2", 8080, PROXY_TYPE_HTTPS);
    ASSERT_TRUE(Setup(REQUEST_HTTP));
    EXPECT_STREQ(chain_.GetPublicPart()[0]->getIP(), "192.0.2.2");
    // Changing the address makes a new copy, so the owned count rises by one more.
    EXPECT_EQ(pool_.GetOwnedCount(), owned + 2);
}

TEST_F(ChainFillTest, RefusesChainsWhileShuttingDown) {
    host_.shuttingDown = true;
    // Setup fails while the engine shuts down and leaves the chain empty.
    EXPECT_FALSE(Setup());
    EXPECT_TRUE(chain_.GetPublicPart().empty());
}

// The HTTP last hop with a pinned pick order whose first slots are 2, 0, 1.
class HttpLastHopTest : public ProxyPoolTest {
protected:
    void SetUp() override {
        // iota fills every slot with its own index before the first three are overwritten, so the
        // slots after the third keep their identity. SetPickOrder must accept the order, or the
        // test stops.
        std::array<int, CTimerThread::kSlots> order{};
        std::iota(order.begin(), order.end(), 0);
        order[0] = 2;
        order[1] = 0;
        order[2] = 1;
        ASSERT_TRUE(timer_.SetPickOrder(order));
    }

    void AddHttp(const char* ip, double rank) {
        // Adds an HTTP proxy of the given rank straight to the public lists, without the database.
        CProxy proxy(ip, 80, PROXY_TYPE_HTTP);
        proxy.setRank(rank);
        pool_.AddPublicProxy(proxy);
    }
};

TEST_F(HttpLastHopTest, WalksThePicksWithAddedStepsAndStopsAtTheEnd) {
    const struct {
        std::array<double, 3> ranks;
        const char* chosen;  // null: none
    } cases[] = {
        {{5, 5, 5}, "10.0.0.3"},
        {{5, 0, 5}, "10.0.0.3"},
        // 2 is unranked, 2 + 0 again, 2 + 0 + 1 passes the end: the walk stops
        {{5, 5, 0}, nullptr},
    };
    for (const auto& c : cases) {
        // No Init, so only the three added proxies are in the pool.
        CProxyMap pool(timer_);
        for (int i = 0; i < 3; ++i) {
            CProxy proxy(("10.0.0." + std::to_string(i + 1)).c_str(), 80, PROXY_TYPE_HTTP);
            proxy.setRank(c.ranks[i]);
            pool.AddPublicProxy(proxy);
        }
        CProxyChain chain;
        ASSERT_TRUE(pool.SetupChain(settings_, chain, false, CHAIN_PRIVATE_THEN_PUBLIC,
                                    REQUEST_HTTP));
        EXPECT_EQ(chain.GetUseHttp(), c.chosen != nullptr);
        if (c.chosen) {
            EXPECT_STREQ(chain.GetRandomHttpProxy().getIP(), c.chosen);
        }
    }
}

TEST_F(HttpLastHopTest, FallsBackToThePrivateHttpListWhenThePublicOneFailed) {
    Seed("KVList", {{.ip = "private-http", .type = "2"}});
    pool_.Init();
    // The public HTTP entry has rank 0, so the public walk finds nothing. The private Http list
    // that Init read supplies the hop, which is marked private.
    AddHttp("public-http", 0);
    ASSERT_TRUE(Setup(REQUEST_HTTP));
    EXPECT_TRUE(chain_.GetUseHttp());
    EXPECT_STREQ(chain_.GetRandomHttpProxy().getIP(), "private-http");
    EXPECT_TRUE(chain_.GetRandomHttpProxy().getIsPrivate());
}

TEST_F(HttpLastHopTest, GivesNoLastHopWithoutRankedHttpProxies) {
    pool_.Init();
    AddHttp("public-http", 0);
    // Without seeded rows, Init finds no private HTTP entry and the only public one is unranked,
    // so there is no last hop.
    ASSERT_TRUE(Setup(REQUEST_HTTP));
    EXPECT_FALSE(chain_.GetUseHttp());
}

class FailedProxyTest : public ChainFillTest {};

TEST_F(FailedProxyTest, RanksAPublicProxyZeroAndStoresACopyThroughTheUtilThread) {
    settings_.SetChainLength(4);
    ASSERT_TRUE(Setup());
    CProxy* failed = nullptr;
    // Finds h3a among the four public members; the pointer is the list's own object.
    for (CProxy* proxy : chain_.GetPublicPart().Snapshot()) {
        if (std::string(proxy->getIP()) == "h3a") failed = proxy;
    }
    ASSERT_NE(failed, nullptr);
    // A starting count of 2 shows that HandleFailedProxy adds one.
    failed->setFailCount(2);
    const int owned = pool_.GetOwnedCount();

    pool_.HandleFailedProxy(failed);
    EXPECT_EQ(failed->getRank(), 0);
    EXPECT_EQ(failed->getFailCount(), 3);
    EXPECT_FALSE(pool_.GetPublicLists().Https().Contains("h3a"));
    // The owned count is unchanged, so the failed object stays alive after leaving its list.
    EXPECT_EQ(pool_.GetOwnedCount(), owned);

    auto posts = host_.TakePosts();
    ASSERT_EQ(posts.size(), 1u);
    // The post is a separate object carrying the zero rank and the count of 3.
    EXPECT_NE(posts[0].get(), failed);
    EXPECT_STREQ(posts[0]->getIP(), "h3a");
    EXPECT_EQ(posts[0]->getRank(), 0);
    EXPECT_EQ(posts[0]->getFailCount(), 3);

    // What the util thread does with it: the row is stored again and a
    // reload no longer takes it.
    pool_.IAddProxy(*posts[0]);
    // The row now holds rank 0 and fail count 3, and a reload of the public lists skips it.
    EXPECT_EQ(Query(DatabasePath(), "select Rank, FailCount from Proxy where IP = 'h3a'"),
              (std::vector<std::vector<std::string>>{{"0.0", "3"}}));
    ASSERT_TRUE(Setup(REQUEST_SOCKS5, CHAIN_PUBLIC_ONLY));
    EXPECT_FALSE(pool_.GetPublicLists().Https().Contains("h3a"));
}

TEST_F(FailedProxyTest, KeepsAFailedProxyOutOfReloadsBeforeTheUtilThreadStoredIt) {
    settings_.SetChainLength(4);
    ASSERT_TRUE(Setup());
    // The first Https member of the public list, whatever its address.
    CProxy* failed = pool_.GetPublicLists().Https().Snapshot().at(0);
    const std::string ip = failed->getIP();
    pool_.HandleFailedProxy(failed);
    ASSERT_EQ(host_.TakePosts().size(), 1u);

    // The worker's next try reloads the public lists at once, while the
    // failed proxy's row still holds its old rank; a store of another proxy
    // of that kind asks for a reload as well.
    CProxy other("h3z", 8080, PROXY_TYPE_HTTPS);
    other.setRank(5);
    pool_.IAddProxy(other);
    // Both chain kinds are tried because both read the public lists. The pool keeps the failed
    // address out even though its row is still ranked.
    for (const eChainProxiesType kind : {CHAIN_PUBLIC_ONLY, CHAIN_PRIVATE_THEN_PUBLIC}) {
        ASSERT_TRUE(Setup(REQUEST_SOCKS5, kind));
        EXPECT_FALSE(pool_.GetPublicLists().Https().Contains(ip.c_str())) << kind;
        EXPECT_FALSE(IpsOf(chain_.GetPublicPart()).count(ip)) << kind;
    }
    EXPECT_TRUE(pool_.GetPublicLists().Https().Contains("h3z"));

    // Once an analysis ranks it again and stores it, it may come back.
    CProxy ranked(*failed);
    // A copy of the failed proxy with a new rank, stored through IAddProxy, lifts the exclusion,
    // so the next reload lists it again.
    ranked.setRank(7);
    pool_.IAddProxy(ranked);
    ASSERT_TRUE(Setup(REQUEST_SOCKS5, CHAIN_PUBLIC_ONLY));
    EXPECT_TRUE(pool_.GetPublicLists().Https().Contains(ip.c_str()));
}

TEST_F(FailedProxyTest, TakesAPrivateProxyOutOfItsListWithoutStoringIt) {
    ASSERT_TRUE(Setup());
    CBProxyChain& part = chain_.GetPrivatePart();
    ASSERT_FALSE(part.empty());
    CProxy* failed = part[0];
    const std::string ip = failed->getIP();
    // HandleFailedProxy also takes a chain-part iterator. A private proxy is ranked zero, counted
    // once and removed from its list, but nothing is posted for storage.
    pool_.HandleFailedProxy(part.begin());
    EXPECT_EQ(failed->getRank(), 0);
    EXPECT_EQ(failed->getFailCount(), 1);
    // Private Socks4 is checked because the private part fills from it first.
    EXPECT_FALSE(pool_.GetPrivateLists().Socks4().Contains(ip.c_str()));
    EXPECT_TRUE(host_.TakePosts().empty());
}

TEST_F(FailedProxyTest, BlamesNoProxyWhileTheMachineIsOffline) {
    settings_.SetChainLength(4);
    ASSERT_TRUE(Setup());
    std::vector<CProxy*> members = chain_.GetPublicPart().Snapshot();
    const std::vector<CProxy*> privateMembers = chain_.GetPrivatePart().Snapshot();
    members.insert(members.end(), privateMembers.begin(), privateMembers.end());
    ASSERT_GE(members.size(), 2u);
    // While offline, failures are put down to the network: ranks, counts and lists stay as they
    // were and nothing is posted.
    host_.connected = false;
    for (CProxy* member : members) pool_.HandleFailedProxy(member);

    EXPECT_TRUE(host_.TakePosts().empty());
    for (CProxy* member : members) {
        EXPECT_GT(member->getRank(), 0) << member->getIP();
        EXPECT_EQ(member->getFailCount(), 0) << member->getIP();
        CTProxyList* list = member->getIsPrivate() ? pool_.GetPrivateLists().GetList(member->getType())
                                                   : pool_.GetPublicLists().GetList(member->getType());
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->Contains(member->getIP())) << member->getIP();
    }

    // Back online, a failure blames the proxy again.
    host_.connected = true;
    pool_.HandleFailedProxy(members[0]);
    EXPECT_EQ(members[0]->getRank(), 0);
    // The expected post count depends on the member's kind, since only a public proxy posts a
    // copy.
    EXPECT_EQ(host_.TakePosts().size(), members[0]->getIsPrivate() ? 0u : 1u);
}

TEST_F(FailedProxyTest, IgnoresNullAndSurvivesARefusedPost) {
    // A null proxy is ignored and posts nothing.
    pool_.HandleFailedProxy(static_cast<CProxy*>(nullptr));
    EXPECT_TRUE(host_.TakePosts().empty());
    // With posts refused, failing a public proxy and posting a delete message both return without
    // leaving a post behind.
    host_.refusePosts = true;
    ASSERT_TRUE(Setup());
    pool_.HandleFailedProxy(chain_.GetPublicPart()[0]);
    pool_.PostProxyDelMessage(chain_.GetPublicPart()[0]);
    EXPECT_TRUE(host_.TakePosts().empty());
}

TEST_F(ProxyPoolTest, AddsAnalysedProxiesToTheListOfTheirKindOnce) {
    CProxy passed("5.5.5.5", 3128, PROXY_TYPE_SOCKS4);
    passed.setRank(3);
    EXPECT_TRUE(pool_.AddPublicProxy(passed));
    // A second add of the same address keeps one entry. A proxy of unknown type is accepted but
    // joins no list and is not owned.
    EXPECT_TRUE(pool_.AddPublicProxy(passed));
    EXPECT_TRUE(pool_.AddPublicProxy(CProxy("6.6.6.6", 80, PROXY_TYPE_UNKNOWN)));
    const std::vector<CProxy*> listed = pool_.GetPublicLists().Socks4().Snapshot();
    ASSERT_EQ(listed.size(), 1u);
    // The list holds a pool-owned copy, not the caller's object.
    EXPECT_NE(listed[0], &passed);
    EXPECT_EQ(listed[0]->getPort(), 3128);
    EXPECT_EQ(pool_.GetOwnedCount(), 1);
    // FreeProxyVectorMem frees every owned object and empties the lists.
    pool_.FreeProxyVectorMem();
    EXPECT_EQ(pool_.GetOwnedCount(), 0);
    EXPECT_TRUE(pool_.GetPublicLists().Socks4().empty());
}

TEST_F(ProxyPoolTest, OpensTheDatabaseOncePerServerStart) {
    // With the database file removed, Init puts the installed seed database in its place and opens
    // it.
    std::filesystem::remove(DatabasePath());
    ASSERT_TRUE(std::filesystem::exists(SeedDatabasePath())) << SeedDatabasePath();
    pool_.Init();
    ASSERT_TRUE(std::filesystem::exists(DatabasePath()));
    EXPECT_TRUE(pool_.GetDatabase().IsOpen());

    Seed("KVList", {{.ip = "p1", .type = "3"}});
    // A second Init within the same server start does not reread KVList, so p1 is not seen.
    pool_.Init();
    EXPECT_TRUE(pool_.GetPrivateLists().Https().empty());
    pool_.SetDBInitialized(false);
    pool_.Init();
    // The next server start rereads a private list found empty before.
    EXPECT_EQ(IpsOf(pool_.GetPrivateLists().Https()), (Names{"p1"}));

    Seed("KVList", {{.ip = "p2", .type = "4"}});
    CProxyMap fresh(timer_);
    // The file is made read-only for its owner before fresh's Init. Afterwards the owner write bit
    // is set again, and fresh reads both private lists.
    std::filesystem::permissions(DatabasePath(), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    fresh.Init();
    EXPECT_NE(std::filesystem::status(DatabasePath()).permissions() &
                  std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    EXPECT_EQ(IpsOf(fresh.GetPrivateLists().Https()), (Names{"p1"}));
    EXPECT_EQ(IpsOf(fresh.GetPrivateLists().Socks4()), (Names{"p2"}));
    EXPECT_TRUE(fresh.GetPrivateLists().Socks4().Snapshot()[0]->getIsPrivate());
    // After Proxy is emptied, the two stores below leave a single row there.
    EXPECT_TRUE(fresh.IDeleteAllProxies());
    EXPECT_TRUE(fresh.IAddProxy(*fresh.GetPrivateLists().Socks4().Snapshot()[0]));
    CProxy stored("9.9.9.9", 80, PROXY_TYPE_HTTP);
    fresh.IAddProxy(stored);
    EXPECT_EQ(Query(DatabasePath(), "select IP from Proxy").size(), 1u);
}

TEST_F(ProxyPoolTest, LeavesThePoolEmptyWithoutADatabase) {
    // A file in the place of the database's folder: no database can be
    // opened there, nor the installed one copied.
    std::filesystem::remove_all(DatabasePath().parent_path());
    kvtest::WriteFile(DatabasePath().parent_path(), "");
    // Init finds no database. Every later call below returns empty or false instead of failing on
    // it.
    pool_.Init();
    ASSERT_TRUE(Setup(REQUEST_HTTP));
    EXPECT_TRUE(chain_.GetPublicPart().empty());
    EXPECT_FALSE(chain_.GetUseHttp());
    CDatasetTranslator rows(true);
    EXPECT_FALSE(pool_.GetAllProxies(rows));
    EXPECT_EQ(pool_.IFindCountry("10.0.0.1"), "");
    pooltest::RecordingList list;
    // Writing the list view fails without a database.
    EXPECT_FALSE(pool_.Write(list, true, true));
}

// Filling the panel's list with a big pool takes long: connections that
// start meanwhile still get their chains.
TEST_F(ProxyPoolTest, GivesChainsWhileTheListViewFills) {
    Seed("Proxy", {{.ip = "h1", .type = "3"}, {.ip = "h2", .type = "3"}});
    pool_.Init();
    // The list view's first AppendItem starts a chain setup on another thread and waits up to five
    // seconds for it. Write must therefore not hold back setups while it fills the view.
    struct ChainingList : pooltest::RecordingList {
        std::function<bool()> setup;
        std::future<bool> chained;
        bool readyWhileFilling = false;
        int AppendItem(const char* text) override {
            if (!chained.valid()) {
                chained = std::async(std::launch::async, setup);
                readyWhileFilling = chained.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            }
            return RecordingList::AppendItem(text);
        }
    } list;
    list.setup = [this] { return Setup(REQUEST_HTTP, CHAIN_PUBLIC_ONLY); };
    EXPECT_TRUE(pool_.Write(list, true, true));
    ASSERT_TRUE(list.chained.valid());
    EXPECT_TRUE(list.chained.get());
    EXPECT_TRUE(list.readyWhileFilling) << "the chain waited for the list to fill";
    // Both public rows reach the view, and both form the public part of the HTTP-request chain.
    EXPECT_EQ(list.items.size(), 2u);
    EXPECT_EQ(chain_.GetPublicPart().size(), 2u);
}

// A CThread whose Run only counts its calls. The destructor stops the thread before runs is
// destroyed.
class CountingThread : public CThread {
public:
    ~CountingThread() override { Stop(); }
    platform::DWORD Run() override {
        ++runs;
        return 1;
    }
    std::atomic<int> runs{0};
};

TEST_F(ProxyPoolTest, StartsThePrivateListAnalysisOnlyWhileNotAnalysed) {
    auto analyzer = std::make_unique<CountingThread>();
    CountingThread* counting = analyzer.get();
    // The pool takes ownership. counting stays valid only while pool_ holds the analyzer.
    pool_.SetPrivateListAnalyzer(std::move(analyzer));
    // A pool starts out marked analysed, so AnalyzePrivateList does not run the thread.
    EXPECT_TRUE(pool_.GetIsPrivateAnalyzed());
    pool_.AnalyzePrivateList();
    pool_.StopAnalyzingPrivateList();
    EXPECT_EQ(counting->runs, 0);

    pool_.SetIsPrivateAnalyzed(false);
    // Once marked not analysed, a start runs the thread once and marks the list analysed, so the
    // next start does nothing.
    pool_.AnalyzePrivateList();
    pool_.StopAnalyzingPrivateList();
    EXPECT_EQ(counting->runs, 1);
    EXPECT_TRUE(pool_.GetIsPrivateAnalyzed());
    pool_.AnalyzePrivateList();
    pool_.StopAnalyzingPrivateList();
    EXPECT_EQ(counting->runs, 1);

    pool_.SetIsPrivateAnalyzed(false);
    ASSERT_TRUE(Setup());
    // After a chain setup the flag reads true again.
    EXPECT_TRUE(pool_.GetIsPrivateAnalyzed());
}


int Count(const std::string& text, const std::string& part) {
    // Counts matches of part in text, resuming one character after each match, so overlapping
    // matches count too.
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string ProgramLog() {
    // Reads the whole program log as bytes; a missing file gives an empty string.
    std::ifstream in(platform::ProgramFolder() / "Kavelin.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Another program holding the database in a write transaction (a user's
// sqlite3 shell): the start and the connections meanwhile neither wait for
// it nor take its lists for empty; they read them once it lets go.
TEST_F(ProxyPoolTest, ServesAtOnceWhileAnotherProgramHoldsTheDatabaseAndReadsItsListsAfterwards) {
    Seed("KVList", {{.ip = "p4", .type = "4"}, {.ip = "p5", .type = "5"}});
    Seed("Proxy", {{.ip = "h1", .type = "3"}, {.ip = "w1", .type = "2"}});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &other), SQLITE_OK);
    // The second connection's exclusive lock is held through Init and all three setups.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    host_.shutdownQuestions = 0;

    // Init must not wait for the lock, and neither must the setups after it, which return with
    // both parts empty.
    pool_.Init();
    const eChainProxiesType kinds[] = {CHAIN_PRIVATE_THEN_PUBLIC, CHAIN_PUBLIC_ONLY, CHAIN_PRIVATE_THEN_PUBLIC};
    for (const eChainProxiesType kind : kinds) {
        ASSERT_TRUE(Setup(REQUEST_HTTP, kind));
        EXPECT_TRUE(chain_.GetPrivatePart().empty());
        EXPECT_TRUE(chain_.GetPublicPart().empty());
    }
    // Each setup asks once whether the engine ends; each wait for the lock
    // would ask again.
    EXPECT_EQ(host_.shutdownQuestions, static_cast<int>(std::size(kinds))) << "a read waited for the other program";
    // Every private and public list stays unmarked and pending a read. The lock is not taken for
    // an empty list, and the hunter is not started.
    for (CPublicProxyList* lists : {static_cast<CPublicProxyList*>(&pool_.GetPrivateLists()),
                                    &pool_.GetPublicLists()}) {
        for (int i = 0; i < CPublicProxyList::kLists; ++i) {
            EXPECT_NE((*lists)[i].GetLoadState(), CTProxyList::FOUND_EMPTY) << i;
            EXPECT_TRUE((*lists)[i].IsReadPending()) << i;
        }
    }
    EXPECT_EQ(host_.hunterStarts, 0);
    // The log reports the lock once, however many reads met it, and never reports the file as
    // unusable.
    EXPECT_EQ(Count(ProgramLog(), "is in use by another program"), 1) << ProgramLog();
    EXPECT_EQ(Count(ProgramLog(), "cannot be used"), 0) << ProgramLog();

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the lock is released, the next setup reads all pending lists: private Socks4 and
    // Socks5, public Https, and Http for the last hop.
    ASSERT_TRUE(Setup(REQUEST_HTTP));
    EXPECT_EQ(IpsOf(chain_.GetPrivatePart()), (Names{"p4", "p5"}));
    EXPECT_EQ(IpsOf(chain_.GetPublicPart()), (Names{"h1"}));
    EXPECT_TRUE(chain_.GetUseHttp());
    EXPECT_EQ(IpsOf(pool_.GetPublicLists().Http()), (Names{"w1"}));
    EXPECT_FALSE(pool_.GetPrivateLists().AnyReadPending());
    EXPECT_FALSE(pool_.GetPublicLists().AnyReadPending());
    EXPECT_EQ(host_.hunterStarts, 0);
    EXPECT_EQ(Count(ProgramLog(), "is free again"), 1) << ProgramLog();
}

// A private proxy that failed leaves its list for the rest of the run; a
// late read of another private list must not bring it back.
TEST_F(ProxyPoolTest, ALateReadOfPrivateListsLeavesTheListsReadBeforeAsTheyAre) {
    Seed("KVList", {{.ip = "p3", .type = "3"}, {.ip = "p5", .type = "5"}});
    pool_.Init();
    // Failing the only private Https proxy empties that list for the rest of the run.
    CProxy* failed = pool_.GetPrivateLists().Https().Snapshot().at(0);
    pool_.HandleFailedProxy(failed);
    ASSERT_TRUE(pool_.GetPrivateLists().Https().empty());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::vector<CProxy*> owned;
    const std::set<std::string> noFailures;
    // Socks5 is cleared and loaded directly while the lock is held, so the load fails, owns
    // nothing and is left pending a read.
    pool_.GetPrivateLists().Socks5().clear();
    EXPECT_FALSE(pool_.GetPrivateLists().Socks5().Load(" KVList ", {pool_.GetDatabase(), owned, 7, noFailures}));
    EXPECT_TRUE(owned.empty());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(pool_.GetPrivateLists().Socks5().IsReadPending());

    // The pending read runs on the next setup and refills Socks5 only. Https, read before, stays
    // empty though KVList still has p3.
    ASSERT_TRUE(Setup());
    EXPECT_EQ(IpsOf(pool_.GetPrivateLists().Socks5()), (Names{"p5"}));
    EXPECT_TRUE(pool_.GetPrivateLists().Https().empty());
}

}  // namespace

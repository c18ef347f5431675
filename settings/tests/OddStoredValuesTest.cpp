// Stored numbers from an older version, a hand edit or another program: a
// number the programs cannot work with reads back as one they can, and the
// program log says so; a number stored as text is read; a flag reads as 0 or
// 1; numbers that can work are kept as they are.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SettingsFixture.h"

namespace settingstest {
namespace {

class OddStoredValues : public SettingsTest {
protected:
    std::string Log() const { return kvtest::ReadFile(root() / "program/Kavelin.log"); }

    static DWORD& Field(CSettings& settings, std::string_view name) {
        for (const DwordField& f : DwordFields()) {
            if (name == f.name) return f.ref(settings);
        }
        ADD_FAILURE() << "no field " << name;
        static DWORD none = 0;
        return none;
    }

    // Stores the defaults with the one value replaced (a number, or a text
    // when text is set), and reads them back into a fresh object.
    CSettings ReadWith(std::string_view name, DWORD number, const std::optional<std::string>& text,
                       bool behindFireWall = false) {
        {
            CSettings defaults;
            defaults.getGeneralSettings()->mBehindFireWall = behindFireWall ? 1 : 0;
            EXPECT_TRUE(defaults.SetRegistry());
        }
        const std::string field(name);
        const auto slash = field.find('/');
        platform::RegKey key = OpenSettingsKey(field.substr(0, slash));
        const std::string value = field.substr(slash + 1);
        if (text) {
            key.SetStringValue(value, *text);
        } else {
            key.SetDWORDValue(value, number);
        }
        CSettings read;
        EXPECT_TRUE(read.QueryRegistry()) << name;
        return read;
    }
};

struct Case {
    const char* field;
    DWORD stored;
    DWORD read;
    bool told;   // the log names the value
};

TEST_F(OddStoredValues, NumbersTheProgramsCannotUseReadAsOnesTheyCanAndAreTold) {
    const Case cases[] = {
        {"Privacy/_LISTENER_PORT", 0, 8082, true},
        {"Privacy/_LISTENER_PORT", 65536, 8082, true},
        {"Privacy/_LISTENER_PORT", 70000, 8082, true},
        {"Privacy/_LISTENER_PORT", 0xFFFFFFFFu, 8082, true},
        {"Privacy/_LISTENER_PORT", 1, 1, false},
        {"Privacy/_LISTENER_PORT", 65535, 65535, false},
        {"Privacy/_LISTENER_TYPE", 0, 6, true},
        {"Privacy/_LISTENER_TYPE", 3, 6, true},
        {"Privacy/_LISTENER_TYPE", 99, 6, true},
        {"Privacy/_LISTENER_TYPE", 4, 4, false},
        {"Privacy/_LISTENER_TYPE", 6, 6, false},
        {"Privacy/_CHAIN_LENGTH", 0, 1, true},
        {"Privacy/_CHAIN_LENGTH", 0xFFFFFFFFu, 1, true},
        {"Privacy/_CHAIN_LENGTH", 1000, 1, true},
        {"Privacy/_CHAIN_LENGTH", 5, 5, false},
        {"Privacy/_USER_PORT", 0, 80, true},
        {"Privacy/_USER_PORT", 70000, 80, true},
        {"Privacy/_USER_PORT", 3128, 3128, false},
        {"General/_FIRE_WALL_PORT", 70000, 0, true},
        {"General/_FIRE_WALL_PORT", 0, 0, false},
        {"General/_PROTECTION_LEVEL", 99, 0, true},
        {"General/_PROTECTION_LEVEL", 4, 4, false},
        {"Hunter/_DEPTH", 1000, 0, true},
        {"Hunter/_DEPTH", 5, 5, false},
        {"Hunter/_AUTO_ANALYZE_MINS", 10000, 9999, true},
        {"Hunter/_AUTO_ANALYZE_MINS", 0xFFFFFFFFu, 9999, true},
        {"Hunter/_AUTO_ANALYZE_MINS", 15, 15, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(root() / "program/Kavelin.log");
        CSettings read = ReadWith(c.field, c.stored, std::nullopt);
        EXPECT_EQ(Field(read, c.field), c.read) << c.field << " stored " << c.stored;
        const std::string value = std::string(c.field).substr(std::string(c.field).find('/') + 1);
        EXPECT_EQ(Log().find(value) != std::string::npos, c.told) << c.field << " stored " << c.stored;
    }
}

TEST_F(OddStoredValues, FirewallTypeInUseReadsAsOneThePageOffers) {
    const struct {
        bool behind;
        DWORD stored;
        DWORD read;
    } cases[] = {{true, 0, 2}, {true, 99, 2}, {true, 3, 3}, {false, 0, 0}};
    for (const auto& c : cases) {
        CSettings read = ReadWith("General/_FIRE_WALL_TYPE", c.stored, std::nullopt, c.behind);
        EXPECT_EQ(read.getGeneralSettings()->getFireWallType(), c.read) << c.behind << " " << c.stored;
    }
}

TEST_F(OddStoredValues, FlagsReadAsZeroOrOne) {
    const Case cases[] = {
        {"Privacy/_ENABLE_IP_SHIELDING", 2, 1, false},
        {"Privacy/_PROXY_BEST_CHOICE", 0xFFFFFFFFu, 1, false},
        {"Privacy/_USE_PRIVATE_PROXIES", 2, 1, false},
        {"General/_BEHIND_FIRE_WALL", 2, 1, false},
        {"General/_BALLON_SHOW", 7, 1, false},
        {"Auto/_AUTO_IE", 2, 1, false},
        {"Auto/_AUTO_OPERA", 0xFFFFFFFFu, 1, false},
        {"Filteration\\Incoming/_BLOCK_POPUPS", 2, 1, false},
        {"Filteration\\Advanced/_DISABLE_JAVA_APPLETS", 2, 1, false},
        {"Cleanup/_BROWSER_EXIT", 2, 1, false},
        {"Cleanup\\Internet/_COOKIE", 2, 1, false},
        {"Cleanup\\System/_RUN", 0xFFFFFFFFu, 1, false},
        // The hunter's flags read as a save stores them.
        {"Hunter/_BOOL_DEPTH", 7, 0, false},
        {"Hunter/_BOOL_EXCLUDE_FORIGNER_SERVERS", 7, 1, false},
        {"Auto/_AUTO_MSN", 0, 0, false},
    };
    for (const Case& c : cases) {
        CSettings read = ReadWith(c.field, c.stored, std::nullopt);
        EXPECT_EQ(Field(read, c.field), c.read) << c.field << " stored " << c.stored;
    }
}

TEST_F(OddStoredValues, NumbersStoredAsTextAreReadWhenTheyAreNumbers) {
    const struct {
        const char* field;
        const char* text;
        DWORD read;   // the default when the text is no number
    } cases[] = {
        {"Privacy/_LISTENER_PORT", "39123", 39123},
        {"Privacy/_LISTENER_PORT", " 8083 ", 8083},
        {"Privacy/_LISTENER_PORT", "port", 8082},
        {"Privacy/_LISTENER_PORT", "-1", 8082},
        {"Privacy/_LISTENER_PORT", "99999999999", 8082},
        {"Privacy/_CHAIN_LENGTH", "3", 3},
        {"General/_PROTECTION_LEVEL", "2", 2},
        {"General/_FIRE_WALL_PORT", "3128", 3128},
        {"Hunter/_DEPTH", "4", 4},
        {"Auto/_AUTO_OPERA", "1", 1},
        {"Filteration\\Outgoing/_ENABLE", "1", 1},
    };
    for (const auto& c : cases) {
        CSettings read = ReadWith(c.field, 0, std::string(c.text));
        EXPECT_EQ(Field(read, c.field), c.read) << c.field << " stored \"" << c.text << "\"";
    }
}

// A required number stored as text that is no number still fails the read,
// and the log says which value it was.
TEST_F(OddStoredValues, RequiredValueThatIsNoNumberIsTold) {
    CSettings defaults;
    ASSERT_TRUE(defaults.SetRegistry());
    OpenSettingsKey("General").SetStringValue("_PROTECTION_LEVEL", "high");
    CSettings read;
    EXPECT_FALSE(read.QueryRegistry());
    EXPECT_NE(Log().find("_PROTECTION_LEVEL"), std::string::npos);
}

// What is read is what the next save stores.
TEST_F(OddStoredValues, SaveStoresTheValueRead) {
    CSettings read = ReadWith("Privacy/_LISTENER_PORT", 70000, std::nullopt);
    ASSERT_TRUE(read.SetRegistry());
    DWORD stored = 0;
    EXPECT_EQ(OpenSettingsKey("Privacy").QueryDWORDValue("_LISTENER_PORT", stored), platform::ERROR_SUCCESS);
    EXPECT_EQ(stored, 8082u);
}

// A read that stops at a missing number leaves the later sections unread; a
// save then keeps what is stored for them instead of the object's defaults.
TEST_F(OddStoredValues, SaveAfterAFailedReadKeepsTheValuesItNeverRead) {
    CSettings stored;
    FillDistinct(stored);
    ASSERT_TRUE(stored.SetRegistry());
    OpenSettingsKey("General").DeleteValue("_PROTECTION_LEVEL");

    CSettings panel;
    EXPECT_FALSE(panel.QueryRegistry());
    panel.getPrivacySettings()->mListenerPort = 39001;
    panel.SetRegistry();

    CSettings read;
    read.QueryRegistry();
    EXPECT_EQ(read.getPrivacySettings()->mListenerPort, 39001u);
    EXPECT_EQ(read.getHunterSettings()->mLocalURL, stored.getHunterSettings()->mLocalURL);
    EXPECT_EQ(read.getHunterSettings()->mDepth, stored.getHunterSettings()->mDepth);
    EXPECT_EQ(read.getSysConfig()->mAutoKazaaServerAddress, stored.getSysConfig()->mAutoKazaaServerAddress);
    EXPECT_EQ(read.getSysConfig()->mAutoMSN, stored.getSysConfig()->mAutoMSN);
    EXPECT_EQ(read.getGeneralSettings()->mFireWallIP, stored.getGeneralSettings()->mFireWallIP);
}

// A list whose Count an older version or a hand edit stored as text, or
// dropped, keeps its entries instead of taking the default file's.
TEST_F(OddStoredValues, ListKeepsItsEntriesWhenCountIsTextOrMissing) {
    kvtest::WriteFile(folder_.path() / "AllowedAds.txt", "default.example\n");
    const struct {
        const char* how;
        std::optional<std::string> count;   // nullopt: no Count value
    } cases[] = {{"as text", "2"}, {"as other text", "two"}, {"missing", std::nullopt}};
    for (const auto& c : cases) {
        CSettings stored;
        stored.getFiltrationSettings()->mInFiltration.mBanners.mAllowedServerList = {"one.example", "two.example"};
        ASSERT_TRUE(stored.SetRegistry());
        platform::RegKey list = OpenSettingsKey("Filteration\\Incoming\\Banners\\AllowedServerList");
        if (c.count) {
            list.SetStringValue("Count", *c.count);
        } else {
            list.DeleteValue("Count");
        }
        CSettings read;
        ASSERT_TRUE(read.QueryRegistry());
        EXPECT_EQ(read.getFiltrationSettings()->mInFiltration.mBanners.mAllowedServerList,
                  (std::vector<std::string>{"one.example", "two.example"}))
            << c.how;
    }
}

}  // namespace
}  // namespace settingstest

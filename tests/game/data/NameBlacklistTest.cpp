// Names are checked against the device language's list, else the English one.
#include <gtest/gtest.h>

#include "DataTestSupport.h"

namespace {

// Writes small word lists into a scratch bundle, loads them into a store and asks it about names.
// SetUp must write the files before LoadLanguageBlacklists, and blocked() then switches the device
// language for each question without loading again.
class NameBlacklistTest : public testing::Test {
protected:
    void SetUp() override
    {
        bundle.write("Config/blacklist_ENG.csv", "word\nBad Word,anything\n,empty word\nOgre\n");
        bundle.write("Config/blacklist_DE.csv", "word\r\nSchurke\r\n");
        bundle.write("Config/blacklist_PL.csv", "word\n");
        store.LoadLanguageBlacklists();
    }
    // The name is taken by value because the check rewrites its argument. The lambda copies
    // language, since the store keeps the lambda after this call returns.
    bool blocked(int language, std::string name)
    {
        store.deviceLanguageSource = [language] { return language; };
        return store.IsNameBlacklisted(name);
    }

    datatest::ScratchBundle bundle;
    datatest::StoreScope scope;
    // Must stay below scope: members are initialised in the order they are declared.
    DefinitionsManager& store = scope.store();
};

TEST_F(NameBlacklistTest, ByDeviceLanguage)
{
    struct Case {
        int language;
        const char* name;
        bool blocked;
    };
    // Language 5 blocks Schurke but lets ogre through, so a language with its own words does not
    // add the English ones.
    const Case cases[] = {
        {0, "badword", true},      {0, "B A D W O R D", true}, {0, "BadWord", true},  {0, "my badword", false},
        {0, "   ", true},          {0, "", false},            {5, "Schurke", true}, {5, "ogre", false},
        {7, "ogre", true},         {1, "OGRE", true},         {12, "ogre", true},   {15, "ogre", true},
        {8, "ogre", true},         {16, "Schurke", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blocked(c.language, c.name), c.blocked) << c.language << " '" << c.name << "'";
}

TEST_F(NameBlacklistTest, TheNameIsNormalisedInPlace)
{
    store.deviceLanguageSource = [] { return 0; };
    std::string name = " Sir\tLancelot\n";
    EXPECT_FALSE(store.IsNameBlacklisted(name));
    EXPECT_EQ(name, "sirlancelot");
    std::string unicode = "Ärger";
    store.IsNameBlacklisted(unicode);
    EXPECT_EQ(unicode, "Ärger") << "only A to Z fold";
}

} // namespace

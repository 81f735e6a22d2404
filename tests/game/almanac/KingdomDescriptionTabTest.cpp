// The almanac's kingdom page: the badges collected, the statistics counted
// from the profile (and from a friend's record on a friend's page), the coat
// of arms with its paint button and its mark, and the page drawn.
#include "game/almanac/AlmanacFixture.h"

#include <algorithm>
#include <map>

#include <rapidjson/document.h>

#include "Almanac/AlmanacPopupData.h"
#include "Almanac/KingdomDescriptionTab.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Kingdom/CoatOfArms.h"
#include "Kingdom/CoatOfArmsPopup.h"
#include "Server/ServerUserKingdomData.h"
#include "Tutorial/FingerPointer.h"
#include "UI/KitText.h"
#include "game/support/InTheLongestLanguages.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/extensions/ScrollView.h"

namespace {

using almanactest::AlmanacFixture;

std::string statsText(int n)
{
    char key[24];
    std::snprintf(key, sizeof key, "stats_kingdom_%02d", n);
    return KitText(key);
}

// The piece after a count, in the form the language gives that count.
std::string statsTextAfter(int n, int count)
{
    char key[24];
    std::snprintf(key, sizeof key, "stats_kingdom_%02d", n);
    return KitTextForCount(key, count);
}

// "01 v1 02 v2 ... 07 v7 08", one blank between pieces.
std::string statsPrefix(const std::vector<int>& values)
{
    std::string text = statsText(1);
    for (size_t i = 0; i < values.size(); ++i)
        text += " " + std::to_string(values[i]) + " " + statsTextAfter(static_cast<int>(i) + 2, values[i]);
    return text;
}

class KingdomDescriptionTabTest : public AlmanacFixture {
protected:
    // A friend's book over the village. (The factory admits it only over
    // the friends' list, which is not in the game yet: the book is made as
    // the factory makes it and shown on the scene.)
    KingdomDescriptionTab* openFriendPage(const ServerUserKingdomData& record)
    {
        closeFriendPage();
        ServerUserKingdomData copy = record;
        AlmanacPopupData data(nullptr, &copy);
        _friendBook = Almanac::create(_villageScene, &data);
        if (!_friendBook)
            return nullptr;
        _friendBook->setPosition(kiln::Vec2(40, 40));
        _villageScene->addChild(_friendBook, 1000);
        advance(0.2);
        return dynamic_cast<KingdomDescriptionTab*>(_friendBook->GetRightTab());
    }

    void closeFriendPage()
    {
        if (_friendBook)
            _friendBook->removeFromParentAndCleanup(true);
        _friendBook = nullptr;
    }

    void TearDown() override
    {
        closeFriendPage();
        AlmanacFixture::TearDown();
    }

    Almanac* _friendBook = nullptr;

    static ServerUserKingdomData friendRecord()
    {
        ServerUserKingdomData record;
        record.Name = "Orla";
        record.IsMale = false;
        record.Level = 12;
        record.KingdomLevel = 2;
        record.KingdomName = "Greymoor";
        record.BuildingsCount = 31;
        record.VillagesCount = 4;
        record.WorkersCount = 9;
        record.GoldCount = 1200;
        record.RunesCount = 14;
        record.ResourcesCount = 77;
        record.ToolsCount = 5;
        record.CrestDescription = {"10,20,30", "crest_ram.png", "40,50,60"};
        return record;
    }
};

TEST_F(KingdomDescriptionTabTest, TheBadgesTabShowsTheCollectedBadgesAndFollowsACollectionAtOnce)
{
    ASSERT_NE(openVillage(), nullptr);
    AchievementManager* achievements = AchievementManager::getInstance();
    ASSERT_NE(achievements, nullptr);
    std::vector<AchievementDefinition*> badges = achievements->GetAllBadges();
    ASSERT_GE(badges.size(), 4u);
    for (AchievementDefinition* badge : badges)
        badge->RewardTaken = false;
    badges[0]->RewardTaken = badges[1]->RewardTaken = badges[2]->RewardTaken = true;
    KingdomDescriptionTab* page = openKingdomPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsFriendPage());
    EXPECT_EQ(page->getContentSize(), kiln::Size(328, 527));
    EXPECT_EQ(page->GetBadgeCountLabel()->getString(), "3");
    EXPECT_EQ(page->GetBadgeTotalLabel()->getString(), "/" + std::to_string(badges.size()));
    const float width = page->GetBadgeHeader()->getContentSize().width;

    // A badge reward collected while the page is open: counted at once.
    badges[3]->RewardTaken = true;
    dispatchEvent(new ORVEvent("badge", kORVEventBadgeRewardCollected, nullptr));
    EXPECT_EQ(page->GetBadgeCountLabel()->getString(), "4");
    EXPECT_EQ(page->GetBadgeHeader()->getContentSize().width, width) << "one digit for another";
    EXPECT_FLOAT_EQ(page->GetBadgeTotalLabel()->getPositionX(),
                    page->GetBadgeCountLabel()->getPositionX() + page->GetBadgeCountLabel()->getContentSize().width);
}

TEST_F(KingdomDescriptionTabTest, ThePlayersStatisticsAreCountedFromTheProfile)
{
    ASSERT_NE(openVillage(), nullptr);
    Profile* profile = Profile::getInstance();
    profile->ConstructionsInAllVillagesCount = 23;
    profile->ResourcesCountInCurrentVillage = 140;
    profile->KingdomName = "Ashford";
    profile->KingdomLevel = 2;
    // Puzzles 1 (a land piece) and a sea piece discovered, and an id the
    // tables do not know, which counts in neither line.
    profile->UnlockedPuzzles = {1, 2, 9999};
    const int land = profile->CountUnlockedPuzzlesOfKinds1To3();
    const int sea = profile->CountUnlockedPuzzlesOfKind4();
    EXPECT_EQ(land + sea, 2);
    KingdomDescriptionTab* page = openKingdomPage();
    ASSERT_NE(page, nullptr);
    const std::string expected =
        statsPrefix({23, profile->GetStartedVillagesCount(), profile->GetTotalWorkerCount(),
                     profile->GetCurrencyAmount(1), profile->GetCurrencyAmount(2), 140, profile->GetTotalToolCount()}) +
        " \n\n" + statsText(9) + " " + std::to_string(land) + " " + statsTextAfter(10, land) + " " +
        std::to_string(sea) + " " + statsTextAfter(11, sea);
    EXPECT_EQ(page->GetStatsLabel()->getString(), expected);
    EXPECT_EQ(page->GetKingdomNameLabel()->getString(), "Ashford");
    // The rank's line, on one line or two (beside the paint button).
    std::string title = page->GetKingdomTitleLabel()->getString();
    std::replace(title.begin(), title.end(), '\n', ' ');
    EXPECT_EQ(title, KitText("kingdom_is") + " " + KitText("kingdom_title_2"));
    // The gold shown is the balance with its pending change.
    profile->PendingGoldChange = -5;
    const int gold = profile->GetCurrencyAmount(1);
    page->RefreshStatistics();
    EXPECT_NE(page->GetStatsLabel()->getString().find(statsText(4) + " " + std::to_string(gold) + " "),
              std::string::npos);
    // The scroll view reaches from y 10 up to 10 below the title line, or to
    // below the paint button where that stands lower, and starts at the
    // text's top.
    kiln::extension::ScrollView* scroll = page->GetStatsScrollView();
    float v = page->GetKingdomTitleLabel()->getPositionY() -
              page->GetKingdomTitleLabel()->getContentSize().height / 2 - 10;
    ASSERT_NE(page->GetMenu(), nullptr);
    kiln::Node* paint = page->GetMenu()->getChildByTag(9033);
    ASSERT_NE(paint, nullptr);
    v = std::min(v, page->GetMenu()->getPositionY() + paint->getBoundingBox().getMinY() - 6);
    EXPECT_FLOAT_EQ(scroll->getPositionY() + scroll->getViewSize().height, v);
    EXPECT_FLOAT_EQ(scroll->getContentOffset().y,
                    scroll->getViewSize().height - page->GetStatsLabel()->getContentSize().height);
}

TEST_F(KingdomDescriptionTabTest, AFriendsPageShowsTheirRecordAndFallsBackWhereItIsShort)
{
    ASSERT_NE(openVillage(), nullptr);
    ServerUserKingdomData record = friendRecord();
    KingdomDescriptionTab* page = openFriendPage(record);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsFriendPage());
    EXPECT_EQ(page->getContentSize(), kiln::Size(328, 527));
    EXPECT_EQ(page->GetStatsLabel()->getString(), statsPrefix({31, 4, 9, 1200, 14, 77, 5}));
    EXPECT_EQ(page->GetKingdomNameLabel()->getString(), "Greymoor");
    EXPECT_EQ(page->GetOwnerLabel()->getString(), KitText("hq_of"));
    EXPECT_EQ(page->GetLevelLabel()->getString(), "12");
    EXPECT_EQ(page->GetCoatOfArms()->GetShownIconName(), "crest_ram.png");
    EXPECT_EQ(page->GetCoatOfArms()->GetLeftHalf()->getColor(), kiln::Color3B(10, 20, 30));
    EXPECT_EQ(page->GetMenu(), nullptr) << "no paint button on a friend's page";

    // Short crest description, unknown kingdom level, a three-digit level.
    record.CrestDescription = {"10,20,30"};
    record.KingdomLevel = 42;
    record.Level = 100;
    page = openFriendPage(record);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetCoatOfArms()->GetShownIconName(), CoatOfArms::kDefaultIconName);
    EXPECT_EQ(page->GetCoatOfArms()->GetLeftHalf()->getColor(), kiln::Color3B::WHITE);
    EXPECT_EQ(page->GetCoatOfArms()->GetLayers().size(), CoatOfArms::LayersOfKingdomLevel(42).size());
    // Level 100 takes the smaller font, 99 the larger.
    kiln::Label* hundred = page->GetLevelLabel();
    const float small = hundred->getSystemFontSize();
    record.Level = 99;
    page = openFriendPage(record);
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->GetLevelLabel()->getSystemFontSize(), small);
    // A long name is shrunk to the page.
    record.Name = std::string(60, 'W');
    page = openFriendPage(record);
    ASSERT_NE(page, nullptr);
    EXPECT_LE(page->GetNameHeader()->getContentSize().width, 308.5f);
}

// A friend's record as the server sends it may leave counts out (an older
// game's upload): a count it lacks never reads "-1".
TEST_F(KingdomDescriptionTabTest, AFriendsCountsTheServerLeavesOutNeverShowAsMinusOne)
{
    ASSERT_NE(openVillage(), nullptr);
    struct Case {
        const char* record;
        // What the statistics say of each count; none: nothing at all.
        std::vector<std::string> counts;
    };
    const Case cases[] = {
        {R"({"Name": "Orla", "BuildingsCount": 1, "VillagesCount": 2, "WorkersCount": 3, "GoldCount": 0,
             "RunesCount": 5, "ResourcesCount": 6, "ToolsCount": 7})",
         {"1", "2", "3", "0", "5", "6", "7"}},
        {R"({"Name": "Orla", "BuildingsCount": 12, "GoldCount": 300})", {"12", "?", "?", "300", "?", "?", "?"}},
        {R"({"Name": "Orla", "KingdomName": "Greymoor", "Level": 4})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        rapidjson::Document document;
        document.Parse(c.record);
        ASSERT_TRUE(document.IsObject());
        ServerUserKingdomData record = ServerUserKingdomData::fromJSON(document);
        KingdomDescriptionTab* page = openFriendPage(record);
        ASSERT_NE(page, nullptr);
        const std::string shown = page->GetStatsLabel()->getString();
        EXPECT_EQ(shown.find("-1"), std::string::npos) << shown;
        if (c.counts.empty()) {
            EXPECT_EQ(shown, "");
            continue;
        }
        std::string expected = statsText(1);
        for (size_t i = 0; i < c.counts.size(); ++i) {
            const int n = static_cast<int>(i) + 2;
            expected += " " + c.counts[i] + " " +
                        (c.counts[i] == "?" ? statsText(n) : statsTextAfter(n, std::stoi(c.counts[i])));
        }
        EXPECT_EQ(shown, expected);
    }
}

// The same words open the statistics of the player's kingdom and of a
// friend's: in no language do they call the friend's kingdom the reader's.
TEST_F(KingdomDescriptionTabTest, TheStatisticsNeverCallAFriendsKingdomTheReaders)
{
    ASSERT_NE(openVillage(), nullptr);
    // The words that make the kingdom the reader's, by language.
    const std::map<int, std::vector<std::string>> yours = {
        {kLanguageEnglish, {"Your", "your"}},
        {kLanguageGerman, {"Dein", "dein", "Ihr "}},
        {kLanguagePolish, {"Twoje", "twoje", "Twój"}},
        {kLanguageFrench, {"Ton ", "ton ", "Votre", "votre"}},
        {kLanguageChineseSimplified, {"你的", "您的"}},
        {kLanguageChineseTraditional, {"你的", "您的"}},
        {kLanguageRussian, {"вашем", "Вашем", "твоём", "Твоём"}},
        {kLanguageSpanish, {"Tu ", "tu ", "Su reino"}},
        {kLanguageItalian, {"tuo", "Tuo", "vostro"}},
    };
    ServerUserKingdomData record = friendRecord();
    gametest::inEveryOfferedLanguage([&](LocalisationManager* texts) {
        const auto words = yours.find(texts->GetCurrentLanguage());
        ASSERT_NE(words, yours.end()) << "a language offered with no words listed here";
        KingdomDescriptionTab* page = openFriendPage(record);
        ASSERT_NE(page, nullptr);
        const std::string shown = page->GetStatsLabel()->getString();
        ASSERT_FALSE(shown.empty());
        for (const std::string& word : words->second)
            EXPECT_EQ(shown.find(word), std::string::npos) << "\"" << word << "\" in \"" << shown << "\"";
    });
}

TEST_F(KingdomDescriptionTabTest, ATapOnTheCoatOpensThePopupAsThePaintButtonDoesAndTheMarkIsNeverDoubled)
{
    ASSERT_NE(openVillage(), nullptr);
    Profile* profile = Profile::getInstance();
    profile->NewlyUnlockedObjects[1] = {5};
    KingdomDescriptionTab* page = openKingdomPage();
    ASSERT_NE(page, nullptr);
    kiln::Node* paint = page->GetMenu()->getChildByTag(KingdomDescriptionTab::kPaintButtonTag);
    ASSERT_NE(paint, nullptr);
    auto marks = [paint] {
        int n = 0;
        for (kiln::Node* child : paint->getChildren())
            n += child->getTag() == KingdomDescriptionTab::kPaintMarkTag ? 1 : 0;
        return n;
    };
    EXPECT_EQ(marks(), 1);
    page->RefreshStatistics();
    page->RefreshStatistics();
    EXPECT_EQ(marks(), 1);
    profile->NewlyUnlockedObjects[1].clear();
    page->RefreshStatistics();
    EXPECT_EQ(marks(), 0);

    tap(worldCentre(page->GetCoatOfArms()));
    advance(1.0);
    ASSERT_NE(_villageScene->FindPopup(CoatOfArmsPopup::kPopupType), nullptr);
    _villageScene->ClosePopup(CoatOfArmsPopup::kPopupType);
    advance(1.0);

    // The tutorial's finger at the coat: one, faded in again after hiding.
    page->ShowTutorialFinger();
    FingerPointer* finger = page->GetTutorialFinger();
    ASSERT_NE(finger, nullptr);
    page->ShowTutorialFinger();
    page->HideTutorialFinger();
    page->ShowTutorialFinger();
    EXPECT_EQ(page->GetTutorialFinger(), finger);
    int fingers = 0;
    for (kiln::Node* child : page->getChildren())
        fingers += dynamic_cast<FingerPointer*>(child) ? 1 : 0;
    EXPECT_EQ(fingers, 1);
}

TEST_F(KingdomDescriptionTabTest, TheKingdomPageIsDrawn)
{
    ASSERT_NE(openVillage(), nullptr);
    Profile::getInstance()->KingdomLevel = 3;
    KingdomDescriptionTab* page = openKingdomPage();
    ASSERT_NE(page, nullptr);
    auto* book = dynamic_cast<Almanac*>(_villageScene->FindPopup(17));
    ASSERT_NE(book, nullptr);
    kiln::Image image;
    ASSERT_TRUE(screenshot("almanac_kingdom.png", image));
    // Text, coat and button on the page, not bare parchment.
    EXPECT_GT(coloursIn(image, worldBox(page)), 12u);
    // The coat's halves are tinted with the profile's colours: the shield's
    // middle is not the page's parchment.
    CoatOfArms* coat = page->GetCoatOfArms();
    const kiln::Vec2 shield = coat->convertToWorldSpace(kiln::Vec2(coat->getContentSize().width / 2 + 25,
                                                                   coat->getContentSize().height / 2 + 20));
    const kiln::Vec2 parchment = page->convertToWorldSpace(kiln::Vec2(20, 300));
    EXPECT_NE(pixelAt(image, shield), pixelAt(image, parchment));
    // The friend's page is drawn as well.
    ServerUserKingdomData record = friendRecord();
    KingdomDescriptionTab* friendPage = openFriendPage(record);
    ASSERT_NE(friendPage, nullptr);
    kiln::Image friendImage;
    ASSERT_TRUE(screenshot("almanac_friend_kingdom.png", friendImage));
    EXPECT_GT(coloursIn(friendImage, worldBox(friendPage)), 12u);
}

// Every rank the kingdom can reach, in every language the options offer:
// the page's texts stay on its paper and clear of the paint button (the
// rank's line runs under the button's column).
TEST_F(KingdomDescriptionTabTest, EveryRankStaysClearOfThePaintButtonInEveryLanguage)
{
    ASSERT_NE(openVillage(), nullptr);
    KingdomDescriptionTab* page = openKingdomPage();
    ASSERT_NE(page, nullptr);
    auto* book = dynamic_cast<Almanac*>(_villageScene->FindPopup(17));
    ASSERT_NE(book, nullptr);
    Profile* profile = Profile::getInstance();
    const auto& levels = DefinitionsManager::getInstance()->GetKingdomLevels();
    ASSERT_FALSE(levels.empty());
    gametest::inEveryOfferedLanguage([&](LocalisationManager*) {
        for (const auto& [level, definition] : levels) {
            SCOPED_TRACE(level);
            profile->KingdomLevel = level;
            page->RefreshStatistics();
            int read = 0;
            for (const std::string& fault : textsOffThePaper(page, book, &read))
                ADD_FAILURE() << fault;
            EXPECT_GE(read, 3);
        }
    });
}

} // namespace

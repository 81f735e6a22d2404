// A friend's achievements and badges, from the friends' kingdom records as
// the server sends them: ids this game does not know are left out, repeated
// ids shown once; a touched picture explains itself for 3 s. And every new
// page drawn, read back from the screen.
#include "game/almanac/AlmanacFixture.h"

#include "Almanac/AchievementDataSource.h"
#include "Almanac/AchievementDescriptionTab.h"
#include "Almanac/AchievementTableRow.h"
#include "Almanac/AchievementsTab.h"
#include "Almanac/AlmanacPopupData.h"
#include "Almanac/BadgesTab.h"
#include "Almanac/FriendAchievementsTab.h"
#include "Almanac/FriendBadgesTab.h"
#include "Almanac/MuseumTab.h"
#include "Challenges/AchievementManager.h"
#include "Data/AchievementDefinition.h"
#include "Village/EntityBubble.h"
#include "game/almanac/AlmanacFriends.h"
#include "game/support/InTheLongestLanguages.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

namespace {

using almanactest::AlmanacFixture;
using almanactest::friendFixture;

// Checks the pages of a friend's almanac against two fixture records, Orla and Bram. Each test
// starts with a village open, because every book is created for that scene. Tests that only read a
// page's data create the book and switch tabs without putting it on the screen. Tests that let
// time pass, measure world positions or read pixels go through openFriendsBook, which adds the
// book to the scene and runs it briefly, and remove it again with closeFriendsBook. Page pointers
// are fetched after SwitchToTab, since the left tab depends on the mode.
class FriendPagesTest : public AlmanacFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as openVillage builds on it. A fatal failure here makes
        // the test framework skip the test body, so the tests use _villageScene without checking
        // it.
        AlmanacFixture::SetUp();
        ASSERT_NE(openVillage(), nullptr);
    }

    // A friend's book opens over the leaderboard, which is not in the game
    // yet: the book is made as the popup factory makes it and laid on the
    // village screen where the player would see it.
    Almanac* openFriendsBook(ServerUserKingdomData& record)
    {
        // The popup data ends with this call while the record belongs to the caller, who must keep
        // it alive for as long as the book is in use.
        AlmanacPopupData data(nullptr, &record);
        Almanac* book = Almanac::create(_villageScene, &data);
        // Returned as null so that the caller's own ASSERT stops the test; a fatal assertion
        // cannot be used in a function that returns a value.
        if (!book)
            return nullptr;
        // Added with order 100 to lie above the village. The short advance afterwards lets the
        // opening run before a test touches or measures anything.
        _villageScene->addChild(book, 100);
        book->ShowPopup(0);
        advance(0.2);
        return book;
    }

    static void closeFriendsBook(Almanac* book)
    {
        // The book was added to the scene by hand, so it is taken off by hand as well, not closed
        // as a popup.
        book->removeFromParentAndCleanup(true);
    }

    static int categoryOf(int id)
    {
        // The definition is used without a null check, so the id must be a known one. The caller
        // passes only ids the page has kept, after the unknown 999 has been ruled out.
        return AchievementManager::getInstance()->GetAchievementDefinition(id)->category;
    }
};

TEST_F(FriendPagesTest, TheFriendFixturesOpenTheirBooksWithAndWithoutAMuseum)
{
    ServerUserKingdomData orla = friendFixture("Orla");
    ServerUserKingdomData bram = friendFixture("Bram");
    ASSERT_EQ(orla.Name, "Orla");
    ASSERT_EQ(bram.Name, "Bram");
    EXPECT_EQ(orla.CrestDescription.size(), 1u) << "a crest description shorter than the crest";
    // The records are passed by address, so the loop works on the two fixtures themselves. Only
    // Bram's list has mode 9, the museum.
    for (const auto& [record, modes] :
         {std::make_pair(&orla, std::vector<int>{6, 7, 8}), std::make_pair(&bram, std::vector<int>{6, 7, 8, 9})}) {
        AlmanacPopupData data(nullptr, record);
        Almanac* book = Almanac::create(_villageScene, &data);
        ASSERT_NE(book, nullptr) << record->Name;
        EXPECT_EQ(modesOf(book), modes) << record->Name;
        // SwitchToTab stands left of the ||, so it is called for mode 6 too, but its result counts
        // only for the other modes.
        for (int mode : modes)
            EXPECT_TRUE(book->SwitchToTab(static_cast<AlmanacMode>(mode)) || mode == 6) << record->Name << " " << mode;
    }
}

TEST_F(FriendPagesTest, AFriendsTrophiesAreKnownOnesOnceEachByCategoryFiveToARow)
{
    ServerUserKingdomData orla = friendFixture("Orla");
    AlmanacPopupData data(nullptr, &orla);
    Almanac* book = Almanac::create(_villageScene, &data);
    ASSERT_TRUE(book->SwitchToTab(kAlmanacModeFriendAchievements));
    auto* page = dynamic_cast<FriendAchievementsTab*>(book->GetLeftTab());
    ASSERT_NE(page, nullptr);
    // 1, 7, 8, 999, 7, 12, 13, 2, 3, 8: the unknown 999 and the repeats go.
    const std::vector<int>& ids = page->GetDataSource()->GetAchievementIds();
    ASSERT_EQ(ids.size(), 7u);
    // The set alone would hide repeats; together with the size of 7 it proves that each of these
    // ids is there exactly once.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), (std::set<int>{1, 2, 3, 7, 8, 12, 13}));
    // Only the order of categories is fixed: equal neighbours pass, so the order of trophies
    // within one category is left open.
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_LE(categoryOf(ids[i - 1]), categoryOf(ids[i])) << i;
    // Seven trophies at five to a row leave two for the row at index 1, so its slots 0 and 1 are
    // visible and slots 2 to 4 are hidden.
    auto* second = dynamic_cast<AchievementTableRow*>(page->GetTableView()->cellAtIndex(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::count_if(second->GetSlots().begin(), second->GetSlots().end(),
                            [](const kiln::Sprite* slot) { return slot->isVisible(); }),
              2);
    // A hidden slot still has a position. A touch there must give -1 and not an id left over from
    // a fuller row.
    EXPECT_EQ(second->GetAchievementIdAt(second->GetSlots()[4]->getPosition()), -1) << "a hidden slot";
}

TEST_F(FriendPagesTest, ATouchedTrophyOrBadgeExplainsItselfForThreeSeconds)
{
    ServerUserKingdomData orla = friendFixture("Orla");
    Almanac* book = openFriendsBook(orla);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(book->SwitchToTab(kAlmanacModeFriendAchievements));
    auto* trophies = dynamic_cast<FriendAchievementsTab*>(book->GetLeftTab());
    ASSERT_NE(trophies, nullptr);
    auto* row = dynamic_cast<AchievementTableRow*>(trophies->GetTableView()->cellAtIndex(0));
    ASSERT_NE(row, nullptr);
    trophies->tableCellTouched(trophies->GetTableView(), row, row->GetSlots()[0]->getPosition());
    EntityBubble* first = trophies->GetBubble();
    ASSERT_NE(first, nullptr);
    // No time passes between the two touches, so the first bubble's three seconds cannot have run
    // out: a different pointer means it was replaced. The old pointer is only compared, never
    // followed, as its bubble may be gone.
    trophies->tableCellTouched(trophies->GetTableView(), row, row->GetSlots()[1]->getPosition());
    EXPECT_NE(trophies->GetBubble(), nullptr);
    EXPECT_NE(trophies->GetBubble(), first) << "a second trophy replaces the bubble";
    // Three seconds of showing and a little over, counted from the second touch.
    advance(3.2);
    EXPECT_EQ(trophies->GetBubble(), nullptr);

    ASSERT_TRUE(book->SwitchToTab(kAlmanacModeFriendBadges));
    auto* badges = dynamic_cast<FriendBadgesTab*>(book->GetLeftTab());
    ASSERT_NE(badges, nullptr);
    // Needed before front() below, which has no meaning on an empty list.
    ASSERT_FALSE(badges->GetBadgeIcons()->getChildren().empty());
    kiln::Node* icon = badges->GetBadgeIcons()->getChildren().front();
    // No cell is passed, so the page has to find the badge from the position alone. The offset of
    // 2 shows that a touch need not hit the icon's exact position.
    badges->tableCellTouched(badges->GetTableView(), nullptr, icon->getPosition() + kiln::Vec2(2, 2));
    EXPECT_NE(badges->GetBubble(), nullptr);
    advance(3.2);
    EXPECT_EQ(badges->GetBubble(), nullptr);
    closeFriendsBook(book);
}

TEST_F(FriendPagesTest, AFriendsBadgesShowOneLinePerStartedGroupAndEveryEarnedTierOnce)
{
    ServerUserKingdomData orla = friendFixture("Orla");
    AlmanacPopupData data(nullptr, &orla);
    Almanac* book = Almanac::create(_villageScene, &data);
    ASSERT_TRUE(book->SwitchToTab(kAlmanacModeFriendBadges));
    auto* page = dynamic_cast<FriendBadgesTab*>(book->GetLeftTab());
    ASSERT_NE(page, nullptr);
    // Builder at 0, harvester at 60, merchant named twice (3 and 1), and an
    // unknown badge: three lines, by group.
    const auto& lines = page->GetLines();
    // The repeated merchant adds no line of its own and the unknown badge adds none, while the
    // builder's count of 0 still earns a line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].first->badgeGroup, 1);
    EXPECT_EQ(lines[0].second, 0);
    EXPECT_EQ(lines[1].second, 60);
    EXPECT_EQ(lines[2].first->badgeGroup, 3);
    EXPECT_EQ(lines[2].second, 3) << "the larger count of a group named twice";
    // Earned: harvester 10 and 50; merchant 1 and 3 (a count equal to a
    // target earns it); nothing for the builder at 0.
    std::vector<int> earned;
    for (const AchievementDefinition* tier : page->GetEarnedTiers())
        earned.push_back(tier->id);
    // Comparing vectors checks the order too: the harvester's tiers 9 and 10 come before the
    // merchant's 16 and 17, as their lines do.
    EXPECT_EQ(earned, (std::vector<int>{9, 10, 16, 17}));
    EXPECT_EQ(page->GetBadgeIcons()->getChildrenCount(), 4u);

    // Bram's eleven tiers take two lines of icons, nine and two.
    ServerUserKingdomData bram = friendFixture("Bram");
    AlmanacPopupData bramsData(nullptr, &bram);
    Almanac* bramsBook = Almanac::create(_villageScene, &bramsData);
    ASSERT_TRUE(bramsBook->SwitchToTab(kAlmanacModeFriendBadges));
    auto* brams = dynamic_cast<FriendBadgesTab*>(bramsBook->GetLeftTab());
    ASSERT_NE(brams, nullptr);
    ASSERT_EQ(brams->GetBadgeIcons()->getChildrenCount(), 11u) << "builder 2, harvester 3, merchant 6";
    const auto& icons = brams->GetBadgeIcons()->getChildren();
    // Nine icons fill the first line, so index 8 is level with index 0. Index 9 opens the second
    // line, lower down and back at x 0.
    EXPECT_FLOAT_EQ(icons[8]->getPositionY(), icons[0]->getPositionY());
    EXPECT_LT(icons[9]->getPositionY(), icons[8]->getPositionY());
    EXPECT_FLOAT_EQ(icons[9]->getPositionX(), 0);
}

// Each line of a friend's badges keeps its count on the page in every
// language the options offer: a description too long for the page is drawn
// smaller ("Put up buildings in your villages: 5" ran into the spine).
TEST_F(FriendPagesTest, AFriendsBadgeLinesKeepTheirCountsOnThePageInEveryLanguage)
{
    ServerUserKingdomData orla = friendFixture("Orla");
    gametest::inEveryOfferedLanguage([&](LocalisationManager*) {
        AlmanacPopupData data(nullptr, &orla);
        // A new book is made for each language, so its texts are laid out in the language then
        // current. A failed ASSERT in here leaves only this call of the lambda.
        Almanac* book = Almanac::create(_villageScene, &data);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(book->SwitchToTab(kAlmanacModeFriendBadges));
        auto* page = dynamic_cast<FriendBadgesTab*>(book->GetLeftTab());
        ASSERT_NE(page, nullptr);
        const float pageWidth = page->getContentSize().width - 35;
        size_t counts = 0;
        // A std::function rather than auto, because the lambda has to call itself to go down the
        // tree.
        std::function<void(kiln::Node*)> walk = [&](kiln::Node* node) {
            for (kiln::Node* child : node->getChildren()) {
                // Labels hanging directly on the page are not badge lines and are passed over,
                // though their children are still visited.
                if (auto* label = dynamic_cast<kiln::Label*>(child); label && label->getParent() != page) {
                    // The right edge is what lies beyond the anchor, after scaling. A label at x
                    // 100, 200 wide and drawn at 0.8 ends at 260 with anchor 0, at 180 with anchor
                    // 0.5 and at 100 with anchor 1.
                    const float right = label->getPositionX() + label->getContentSize().width * label->getScaleX() *
                                                                    (1 - label->getAnchorPoint().x);
                    EXPECT_LE(right, pageWidth + 0.5f) << "\"" << label->getString() << "\"";
                    // Keeps a text from passing the width check by being shrunk until it cannot be
                    // read.
                    EXPECT_GE(label->getScaleX(), 0.5f) << "\"" << label->getString() << "\" drawn too small";
                    ++counts;
                }
                walk(child);
            }
        };
        walk(page->GetContent());
        // Also proves that the walk found the labels; with none found, the checks inside it would
        // pass without testing anything.
        EXPECT_EQ(counts, 2 * page->GetLines().size()) << "a description and a count per line";
    });
}

// A friend's museum: each row holds the whole of its card, the chest's
// ornament on the card's top included, and the list's view shows the whole
// of each row it shows (the first row's chest was cut by the list's top).
TEST_F(FriendPagesTest, AFriendsMuseumRowsHoldTheirChestsWhole)
{
    ServerUserKingdomData bram = friendFixture("Bram");
    Almanac* book = openFriendsBook(bram);
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(book->SwitchToTab(kAlmanacModeFriendMuseum));
    advance(0.5);
    auto* museum = dynamic_cast<MuseumTab*>(book->GetLeftTab());
    ASSERT_NE(museum, nullptr);
    kiln::extension::TableView* table = museum->GetTableView();
    ASSERT_EQ(museum->numberOfCellsInTableView(table), 3) << "1, 3 twice; the unknown 77 left out";
    // The view, the rows and the pictures have different parents, so all are brought to world
    // coordinates before they are compared.
    const kiln::Vec2 viewLow = table->convertToWorldSpace(kiln::Vec2::ZERO);
    const kiln::Rect view(viewLow.x, viewLow.y, table->getViewSize().width, table->getViewSize().height);
    int ornaments = 0;
    for (ssize_t idx = 0; idx < 3; ++idx) {
        kiln::extension::TableViewCell* row = table->cellAtIndex(idx);
        ASSERT_NE(row, nullptr) << idx;
        // The height comes from the size the museum reports to the table, since that is the space
        // the list sets aside for the row.
        const kiln::Size rowSize = museum->tableCellSizeForIndex(table, idx);
        const kiln::Vec2 rowLow = row->convertToWorldSpace(kiln::Vec2::ZERO);
        const kiln::Rect rowBox(rowLow.x, rowLow.y, rowSize.width, rowSize.height);
        std::function<void(kiln::Node*)> walk = [&](kiln::Node* node) {
            for (kiln::Node* child : node->getChildren()) {
                // The ornament: the picture that holds the chest's picture.
                if (auto* sprite = dynamic_cast<kiln::Sprite*>(child); sprite && sprite->isVisible()) {
                    const kiln::Rect box = worldBox(sprite);
                    // Only direct children count, so a sprite is taken for the ornament when a
                    // picture sits immediately in it.
                    const bool holdsAPicture = std::any_of(sprite->getChildren().begin(), sprite->getChildren().end(),
                                                           [](kiln::Node* n) { return dynamic_cast<kiln::Sprite*>(n); });
                    if (holdsAPicture) {
                        ++ornaments;
                        EXPECT_LE(box.getMaxY(), rowBox.getMaxY() + 0.5f) << "the chest over row " << idx << "'s top";
                        EXPECT_GE(box.getMinY(), rowBox.getMinY() - 0.5f) << "the chest under row " << idx;
                        // A row partly scrolled out is rightly cut by the list, so the view is
                        // checked only for rows lying wholly inside it. With a view from 100 to
                        // 500, a row from 450 to 570 is skipped. The half point allows for
                        // rounding.
                        if (rowBox.getMaxY() <= view.getMaxY() + 0.5f && rowBox.getMinY() >= view.getMinY() - 0.5f) {
                            EXPECT_LE(box.getMaxY(), view.getMaxY() + 0.5f) << "row " << idx << "'s chest cut by the list";
                        }
                    }
                }
                walk(child);
            }
        };
        walk(row);
    }
    // One ornament for each of the three rows; this fails if the walk missed a chest and so never
    // measured it.
    EXPECT_EQ(ornaments, 3);
    closeFriendsBook(book);
}

TEST_F(FriendPagesTest, EachNewPageIsDrawn)
{
    unlockAllTabs();
    AchievementManager* achievements = AchievementManager::getInstance();
    achievements->GetAchievementDefinition(8)->Highscore = 200;
    // A crest reward ready to collect, for the description page.
    AchievementDefinition* scholar = achievements->GetAchievementDefinition(12);
    // The scores and the done flag are set by hand here, while the badge tiers below get a score
    // and work out their completion through UpdateCompletion. Both are done before the book opens,
    // so its pages are built from these values.
    scholar->Highscore = scholar->CurrentScore = scholar->target;
    scholar->IsDone = true;
    for (AchievementDefinition* tier : achievements->GetBadgeGroup(3)) {
        tier->Highscore = 4;
        tier->UpdateCompletion();
    }
    Profile::getInstance()->LastAlmanacTab = kAlmanacModeAchievements;
    Almanac* own = openFromBottomBar();
    ASSERT_NE(own, nullptr);
    for (AlmanacMode mode : {kAlmanacModeAchievements, kAlmanacModeBadges}) {
        own->SwitchToTab(mode);
        advance(0.5);
        kiln::Image image;
        ASSERT_TRUE(screenshot("almanac_" + std::to_string(mode) + ".png", image)) << mode;
        ASSERT_NE(own->GetLeftTab(), nullptr) << mode;
        // A page that failed to draw its contents would show only a few colours, so more than 8
        // inside the tab's box stands for a drawn page.
        EXPECT_GT(coloursIn(image, worldBox(own->GetLeftTab())), 8u) << mode;
    }
    own->SwitchToTab(kAlmanacModeAchievements);
    auto* list = dynamic_cast<AchievementsTab*>(own->GetLeftTab());
    ASSERT_NE(list, nullptr);
    // The trophy is looked up in the list fetched after the switch back to achievements. Selecting
    // it fills the right page, which is why the right tab is measured next.
    list->SelectAchievementNode(list->FindTrophy(scholar));
    advance(0.5);
    {
        kiln::Image image;
        ASSERT_TRUE(screenshot("almanac_3_selected.png", image));
        ASSERT_NE(own->GetRightTab(), nullptr);
        EXPECT_GT(coloursIn(image, worldBox(own->GetRightTab())), 8u);
    }
    // The player's own book is closed and given a second to go, so that it is not in the pictures
    // of the friend's book.
    own->Close();
    advance(1.0);

    ServerUserKingdomData orla = friendFixture("Orla");
    Almanac* book = openFriendsBook(orla);
    ASSERT_NE(book, nullptr);
    for (AlmanacMode mode : {kAlmanacModeFriendPuzzlepedia, kAlmanacModeFriendBadges, kAlmanacModeFriendAchievements,
                             kAlmanacModeFriendMuseum}) {
        // The mode's number names the picture, so each page gets a file of its own and none
        // overwrites those of the player's book.
        book->SwitchToTab(mode);
        advance(0.5);
        kiln::Image image;
        ASSERT_TRUE(screenshot("almanac_" + std::to_string(mode) + ".png", image)) << mode;
        ASSERT_NE(book->GetLeftTab(), nullptr) << mode;
        EXPECT_GT(coloursIn(image, worldBox(book->GetLeftTab())), 8u) << mode;
    }
    closeFriendsBook(book);
}

} // namespace

// The puzzlepedia: selecting a puzzle in the list fills the description
// page and clears its new badge; an undiscovered puzzle is bought at the
// price its discovery progress leaves; the research panel starts research
// with village resources and finishes it for runes.
#include "game/almanac/AlmanacFixture.h"

#include "Almanac/PuzzleDiscoveryPopup.h"
#include "Almanac/PuzzlepediaDescriptionTab.h"
#include "Almanac/PuzzlepediaTab.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "Data/VillageDefinition.h"
#include "UI/MWButton.h"
#include "UI/ORVToggle.h"
#include "kiln/2d/Menu.h"
#include "Localisation/LocalisationManager.h"

namespace {

using almanactest::AlmanacFixture;
using gametest::EventLog;

class PuzzlepediaTest : public AlmanacFixture {
protected:
    void SetUp() override
    {
        AlmanacFixture::SetUp();
        ASSERT_NE(openVillage(), nullptr);
        unlockAllTabs();
        Profile::getInstance()->LastAlmanacTab = kAlmanacModePuzzlepedia;
        // The village's farm is open (its board's pieces may be bought).
        _village->GetRules()->PuzzleAvailability[1] = true;
    }

    static PuzzleDefinition* puzzle(int id) { return DefinitionsManager::getInstance()->GetPuzzleDefinition(id); }

    Almanac* openPuzzlepedia()
    {
        Almanac* book = openFromBottomBar();
        if (!book)
            return nullptr;
        _list = dynamic_cast<PuzzlepediaTab*>(book->GetLeftTab());
        _description = dynamic_cast<PuzzlepediaDescriptionTab*>(book->GetRightTab());
        return _list && _description ? book : nullptr;
    }

    // The player touches a puzzle in the list, scrolled into view first.
    void touchPuzzle(int id)
    {
        kiln::Node* container = _list->FindPuzzleContainer(id);
        ASSERT_NE(container, nullptr) << id;
        _list->ScrollToPuzzleNode(container);
        advance(0.2);
        tap(worldCentre(_list->FindPuzzleContainer(id)));
        advance(0.2);
    }

    MWButton* firstButton() const
    {
        kiln::Menu* menu = _description->GetMenu();
        return menu && !menu->getChildren().empty() ? dynamic_cast<MWButton*>(menu->getChildren().front()) : nullptr;
    }

    PuzzlepediaTab* _list = nullptr;
    PuzzlepediaDescriptionTab* _description = nullptr;
};

TEST_F(PuzzlepediaTest, TheBookOpensOnTheFirstPuzzleAndATouchSelectsAnotherAndClearsItsBadge)
{
    Profile* profile = Profile::getInstance();
    profile->UnlockPuzzle(1, true);
    profile->UnlockPuzzle(4, true);
    profile->AddNewlyUnlockedObject(0, 4, true, -1);
    EventLog log({kORVEventPuzzlepediaSelect});
    ASSERT_NE(openPuzzlepedia(), nullptr);
    ASSERT_NE(_list->GetSelectedPuzzle(), nullptr);
    EXPECT_EQ(_list->GetSelectedPuzzle()->id, 1);
    EXPECT_EQ(_description->GetPuzzle(), puzzle(1));
    kiln::Node* barley = _list->FindPuzzleContainer(4);
    ASSERT_NE(barley, nullptr);
    EXPECT_NE(barley->getChildByTag(PuzzlepediaTab::kNewBadgeTag), nullptr);

    touchPuzzle(4);
    EXPECT_EQ(_list->GetSelectedPuzzle(), puzzle(4));
    EXPECT_EQ(_description->GetPuzzle(), puzzle(4));
    EXPECT_EQ(_list->FindPuzzleContainer(4)->getChildByTag(PuzzlepediaTab::kNewBadgeTag), nullptr);
    EXPECT_FALSE(profile->IsNewlyUnlockedObject(0, 4, -1));
    // Selecting another does not bring the badge back; the same one again selects nothing.
    const size_t selections = log.seen.size();
    touchPuzzle(4);
    EXPECT_EQ(log.seen.size(), selections);
    touchPuzzle(1);
    EXPECT_EQ(_list->FindPuzzleContainer(4)->getChildByTag(PuzzlepediaTab::kNewBadgeTag), nullptr);
}

TEST(PuzzlepediaPriceTest, DiscoveryProgressDiscountsTheUnlockButNeverBelowOne)
{
    struct Case {
        float price, ratio, expected;
    };
    for (const Case& c : {Case{25, 0, 25}, Case{25, 0.5f, 12.5f}, Case{25, 1, 1}, Case{1, 0.5f, 1}, Case{3, 0.9f, 1}})
        EXPECT_FLOAT_EQ(PuzzlepediaDescriptionTab::DiscountedPrice(c.price, c.ratio), c.expected)
            << c.price << " at " << c.ratio;
}

TEST_F(PuzzlepediaTest, HalfTheLongChainsHalveThePriceAndTheBuyPaysItOnceWithThePuzzle)
{
    Profile* profile = Profile::getInstance();
    // Spelt (9) comes from long chains of barley (4).
    profile->UnlockPuzzle(4, true);
    PuzzleDefinition* barley = puzzle(4);
    profile->AddLongChainCount(4, (barley->unlockTries + 1) / 2);
    const float ratio = std::min(1.0f, static_cast<float>(profile->GetLongChainCount(4)) / barley->unlockTries);
    const int expected = static_cast<int>(PuzzlepediaDescriptionTab::DiscountedPrice(25, ratio));
    ASSERT_NE(openPuzzlepedia(), nullptr);
    touchPuzzle(9);
    ASSERT_EQ(_description->GetPuzzle(), puzzle(9));
    EXPECT_EQ(_description->GetShownPrice(), expected);
    EXPECT_LT(expected, 25);
    profile->AddGold(expected - profile->GetCurrencyAmount(1), "test");
    MWButton* buy = firstButton();
    ASSERT_NE(buy, nullptr);
    tap(worldCentre(buy));
    EXPECT_EQ(profile->GetCurrencyAmount(1), 0);
    EXPECT_TRUE(profile->IsPuzzleUnlocked(9));
    advance(0.5);
    // A notice the buy brought (a challenge met) shows first; the reveal
    // waits for it.
    letNoticesPass();
    advance(0.5);
    auto* popup = dynamic_cast<PuzzleDiscoveryPopup*>(_villageScene->FindPopup(16));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetVariant(), 1);
    // Quit before the reveal: paid once, the puzzle kept.
    Profile* reread = reloadProfile();
    EXPECT_TRUE(reread->IsPuzzleUnlocked(9));
    EXPECT_EQ(reread->GetCurrencyAmount(1), 0);
}

TEST(PuzzleResearchPriceTest, TheSpeedUpCostsWhatIsLeftAndAtLeastOne)
{
    struct Case {
        int base, progress, requirement, expected;
    };
    for (const Case& c : {Case{100, 4, 10, 63}, Case{100, 0, 10, 100}, Case{100, 10, 10, 9}, Case{100, -1, 10, 109},
                          Case{10, 10, 10, 1}, Case{1, 0, 10, 1}, Case{0, 0, 10, 1}})
        EXPECT_EQ(PuzzlepediaDescriptionTab::ComputeSpeedUpPrice(c.base, c.progress, c.requirement), c.expected)
            << c.base << " " << c.progress << "/" << c.requirement;
}

TEST_F(PuzzlepediaTest, StartingResearchTakesTheResourcesSavesThemAndPostsInOrderWhenNothingElseIsAffordable)
{
    Profile* profile = Profile::getInstance();
    profile->UnlockPuzzle(9, true);
    profile->SetPuzzleResearchState(9, 0);
    const auto& [resource, amount] = *puzzle(9)->researchCosts.begin();
    profile->AddVisibleResource(resource);
    _village->SetResourceQuantity(resource, amount, false, false);
    ASSERT_NE(openPuzzlepedia(), nullptr);
    touchPuzzle(9);
    // A new player's first puzzle to research brings the puzzle lesson's
    // line, which takes every touch until it is tapped away.
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    MWButton* research = firstButton();
    ASSERT_NE(research, nullptr);
    EventLog log({kORVEventResearchStatusChanged, kORVEventRefreshPuzzlepedia, kORVEventAlmanacTabStateChanged,
                  kORVEventRefreshBottomMenuBar});
    // The bar's research notice was up for the research now affordable.
    profile->SetAlmanacTabFlag(kAlmanacModePuzzlepedia, 3, true, false);
    tap(worldCentre(research));
    EXPECT_EQ(profile->GetPuzzleResearchState(9), 1);
    EXPECT_EQ(_village->GetResourceQuantity(resource), 0);
    EXPECT_FALSE(profile->GetAlmanacTabFlag(kAlmanacModePuzzlepedia, 3)) << "nothing left to research: the notice goes";
    ASSERT_GE(log.seen.size(), 4u);
    // The research first; the three of a list with nothing left to research last, in order.
    const auto refresh = std::find(log.seen.begin(), log.seen.end(), kORVEventRefreshPuzzlepedia);
    ASSERT_LE(refresh + 3, log.seen.end());
    EXPECT_EQ(std::vector<int>(refresh, refresh + 3), (std::vector<int>{kORVEventRefreshPuzzlepedia,
                                                                        kORVEventAlmanacTabStateChanged,
                                                                        kORVEventRefreshBottomMenuBar}));
    EXPECT_EQ(std::count(log.seen.begin(), log.seen.end(), kORVEventRefreshPuzzlepedia), 1);
    EXPECT_EQ(log.seen.front(), kORVEventResearchStatusChanged);
    // The page shows the speed-up now; the village's resources were saved.
    EXPECT_NE(firstButton(), nullptr);
    Profile* reread = reloadProfile();
    EXPECT_EQ(reread->GetPuzzleResearchState(9), 1);
}

TEST_F(PuzzlepediaTest, ASpeedUpChargesTheRunesLeftAndFinishesTheResearch)
{
    Profile* profile = Profile::getInstance();
    profile->UnlockPuzzle(9, true);
    profile->SetPuzzleResearchState(9, 1);
    profile->SetPuzzleResearchProgress(9, 20);
    PuzzleDefinition* spelt = puzzle(9);
    const int price = PuzzlepediaDescriptionTab::ComputeSpeedUpPrice(spelt->extraValue, 20, spelt->GetResearchRequirement());
    profile->AddRunes(price - profile->GetCurrencyAmount(2), "test");
    ASSERT_NE(openPuzzlepedia(), nullptr);
    touchPuzzle(9);
    MWButton* speedUp = firstButton();
    ASSERT_NE(speedUp, nullptr);
    EventLog log({kORVEventResearchComplete});
    // Exactly the price again (a challenge's notice may have paid runes in
    // while the book opened).
    profile->AddRunes(price - profile->GetCurrencyAmount(2), "test");
    tap(worldCentre(speedUp));
    EXPECT_EQ(profile->GetPuzzleResearchState(9), 2);
    EXPECT_EQ(profile->GetCurrencyAmount(2), 0);
    EXPECT_EQ(log.count(kORVEventResearchComplete), 1);
}

// A piece in research may be made its group's active one: a tap on the
// box where it is drawn checks it, makes the piece the group's active one
// and tells the game (the puzzle lesson ends on that news), once; the box
// of the active piece takes no second tap.
TEST_F(PuzzlepediaTest, ATapOnTheActiveBoxOfAPieceInResearchMakesItTheGroupsActiveOne)
{
    Profile* profile = Profile::getInstance();
    profile->UnlockPuzzle(9, true);
    profile->SetPuzzleResearchState(9, 1);
    PuzzleGroup* group = DefinitionsManager::getInstance()->GetPuzzleGroup(puzzle(9)->groupId);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetActivePuzzle(), 9) << "the fixture starts with another piece active";
    ASSERT_NE(openPuzzlepedia(), nullptr);
    touchPuzzle(9);
    if (gametest::dialogLineWaiting())
        tapAwayDialogLines();
    advance(0.5);
    ORVToggle* box = _description->GetActiveToggle();
    ASSERT_NE(box, nullptr) << "a piece in research offers its active box";
    EXPECT_FALSE(box->IsChecked());
    EventLog log({kORVEventActivePuzzleChanged});
    tap(worldCentre(box));
    advance(0.2);
    EXPECT_EQ(group->GetActivePuzzle(), 9) << "the tap at the box's middle took";
    EXPECT_EQ(log.count(kORVEventActivePuzzleChanged), 1);
    ORVToggle* checked = _description->GetActiveToggle();
    ASSERT_NE(checked, nullptr);
    EXPECT_TRUE(checked->IsChecked());
    tap(worldCentre(checked));
    advance(0.2);
    EXPECT_EQ(log.count(kORVEventActivePuzzleChanged), 1) << "the active piece cannot be unchecked";
}

// The description page of a found piece keeps its texts on its paper in the
// languages its lines run longest in: nothing reaches over the book's spine
// (the dotted rule under the name began under the binding) or past the
// page's right edge (the experience line's "for each one collected" ran on
// past it, cut by the page).
TEST_F(PuzzlepediaTest, TheDescriptionsTextsKeepToThePageClearOfTheSpine)
{
    Profile::getInstance()->UnlockPuzzle(1, true);
    inTheLongestLanguages([&](LocalisationManager*) {
        Almanac* book = openPuzzlepedia();
        ASSERT_NE(book, nullptr);
        ASSERT_EQ(_description->GetPuzzle(), puzzle(1));
        ASSERT_NE(book->GetSpine(), nullptr);
        int read = 0;
        for (const std::string& fault : textsOffThePaper(_description, book, &read))
            ADD_FAILURE() << fault;
        EXPECT_GE(read, 3) << "the name, its rule and the lines";
        _villageScene->ClosePopup(17);
        advance(1.0);
    });
}

// The "Active" word over the active piece's box stands clear of the piece's
// picture in every language (the Russian "Активный", centred on the box,
// reached back over the picture).
TEST_F(PuzzlepediaTest, TheActiveWordKeepsClearOfThePiecesPicture)
{
    Profile::getInstance()->UnlockPuzzle(1, true);
    inTheLongestLanguages([&](LocalisationManager* texts) {
        Almanac* book = openPuzzlepedia();
        ASSERT_NE(book, nullptr);
        ASSERT_EQ(_description->GetPuzzle(), puzzle(1));
        ASSERT_NE(_description->GetActiveToggle(), nullptr) << "the found piece's page offers it as the active one";
        const std::string word = texts->GetText("puzzle_set");
        kiln::Label* set = nullptr;
        for (kiln::Node* child : _description->getChildren())
            if (auto* label = dynamic_cast<kiln::Label*>(child); label && label->getString() == word)
                set = label;
        ASSERT_NE(set, nullptr) << word;
        const kiln::Rect shown = worldBox(set), picture = worldBox(_description->GetPuzzleSprite());
        EXPECT_GE(shown.getMinX(), picture.getMaxX()) << "\"" << word << "\" over the piece's picture";
        EXPECT_LE(shown.getMaxX(), worldBox(_description).getMaxX()) << "\"" << word << "\" past the page";
        _villageScene->ClosePopup(17);
        advance(1.0);
    });
}

} // namespace

// What collected pieces give on a board: experience with its drop, gold and
// runes, the village's resources with their experience, nothing for kinds
// that give nothing or are not defined, no experience and no resources on a
// caravan; the village's prices recovering as a board starts; the bubble
// over a chain following the finger, and a special offer waiting meanwhile.
#include "BoardSceneFixture.h"

#include "Board/ExperienceDrop.h"
#include "BoardScene/BoardInventoryNode.h"
#include "BoardScene/NextCollectibleBubble.h"
#include "Data/PuzzleDefinition.h"
#include "Data/ResourceDefinition.h"
#include "Data/VillageDefinition.h"
#include "game/support/Analytics.h"

namespace boardscenetest {
namespace {

// Drives a live board scene, either by calling its collection handler directly or by touches, and
// compares the player's purse, the scene's experience and the village's stock before and after.
// Expected amounts are worked out from the loaded puzzle and resource definitions, not written as
// fixed numbers. Tests that need the village's own rules and stock enter through enterVillageFarm;
// the others pass rules of their own to the fixture's enter. The grid here is listed from the top
// row down, so the three clovers of its last string are cells (0,0) to (2,0).
const std::vector<std::string> kCloverRow = {
    "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 2 3 2",
};

class BoardSceneCollectionTest : public BoardSceneFixture {
protected:
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        gametest::openAnalytics();
    }

    // The first village's farm, the village being the player's current one
    // (whose rules let experience count), laid out when rows are given.
    BoardScene* enterVillageFarm(bool cloverRow = false)
    {
        _village = DefinitionsManager::getInstance()->GetVillageDefinition(1);
        if (!_village)
            return nullptr;
        _village->ActivateBoardPuzzles();
        // The village is made current before the scene is built, so the board already starts with
        // it.
        Profile::getInstance()->CurrentVillageDefinition = _village;
        if (!makeVillageScene(1, _village))
            return nullptr;
        // The village's own grid: haycocks and haystacks in a check with
        // three clovers along the bottom.
        if (cloverRow) {
            const Board* board = _scene->GetBoard();
            std::vector<std::string> rows;
            // Rows are pushed from the highest index down because layOut takes the top row first.
            // With six columns, row 0 becomes "1 1 1 2 3 2": clovers in columns 0 to 2, then 2
            // where row plus column is odd and 3 where it is even.
            for (int r = board->GetRowCount() - 1; r >= 0; --r) {
                std::string line;
                for (int c = 0; c < board->GetColumnCount(); ++c)
                    line += std::string(c ? " " : "") + (r == 0 && c < 3 ? "1" : (r + c) % 2 ? "2" : "3");
                rows.push_back(line);
            }
            EXPECT_TRUE(layOut(rows));
        }
        kiln::Director::getInstance()->runWithScene(_scene);
        advance(3.0);
        closeLessonPopup(_scene);
        return _scene;
    }

    // Counts direct children of the scene only; a drop added under another node would be missed.
    int dropsInScene() const
    {
        int drops = 0;
        for (kiln::Node* child : _scene->getChildren())
            if (dynamic_cast<ExperienceDrop*>(child))
                ++drops;
        return drops;
    }

    // Adds up the number after "Puzzles=" in every logged gain of one currency, so callers compare
    // totals taken before and after. The 8 is the length of that label, and stoi stops at the
    // first character that is no digit. A line without the label fails the test but is skipped,
    // since reading from npos would not work.
    int loggedCurrency(const std::string& currency) const
    {
        int total = 0;
        const std::string prefix = "Log Currency gained Currency type=" + currency + " ";
        for (const std::string& line : gametest::analyticsLines(prefix)) {
            const size_t at = line.find("Puzzles=");
            EXPECT_NE(at, std::string::npos) << line;
            if (at != std::string::npos)
                total += std::stoi(line.substr(at + 8));
        }
        return total;
    }

    // Null until enterVillageFarm has run, so a test that uses enter must not read it.
    VillageDefinition* _village = nullptr;
};

TEST_F(BoardSceneCollectionTest, EachKindGivesItsExperienceGoldAndRunes)
{
    BoardScene* scene = enterVillageFarm();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->GetRules()->GrantsExperience);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    Profile* profile = Profile::getInstance();
    struct Case {
        int puzzle;
        int count;
    };
    // Clover, the gold nugget, the rune shard, the puddle (gives nothing), a
    // kind nobody defined, and no pieces at all.
    for (const Case& c : {Case{1, 1}, Case{20, 1}, Case{21, 1}, Case{1, 3}, Case{6, 1}, Case{9999, 1}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "puzzle " << c.puzzle << " x" << c.count);
        const PuzzleDefinition* puzzle = definitions->GetPuzzleDefinition(c.puzzle);
        // All cases share one scene and one profile, so the starting amounts are read afresh for
        // each case.
        const int gold = profile->Gold, runes = profile->Runes, experience = scene->GetExperienceGained();
        const int drops = dropsInScene();
        const int goldLogged = loggedCurrency("Gold"), runesLogged = loggedCurrency("Runes");
        scene->OnPuzzleCollected(c.puzzle, c.count, kiln::Vec2(600, 300), 0.2f);
        // An undefined kind counts as no pieces, which also keeps the null definition from being
        // read. Three clovers expect three times one clover's experience; a count of 0 expects
        // nothing.
        const int n = puzzle ? c.count : 0;
        const int xp = puzzle ? puzzle->GetExperienceWithBonus() * n : 0;
        EXPECT_EQ(profile->Gold - gold, puzzle ? puzzle->coinValue * n : 0);
        EXPECT_EQ(profile->Runes - runes, puzzle ? puzzle->runeValue * n : 0);
        EXPECT_EQ(scene->GetExperienceGained() - experience, xp);
        // Three pieces still make a single drop. No frame runs between the two counts, so no
        // earlier drop can leave and upset the difference.
        EXPECT_EQ(dropsInScene() - drops, xp > 0 ? 1 : 0) << "one drop for the experience, where the piece was";
        EXPECT_EQ(loggedCurrency("Gold") - goldLogged, profile->Gold - gold);
        EXPECT_EQ(loggedCurrency("Runes") - runesLogged, profile->Runes - runes);
    }
}

TEST_F(BoardSceneCollectionTest, AChainPlayedByTouchPaysEachPieceOnce)
{
    BoardScene* scene = enterVillageFarm(true);
    ASSERT_NE(scene, nullptr);
    Profile* profile = Profile::getInstance();
    const PuzzleDefinition* clover = DefinitionsManager::getInstance()->GetPuzzleDefinition(1);
    ASSERT_NE(clover, nullptr);
    const int gold = profile->Gold;
    EventLog events({kORVEventGainedExperienceOnBoard});
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    ASSERT_EQ(scene->GetTimeFlowBar()->GetMovesUsed(), 1) << "the chain was taken";
    EXPECT_EQ(profile->Gold - gold, 3 * clover->coinValue);
    // A lower bound, because a resource completed by the chain would add experience of its own.
    EXPECT_GE(scene->GetExperienceGained(), 3 * clover->GetExperienceWithBonus());
    EXPECT_GE(events.count(kORVEventGainedExperienceOnBoard), 3);
}

TEST_F(BoardSceneCollectionTest, ACaravanGivesGoldButNeitherExperienceNorResources)
{
    VillageRules* rules = farmRules({5, 0, 0, 0});
    rules->BoardMode = 3;
    BoardScene* scene = enter(rules, 1, kCloverRow);
    ASSERT_NE(scene, nullptr);
    Profile* profile = Profile::getInstance();
    const int gold = profile->Gold;
    EventLog events({kORVEventResourceHarvested, 148});
    // Kind 4 does have a resource, as the next test requires, so the absent events come from the
    // caravan's rules and not from the piece.
    scene->OnPuzzleCollected(4, 9, kiln::Vec2(600, 300), 0.2f);
    EXPECT_EQ(profile->Gold - gold, 9 * DefinitionsManager::getInstance()->GetPuzzleDefinition(4)->coinValue);
    EXPECT_EQ(scene->GetExperienceGained(), 0);
    EXPECT_EQ(events.count(kORVEventResourceHarvested), 0);
    EXPECT_EQ(events.count(148), 0);
}

TEST_F(BoardSceneCollectionTest, OneCollectionCanMakeSeveralResourcesAndEachPaysItsExperience)
{
    BoardScene* scene = enterVillageFarm();
    ASSERT_NE(scene, nullptr);
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const PuzzleDefinition* barley = definitions->GetPuzzleDefinition(4);
    ASSERT_NE(barley, nullptr);
    ResourceDefinition* resource = definitions->GetResourceDefinition(barley->resourceId);
    ASSERT_NE(resource, nullptr);
    // The threshold and the double weight are read from the resource's source puzzle, which need
    // not be the piece collected.
    const PuzzleDefinition* source = definitions->GetPuzzleDefinition(resource->GetSourcePuzzleId());
    ASSERT_NE(source, nullptr);
    const int perResource = source->GetPiecesPerResource();
    const int weight = source->HasProperty(PuzzleDefinition::CountsTwiceForResource) ? 2 : 1;
    ASSERT_GT(perResource, 0);

    // One piece is left over from before, to show that old progress counts towards the new
    // resources.
    _village->collectibleQuantities[4] = 1;
    const int stock = _village->resourceQuantities[resource->GetId()];
    const int count = 2 * perResource + 1;
    // With 8 pieces per resource and weight 1, count is 17 and progress 18: two resources are made
    // and 2 pieces carry over. With weight 2, progress is 35: four are made and 3 carry over.
    const int progress = 1 + count * weight;
    const int made = progress / perResource;
    ASSERT_GE(made, 2) << "the case spans several thresholds";

    EventLog events({kORVEventResourceHarvested, 148});
    const int experience = scene->GetExperienceGained();
    scene->OnPuzzleCollected(4, count, kiln::Vec2(600, 300), 0.4f);
    EXPECT_EQ(_village->resourceQuantities[resource->GetId()], stock + made);
    EXPECT_EQ(_village->collectibleQuantities[4], progress % perResource);
    // Several resources made by one collection are still announced by one event.
    ASSERT_EQ(events.count(kORVEventResourceHarvested), 1);
    ASSERT_EQ(events.count(148), 1);
    // Pieces pay by their plain count; the double weight speeds up resources but not experience.
    EXPECT_EQ(scene->GetExperienceGained() - experience,
              count * barley->GetExperienceWithBonus() + made * resource->GetExperienceWithBonus());

    // The resource's experience drops under its slot a little later.
    const kiln::Vec2 slot = scene->GetInventory()->GetResourceSlotPosition(resource->GetId());
    // Counted after the collection, so the pieces' own drop is already included and only the
    // delayed one can add to it.
    const int drops = dropsInScene();
    advance(0.3);
    // A resource with no slot position or no experience has no drop to look for, so the check is
    // left out.
    if (slot != kiln::Vec2::ZERO && resource->GetExperienceWithBonus() > 0) {
        EXPECT_EQ(dropsInScene(), drops + 1);
        bool underSlot = false;
        for (kiln::Node* child : scene->getChildren())
            if (dynamic_cast<ExperienceDrop*>(child) && child->getPosition().distance(slot - kiln::Vec2(0, 50)) < 1)
                underSlot = true;
        EXPECT_TRUE(underSlot);
    }
}

TEST_F(BoardSceneCollectionTest, StartingABoardLetsTheVillagesPricesRecover)
{
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    VillageDefinition* village = definitions->GetVillageDefinition(1);
    ASSERT_NE(village, nullptr);
    // One resource the village holds, whose price fell; one it does not hold.
    ResourceDefinition* held = nullptr;
    ResourceDefinition* other = nullptr;
    // The first match becomes held and the second other, and the search stops once both are found.
    // A resource that never recovers would prove nothing, as its price would stay at 0 either way.
    for (int id = 1; id < 40 && (!held || !other); ++id)
        if (ResourceDefinition* resource = definitions->GetResourceDefinition(id);
            resource && resource->priceRecoveryPerMove > 0 && resource->maxMarketPrice > 1)
            (held ? other : held) = resource;
    ASSERT_NE(held, nullptr);
    ASSERT_NE(other, nullptr);
    // Stock left in the shared definition could include the other resource, whose price would then
    // recover too.
    village->resourceQuantities.clear();
    village->resourceQuantities[held->GetId()] = 5;
    held->marketPrice = 0;
    other->marketPrice = 0;
    ASSERT_NE(enterVillageFarm(), nullptr);
    // Starting from 0, the price rises by one step but not past its maximum: a step of 0.5 under a
    // maximum of 10 gives 0.5, a step of 12 gives 10.
    EXPECT_FLOAT_EQ(held->marketPrice,
                    std::min(held->priceRecoveryPerMove, static_cast<float>(held->maxMarketPrice)));
    EXPECT_EQ(other->marketPrice, 0.0f);
}

TEST_F(BoardSceneCollectionTest, TheBubbleOverAChainFollowsTheFinger)
{
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1, kCloverRow);
    ASSERT_NE(scene, nullptr);
    // A finger on the first clover, its chain's bubble shown over it.
    const kiln::Vec2 start = cellPoint(0, 0);
    touch(&kiln::GLViewProtocol::handleTouchesBegin, start);
    // The touch needs a frame before the chain holds its first piece.
    frame();
    ASSERT_EQ(scene->GetBoard()->GetChain().size(), 1u);
    scene->ShowNextCollectibleBubble(1, 2, start);
    NextCollectibleBubble* bubble = scene->GetNextCollectibleBubble();
    ASSERT_NE(bubble, nullptr);
    const float W = static_cast<float>(_windowWidth);
    const kiln::Size size = bubble->getContentSize();
    // Over the same piece, then off the board far to the left, where the
    // bubble stays on screen with its tail pointing at the finger.
    for (const kiln::Vec2& point : {start + kiln::Vec2(6, 4), start + kiln::Vec2(-5, -3), kiln::Vec2(5, 200)}) {
        touch(&kiln::GLViewProtocol::handleTouchesMove, point);
        frame();
        ASSERT_EQ(scene->GetNextCollectibleBubble(), bubble) << "the same bubble goes along";
        // The bubble's centre keeps half its width plus 1 from either edge. For a bubble 200 wide
        // in a window of 1024 it stays between 101 and 923, so the finger at 5 gives 101.
        const float x = std::clamp(point.x, size.width / 2 + 1, W - size.width / 2 - 1);
        EXPECT_NEAR(bubble->getPositionX(), x, 0.5) << point.x;
        // Height follows the finger without a limit: the bubble's lower edge stays
        // kNotificationOffset above it.
        EXPECT_NEAR(bubble->getPositionY(), point.y + BoardScene::kNotificationOffset + size.height / 2, 0.5);
    }
    // While the chain is drawn a special offer waits; other popups do not.
    EXPECT_FALSE(scene->CanShowPopup(38, nullptr));
    EXPECT_TRUE(scene->CanShowPopup(7, nullptr));
    touch(&kiln::GLViewProtocol::handleTouchesEnd, kiln::Vec2(5, 200));
    // The chain is given time to end after the finger lifts before the offer is asked for again.
    advance(1.0);
    EXPECT_TRUE(scene->CanShowPopup(38, nullptr)) << "the chain is over";
}

} // namespace
} // namespace boardscenetest

// The ship piece on its own: its layer and z-order bands, lighting up when it
// returns to normal, the actions held back while a chest popup is open, and
// the pictures of every ship level our content sails.
#include "SeaBoardFixture.h"

#include <cstdio>
#include <set>
#include <string>

#include "Data/CaravanDefinition.h"
#include "Data/DefinitionsManager.h"
#include "Data/RoyalQuestDefinition.h"
#include "Data/VillageDefinition.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

using boardtest::SeaBoardFixture;

// Every test begins with the ship at (0,0), swells along the rest of its row and shallows above.
// SetUp does not start the board, so a test that touches it must call start() first.
class ShipTest : public SeaBoardFixture {
protected:
    void SetUp() override
    {
        SeaBoardFixture::SetUp();
        _rules = makeSeaRules(seaKinds(), 8);
        ASSERT_NE(makeSea(_rules.get()), nullptr);
        ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                               "23 23 23 23 23 23", "23 23 23 23 23 23", "38 28 28 28 28 28"}));
    }
    std::unique_ptr<VillageRules> _rules;
};

// Dimming drops the ship to z-order 9, the number of its own layer kind, and returning to normal
// lifts it to 64.
TEST_F(ShipTest, TheShipDimsAndLightsUpInItsOwnLayer)
{
    Ship* s = ship();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsOrdinaryPiece());
    EXPECT_EQ(s->GetLayerKind(), 9);
    s->ChangeVisualState(Puzzle::Dimmed);
    EXPECT_EQ(s->getLocalZOrder(), 9);
    EXPECT_EQ(s->GetVisualState(), Puzzle::Dimmed);
    s->ChangeVisualState(Puzzle::Normal);
    EXPECT_EQ(s->getLocalZOrder(), 64);
    // At 64 the ship is in neither of its bands; at 58 and 3 it is.
    struct {
        // The pairs 61 and 62, and 6 and 7, mark the top edge of each band: the lower number is
        // still inside, the next one is out.
        int z;
        bool upper, lower;
    } bands[] = {{64, false, false}, {61, true, false}, {62, false, false}, {58, true, false},
                 {6, false, true},   {7, false, false}, {0, false, true}};
    for (const auto& b : bands) {
        SCOPED_TRACE(b.z);
        // Set directly, without a change of visual state, so that the band checks are tried on the
        // number alone.
        s->setLocalZOrder(b.z);
        EXPECT_EQ(s->IsZOrderInUpperBand(), b.upper);
        EXPECT_EQ(s->IsZOrderInLowerBand(), b.lower);
    }
}

TEST_F(ShipTest, HeldBackActionsRunOnceAndAnEmptyListStartsNothing)
{
    Ship* s = ship();
    ASSERT_NE(s, nullptr);
    // Clears whatever the ship was already running, so the count of 0 below speaks only for the
    // empty list.
    s->stopAllActions();
    s->RunPendingActions();
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);
    int calls = 0;
    // The callback writes to a local by reference, so it has to run before the test returns. Its
    // delay of 0.1 fits well within each advance of 0.5.
    s->SetPendingActions({kiln::DelayTime::create(0.1f), kiln::CallFunc::create([&calls] { ++calls; })});
    advance(0.5);
    EXPECT_EQ(calls, 0) << "held back until asked";
    s->RunPendingActions();
    // The list is emptied as the actions start, not when they finish, which is why a later call
    // cannot run them again.
    EXPECT_TRUE(s->GetPendingActions().empty());
    advance(0.5);
    EXPECT_EQ(calls, 1);
    s->RunPendingActions();
    advance(0.5);
    EXPECT_EQ(calls, 1);
}

// The swell at (1,0) would be an ordinary first step for a free ship, so an empty chain here is
// the work of the lock.
TEST_F(ShipTest, ALockedShipNeitherStartsAChainNorLightsUp)
{
    start();
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    sea()->SetShipLocked(true);
    // The lock dims the ship at once, before any touch.
    EXPECT_EQ(ship()->GetVisualState(), Puzzle::Dimmed);
    down(0, 0);
    moveTo(1, 0);
    EXPECT_TRUE(_board->GetChain().empty());
    up(1, 0);
    advance(1.0);
    EXPECT_EQ(ship()->GetColumn(), 0);
}

TEST_F(ShipTest, AVoyageTurnsTheShipToEachHeadingPictureAndTheSnapshotKeepsItsLast)
{
    start();
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    // Also returns false when the image is no sprite or the frame is not loaded, so a missing
    // picture fails the check.
    auto shows = [&](const char* name) {
        auto* image = dynamic_cast<kiln::Sprite*>(ship()->GetImage());
        kiln::SpriteFrame* frame = frames->getSpriteFrameByName(name);
        return image && frame && image->isFrameDisplayed(frame);
    };
    EXPECT_TRUE(shows("sea_puzzle_ship_01.png")) << "the ship level's own picture at first";
    // Pictures 01 to 07 are the headings 1 to 7, picture 08 heading 0.
    struct {
        const char* what;
        std::vector<std::pair<int, int>> voyage;
        int heading;
        const char* picture;
    } voyages[] = {
        {"to the right", {{0, 0}, {1, 0}, {2, 0}}, 3, "sea_puzzle_ship_01_03.png"},
        {"up and to the left", {{2, 0}, {1, 1}, {0, 2}}, 0, "sea_puzzle_ship_01_08.png"},
        {"straight down", {{0, 2}, {0, 1}, {0, 0}}, 5, "sea_puzzle_ship_01_05.png"},
    };
    for (const auto& v : voyages) {
        SCOPED_TRACE(v.what);
        // Stops here if the ship is elsewhere, because a drag from the wrong cell would test
        // nothing.
        ASSERT_EQ(_board->GetPuzzle(v.voyage.front().first, v.voyage.front().second), ship());
        drag(v.voyage);
        advance(3.0);
        ASSERT_EQ(_board->GetPuzzle(v.voyage.back().first, v.voyage.back().second), ship()) << "sailed";
        EXPECT_EQ(ship()->GetDirection(), v.heading);
        EXPECT_TRUE(shows(v.picture)) << v.picture;
        // The heading is read from the snapshot too, since the picture alone would not show that
        // it was stored.
        EXPECT_EQ(_board->GetCurrentSnapshot()->Ship.direction, v.heading) << "saved with the move";
    }
}

// The ship levels our content sails: every sea's rules (villages, caravans,
// royal quests) and every action 49 (set the ship level) a village or a
// discovery runs.
class ShipLevelTest : public SeaBoardFixture {
protected:
    // Gathers picture names from the loaded definitions. A set is used because many entries share
    // a level, and each name then needs checking only once.
    static std::set<std::string> contentShipImages()
    {
        std::set<std::string> images;
        DefinitionsManager* store = DefinitionsManager::getInstance();
        auto addRules = [&](const VillageRules* rules) {
            // Rules may be absent, and rules without a sea have no ship, so both are skipped.
            if (rules && rules->Sea)
                images.insert(rules->Sea->ShipImageName);
        };
        auto addActions = [&](const std::vector<ActionData>& actions) {
            for (const ActionData& action : actions)
                if (action.mAction == 49) {
                    // A scratch settings object turns the action's level into a picture name
                    // through SetShipLevel itself, so the naming rule is not repeated in the test.
                    SeaBoardSettings settings(1, 0, 0, 0, -1, -1, 1);
                    settings.SetShipLevel(static_cast<int>(action.mParam1));
                    images.insert(settings.ShipImageName);
                }
        };
        for (const auto& [id, village] : store->GetVillages()) {
            addRules(village->GetRules());
            addActions(village->startActions);
            addActions(village->secondActions);
        }
        for (const auto& [id, caravan] : store->GetCaravans())
            addRules(caravan->Rules.get());
        for (const auto& [id, quest] : store->GetRoyalQuests())
            addRules(quest->rules.get());
        // Discoveries are the puzzles' unlock actions. Entries here can be null, hence the check.
        for (const auto& [id, puzzle] : store->GetPuzzles())
            if (puzzle)
                addActions(puzzle->unlockActions);
        return images;
    }
    std::unique_ptr<VillageRules> _rules;
};

TEST_F(ShipLevelTest, EveryShipLevelOfTheContentHasItsPictureAndItsEightHeadings)
{
    _rules = makeSeaRules(seaKinds(), 8);
    ASSERT_NE(makeSea(_rules.get()), nullptr); // loads the board's sheet
    const std::set<std::string> images = contentShipImages();
    // These known names also guard the loop below, which would pass without checking anything if
    // the set were empty.
    EXPECT_TRUE(images.count("sea_puzzle_ship_01")) << "every village's sea starts at the first level";
    EXPECT_TRUE(images.count("sea_puzzle_ship_11") && images.count("sea_puzzle_ship_12"))
        << "the sea quest and the sea caravan sail ships of levels 11 and 12";
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    for (const std::string& image : images) {
        SCOPED_TRACE(image);
        EXPECT_NE(frames->getSpriteFrameByName(image + ".png"), nullptr);
        for (int picture = 1; picture <= 8; ++picture) {
            char name[64];
            // The number is padded to two digits, so level picture sea_puzzle_ship_01 with heading
            // picture 3 gives sea_puzzle_ship_01_03.png.
            std::snprintf(name, sizeof(name), "%s_%02d.png", image.c_str(), picture);
            EXPECT_NE(frames->getSpriteFrameByName(name), nullptr) << name;
        }
    }
}

TEST_F(ShipLevelTest, AShipAboveTheFirstLevelsSailsWithItsOwnHeadingPictures)
{
    _rules = makeSeaRules(seaKinds(), 8);
    // The level is set before the sea is made, so the new ship already shows the level 12 picture
    // before its first voyage.
    _sea->SetShipLevel(12);
    ASSERT_NE(makeSea(_rules.get()), nullptr);
    ASSERT_TRUE(layOutSea({"23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23", "23 23 23 23 23 23",
                           "23 23 23 23 23 23", "38 28 28 28 28 28"}));
    start();
    ASSERT_EQ(_board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    auto shows = [&](const char* name) {
        auto* image = dynamic_cast<kiln::Sprite*>(ship()->GetImage());
        kiln::SpriteFrame* frame = frames->getSpriteFrameByName(name);
        return image && frame && image->isFrameDisplayed(frame);
    };
    EXPECT_TRUE(shows("sea_puzzle_ship_12.png"));
    drag({{0, 0}, {1, 0}, {2, 0}});
    advance(3.0);
    ASSERT_EQ(_board->GetPuzzle(2, 0), ship()) << "sailed";
    // Sailing right is heading 3, so the suffix is the same as for a first level ship and only the
    // level part of the name differs.
    EXPECT_TRUE(shows("sea_puzzle_ship_12_03.png")) << "heading right";
}

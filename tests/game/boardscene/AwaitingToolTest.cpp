// The tools that wait for the player's pick (switch two pieces, the 3x3
// block, the triangle, a whole group), worked with touches: bought and used
// from the inventory, put back, used again with taps on the board; each is
// spent once, gives its experience and sound, and the board saves again
// afterwards, so a quit resumes it as it was; and the lantern, which waits
// for no pick, kept when it finds no room.
//
// Not a road: the board is laid out cell by cell, its rules and tools set
// by the fixture, and the purse that buys each tool is filled by hand (a
// thousand coins before each, so that every price is checked from the same
// sum); no player's farm deals these cells or holds all four tools at once.
// The player's own road to a waiting tool, the pitchfork bought with the
// gold the farm paid and used on two pieces, is PitchforkRoadTest.
#include "BoardScene/BoardInventoryNode.h"
#include "Board/ExperienceDrop.h"
#include "Data/EntityDefinition.h"
#include "Notifications/ToolNotification.h"
#include "UI/ORVParticle.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "game/support/Analytics.h"
#include "BoardSceneFixture.h"
#include "Village/VillageInventoryInfoNode.h"
#include "game/support/TutorialState.h"
#include "game/uikit/RecordingAudio.h"

namespace boardscenetest {
namespace {

struct AwaitingTool {
    int id;
    // Preferred targets, tapped when offered; else the first offered piece.
    std::vector<std::pair<int, int>> targets;
};

// The experience the board gives, in order, with the tool uses between.
class ExperienceLog : public ORVEventListener {
public:
    ExperienceLog() { StartListening(); }
    ~ExperienceLog() override { removeEventListenerFromAllTypes(this); }
    bool HandleEvent(const ORVEvent* event) override
    {
        if (event->GetType() == kORVEventToolUsed)
            amounts.push_back(-1);
        else if (auto* data = event->GetDataAs<ActionIntIntData>())
            amounts.push_back(data->mFirst);
        return false;
    }
    void RegisterEventTypes() override
    {
        addEventListener(this, kORVEventGainedExperienceOnBoard);
        addEventListener(this, kORVEventToolUsed);
    }
    // The experience given just before the tool was reported used.
    int beforeToolUse() const
    {
        const auto used = std::find(amounts.begin(), amounts.end(), -1);
        return used == amounts.begin() || used == amounts.end() ? 0 : *(used - 1);
    }
    std::vector<int> amounts;
};

class AwaitingToolTest : public BoardSceneFixture {
protected:
    static constexpr int kSwitch = 1042;
    static constexpr int kRake = 1043;
    static constexpr int kSickle = 1044;
    static constexpr int kBasket = 1045;

    BoardScene* farmWithAwaitingTools()
    {
        VillageRules* rules = farmRules({30, 0, 0, 0});
        rules->ToolsIgnoreLimits = true;
        rules->GrantsExperience = true;
        for (int id : {kSwitch, kRake, kSickle, kBasket})
            Profile::getInstance()->UnlockTool(id);
        // The tools' sheet, which the game has loaded before any board opens.
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/tools.plist");
        return enter(rules, 1, {
            "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 5 5 2 1",
        });
    }

    int indexOf(int toolId) const
    {
        const std::vector<EntityDefinition*>& tools = _scene->GetInventory()->GetTools();
        for (size_t i = 0; i < tools.size(); ++i)
            if (tools[i]->id == toolId)
                return static_cast<int>(i);
        return -1;
    }

    kiln::Vec2 toolCell(int toolId)
    {
        frame();
        return _scene->GetInventory()->GetToolCellCentre(indexOf(toolId));
    }

    // Where the tool's notification stands when it shows: against the
    // screen's right edge, at its own height.
    kiln::Vec2 notificationPlace() const
    {
        ToolNotification* notification = _scene->GetToolNotification();
        if (!notification || !notification->getParent())
            return kiln::Vec2::ZERO;
        const float width = notification->getContentSize().width * notification->getScaleX();
        const kiln::Vec2 at = notification->getParent()->convertToWorldSpace(notification->getPosition());
        return kiln::Vec2(kiln::Director::getInstance()->getWinSize().width - width / 2, at.y);
    }

    // Whether the tool's notification stands at its place on screen.
    bool notificationShown() const
    {
        ToolNotification* notification = _scene->GetToolNotification();
        if (!notification || !notification->getParent())
            return false;
        const kiln::Vec2 at = notification->getParent()->convertToWorldSpace(notification->getPosition());
        return at.distance(notificationPlace()) < 1.0f;
    }

    // The texts of the experience drops rising at a point of the screen.
    std::vector<std::string> dropsAt(kiln::Vec2 place) const
    {
        std::vector<std::string> texts;
        for (kiln::Node* child : _scene->getChildren())
            if (auto* drop = dynamic_cast<ExperienceDrop*>(child);
                drop && _scene->convertToWorldSpace(drop->getPosition()).distance(place) < 2.0f)
                for (kiln::Node* part : drop->GetContent()->getChildren())
                    if (auto* label = dynamic_cast<kiln::Label*>(part))
                        texts.push_back(label->getString());
        return texts;
    }

    // A piece the tool offers now: the preferred cell when it is offered.
    std::pair<int, int> offered(std::pair<int, int> preferred) const
    {
        Board* board = _scene->GetBoard();
        auto isOffered = [board](int c, int r) {
            Puzzle* piece = board->GetPuzzle(c, r);
            return piece && piece->GetVisualState() == Puzzle::ToolTarget;
        };
        if (isOffered(preferred.first, preferred.second))
            return preferred;
        for (int c = 0; c < board->GetColumnCount(); ++c)
            for (int r = 0; r < board->GetRowCount(); ++r)
                if (isOffered(c, r))
                    return {c, r};
        return {-1, -1};
    }
};

TEST_F(AwaitingToolTest, EachIsBoughtPutBackUsedOnTheBoardSpentOnceAndTheBoardSavesAgain)
{
    gametest::openAnalytics();
    uikittest::ScopedRecordingAudio audio({4, 138, 145});
    BoardScene* scene = farmWithAwaitingTools();
    ASSERT_NE(scene, nullptr);
    // The board's first-visit dialog lines are tapped away as the player does.
    gametest::dismissNotices([this](double seconds) { advance(seconds); });
    Board* board = scene->GetBoard();
    Profile* profile = Profile::getInstance();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);

    const std::vector<AwaitingTool> tools = {
        {kSwitch, {{0, 5}, {1, 5}}},
        {kRake, {{0, 0}}},
        {kSickle, {{0, 3}, {1, 3}, {2, 3}}},
        {kBasket, {{3, 4}}},
    };
    for (const AwaitingTool& use : tools) {
        SCOPED_TRACE(use.id);
        EntityDefinition* tool = DefinitionsManager::getInstance()->GetEntityDefinition(use.id);
        ASSERT_NE(tool, nullptr) << "the content has the tool";
        ASSERT_TRUE(scene->CanUseTool(tool, true));
        const kiln::Vec2 cell = toolCell(use.id);
        ASSERT_NE(cell, kiln::Vec2::ZERO) << "the tool shows in the inventory";
        profile->SetGold(1000);
        ASSERT_EQ(profile->GetToolCount(use.id), 0);
        EventLog events({kORVEventToolUsed, kORVEventToolBoughtGold, kORVEventPuzzlesCollected});

        // Bought and taken up: the board waits for the pick and keeps no
        // snapshot of a half-used tool.
        tap(cell);
        advance(0.3);
        ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL);
        EXPECT_EQ(events.count(kORVEventToolBoughtGold), 1);
        const int price = static_cast<int>(std::ceil(tool->GetPrice() * BoardScene::ToolPriceFactor()));
        EXPECT_EQ(profile->Gold, 1000 - price);
        EXPECT_EQ(profile->GetToolCount(use.id), 1);
        EXPECT_TRUE(board->IsSavingSuppressed());
        const kiln::Vec2 notification = notificationPlace();
        ASSERT_NE(notification, kiln::Vec2::ZERO) << "the board scene has its tool notification";

        // Put back with a second touch: nothing spent, every piece lit again,
        // and the board saves again.
        tap(toolCell(use.id));
        advance(0.3);
        EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
        EXPECT_FALSE(board->IsSavingSuppressed());
        EXPECT_EQ(scene->GetToolInUse(), nullptr);
        EXPECT_EQ(profile->GetToolCount(use.id), 1);
        EXPECT_EQ(events.count(kORVEventToolUsed), 0);
        EXPECT_EQ(offered({0, 0}).first, -1) << "no piece is left offered";

        // Taken up again (owned now: no second purchase) and used on the board.
        tap(toolCell(use.id));
        advance(0.3);
        ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL);
        EXPECT_EQ(profile->Gold, 1000 - price);
        ExperienceLog experience;
        const int sounds = audio.count(tool->GetSoundId());
        const int saves = board->GetSaveCount();
        EXPECT_FALSE(notificationShown()) << "no notification while the player picks";
        for (size_t picked = 0; picked < use.targets.size(); ++picked) {
            const auto [c, r] = offered(use.targets[picked]);
            ASSERT_GE(c, 0) << "the tool offers a piece";
            tap(cellPoint(c, r));
            frame();
            if (picked + 1 == use.targets.size())
                break;
            // A pick that waits for the next one is marked with the tool's
            // own picture.
            const auto& markers = board->GetMarkerLayer()->getChildren();
            ASSERT_EQ(markers.size(), picked + 1);
            auto* marker = dynamic_cast<kiln::Sprite*>(markers.back());
            ASSERT_NE(marker, nullptr);
            kiln::SpriteFrame* picture = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(tool->graphicsName + ".png");
            ASSERT_NE(picture, nullptr) << "the tools' sheet has " << tool->graphicsName;
            EXPECT_EQ(marker->getTexture(), picture->getTexture());
            EXPECT_TRUE(marker->getTextureRect().equals(picture->getRect()));
        }
        advance(0.6);
        // Picked: the tool shows beside the board as it acts.
        EXPECT_TRUE(notificationShown()) << "the tool's notification shows once its target is picked";
        EXPECT_EQ(events.count(kORVEventToolUsed), 1);
        EXPECT_EQ(profile->GetToolCount(use.id), 0) << "spent once";
        if (VillageInventoryInfoNode* info = scene->GetInventory()->GetInfoPanel()) {
            EXPECT_FALSE(info->GetShownView() == VillageInventoryInfoNode::View::Description && info->GetShownTool() == tool)
                << "the spent tool's text has left the panel";
        }
        EXPECT_EQ(scene->GetToolInUse(), nullptr);
        ASSERT_GT(tool->GetExperienceWithBonus(), 0);
        EXPECT_EQ(experience.beforeToolUse(), tool->GetExperienceWithBonus());
        // The experience rises from the tool's notification, once.
        EXPECT_EQ(dropsAt(notification), std::vector<std::string>{"+" + std::to_string(tool->GetExperienceWithBonus())});
        EXPECT_EQ(audio.count(tool->GetSoundId()), sounds + 1);
        EXPECT_FALSE(board->IsSavingSuppressed());
        advance(3.0);
        ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
        EXPECT_FALSE(notificationShown()) << "the notification slides away after the tool use";
        EXPECT_GT(board->GetSaveCount(), saves) << "the board saved after the tool";
        // Each time the tool is taken up counts, the first as bought.
        const std::vector<std::string> logged = gametest::analyticsLines("Log Tool used Tool name=" + tool->nameKey);
        ASSERT_EQ(logged.size(), 2u);
        EXPECT_NE(logged[0].find("Bought=1;"), std::string::npos) << logged[0];
        EXPECT_NE(logged[1].find("Bought=0;"), std::string::npos) << logged[1];
    }

    // Quit and come back: the board is as the last tool left it.
    const std::vector<int> pieces = board->GetPuzzleIds();
    kiln::Director::getInstance()->replaceScene(kiln::Scene::create());
    advance(0.5);
    restartStore();
    GameRandom::Seed(77);
    BoardScene* again = enter(_rules.get(), 1);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsResumed());
    EXPECT_EQ(again->GetBoard()->GetPuzzleIds(), pieces);
}

TEST_F(AwaitingToolTest, AFreeToolsSparksRiseWhereThePlayerPickedItsTarget)
{
    BoardScene* scene = farmWithAwaitingTools();
    ASSERT_NE(scene, nullptr);
    gametest::dismissNotices([this](double seconds) { advance(seconds); });
    Board* board = scene->GetBoard();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    // A tool given for nothing (a unique one) that picks a 3x3 block as the
    // rake does: its sparks belong where the player tapped the board.
    EntityDefinition freeRake;
    freeRake.id = 70040;
    freeRake.entityType = 3;
    freeRake.price = 0;
    freeRake.AddEffectAction(61, 1, 0);
    ASSERT_TRUE(freeRake.IsUniqueTool());
    Profile::getInstance()->AddTools(freeRake.id, 1);
    ASSERT_TRUE(scene->CanUseTool(&freeRake, true));
    scene->UseTool(&freeRake, toolCell(kRake));
    advance(0.3);
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT_FOR_TOOL);
    const auto [c, r] = offered({2, 2});
    ASSERT_GE(c, 0) << "the tool offers a piece";
    const kiln::Vec2 picked = cellPoint(c, r);
    tap(picked);
    int atThePick = 0;
    int atTheCorner = 0;
    for (kiln::Node* child : scene->getChildren())
        if (dynamic_cast<ORVParticle*>(child)) {
            atThePick += child->getPosition().distance(picked) < 2.0f ? 1 : 0;
            atTheCorner += child->getPosition() == kiln::Vec2::ZERO ? 1 : 0;
        }
    EXPECT_EQ(atThePick, 2) << "a free tool's two sparks rise where the player picked its target";
    EXPECT_EQ(atTheCorner, 0);
    EXPECT_EQ(Profile::getInstance()->GetToolCount(freeRake.id), 0);
    advance(3.0);
}

// The lantern turns two ordinary pieces into its map and chest. On a farm of
// gift baskets with a single clover it finds no room: bought on the spot and
// taken up, it does nothing, stays the player's, and the board takes the
// next tool's touch and saves after it as ever.
TEST_F(AwaitingToolTest, ALanternWithNoRoomForItsMapIsKeptAndTheBoardGoesOn)
{
    constexpr int kLantern = 1041;
    constexpr int kScythe = 1040;
    VillageRules* rules = farmRules({30, 0, 0, 0});
    rules->ToolsIgnoreLimits = true;
    for (int id : {kLantern, kScythe})
        Profile::getInstance()->UnlockTool(id);
    BoardScene* scene = enter(rules, 1, {
        "245 245 245 245 245 245", "245 245 245 245 245 245", "245 245 245 245 245 245",
        "245 245 245 245 245 245", "245 245 245 245 245 245", "1 245 245 245 245 245",
    });
    ASSERT_NE(scene, nullptr);
    gametest::dismissNotices([this](double seconds) { advance(seconds); });
    Board* board = scene->GetBoard();
    Profile* profile = Profile::getInstance();
    ASSERT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    ASSERT_EQ(board->CountPuzzlesOfKind(1), 1);

    EntityDefinition* lantern = DefinitionsManager::getInstance()->GetEntityDefinition(kLantern);
    ASSERT_NE(lantern, nullptr);
    ASSERT_TRUE(scene->CanUseTool(lantern, true)) << "no map nor chest on the board";
    profile->SetGold(1000);
    ASSERT_EQ(profile->GetToolCount(kLantern), 0);
    EventLog events({kORVEventToolUsed, kORVEventToolBoughtGold});
    tap(toolCell(kLantern));
    advance(2.0);
    EXPECT_EQ(events.count(kORVEventToolBoughtGold), 1);
    EXPECT_EQ(events.count(kORVEventToolUsed), 0) << "a lantern that placed nothing is not used";
    EXPECT_EQ(profile->GetToolCount(kLantern), 1) << "the lantern bought stays the player's";
    EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_EQ(scene->GetToolInUse(), nullptr);
    EXPECT_FALSE(board->IsSavingSuppressed());
    EXPECT_FALSE(board->HasTreasureMap());
    EXPECT_FALSE(board->HasChestOnBoard());
    EXPECT_EQ(board->CountPuzzlesOfKind(1), 1) << "the clover is left as it was";

    // The board takes the next touch: the scythe takes the clover, and the
    // move it makes ends with the board's save.
    profile->AddTools(kScythe, 1);
    const int saves = board->GetSaveCount();
    tap(toolCell(kScythe));
    advance(4.0);
    EXPECT_EQ(events.count(kORVEventToolUsed), 1);
    EXPECT_EQ(profile->GetToolCount(kScythe), 0);
    EXPECT_EQ(profile->GetToolCount(kLantern), 1);
    EXPECT_EQ(board->GetState(), BOARD_STATE_WAITING_FOR_INPUT);
    EXPECT_GT(board->GetSaveCount(), saves) << "the board saves again";
}

} // namespace
} // namespace boardscenetest

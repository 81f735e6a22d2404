// Popup 7's faces: a new record's title, badge, fireworks and ribbon ends
// against the plain result; the kinds left on the board and the result line.
#include <algorithm>
#include <optional>

#include "Animation/SamAnimNode.h"
#include "BoardSceneFixture.h"
#include "Data/PuzzleDefinition.h"
#include "UI/KitText.h"
#include "UI/MWScale9Node.h"
#include "UI/ORVParticle.h"
#include "UI/ParticleCache.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "game/support/WorldBox.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace boardscenetest {
namespace {

const std::vector<std::string> kFourKinds = {
    "2 3 2 3 2 3", "3 2 3 2 3 2", "2 3 2 3 2 3", "1 1 1 5 5 5", "1 1 1 5 5 5", "1 1 1 2 2 2",
};

class BoardFinishedRecordTest : public BoardSceneFixture {
protected:
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        // The ribbon, badge, star and frames are on the global sheets.
        for (const char* sheet : {"Atlases/gui.plist", "Atlases/Animations_Shine.plist"})
            kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    }

    BoardFinishedPopup* open(bool newRecord, bool experience)
    {
        // A scene replaced by the next one still holds its rules until the
        // director lets it go.
        _keptRules.push_back(std::move(_rules));
        _keptFarms.push_back(std::move(_farm));
        VillageRules* rules = farmRules({5, 0, 0, 0});
        rules->GrantsExperience = experience;
        BoardScene* scene = enter(rules, 1, kFourKinds);
        if (!scene)
            return nullptr;
        scene->TryToAddPopup(7, new BoardFinishedData(scene, rules, 0, newRecord), false);
        return dynamic_cast<BoardFinishedPopup*>(scene->FindPopup(7));
    }

    int particlesInScene() const
    {
        int count = 0;
        for (kiln::Node* child : _scene->getChildren())
            count += dynamic_cast<ORVParticle*>(child) ? 1 : 0;
        return count;
    }

    std::vector<std::unique_ptr<VillageRules>> _keptRules;
    std::vector<std::unique_ptr<FarmBoardSettings>> _keptFarms;

    static kiln::Vec2 worldCentre(kiln::Node* node)
    {
        const kiln::Size s = node->getContentSize();
        return node->convertToWorldSpace(kiln::Vec2(s.width / 2, s.height / 2));
    }
};

TEST_F(BoardFinishedRecordTest, ANewRecordWearsItsTitleBadgeFireworksAndRibbonEndsAndAPlainResultNone)
{
    // The same board's result, once as a new record and once without: the
    // badge's place is read back in both.
    std::optional<kiln::Vec2> badgePoint;
    std::vector<testsupport::Pixel> atBadge;
    for (const bool record : {true, false}) {
        SCOPED_TRACE(record ? "new record" : "plain result");
        BoardFinishedPopup* popup = open(record, true);
        ASSERT_NE(popup, nullptr);
        advance(0.5);
        ASSERT_NE(popup->GetTitleLabel(), nullptr);
        EXPECT_EQ(popup->GetTitleLabel()->getString(), KitText(record ? "BOARD_FINISHED_HIGHSCORE" : "FARM_FINISHED_H"));
        kiln::Node* ribbon = popup->GetTitleLabel()->getParent();
        EXPECT_LE(gametest::worldBox(popup->GetTitleLabel()).size.width, gametest::worldBox(ribbon).size.width)
            << "the title stays on its ribbon";
        EXPECT_NEAR(popup->GetTitleLabel()->getScaleX() * ribbon->getScaleX(), popup->GetTitleLabel()->getScaleY(),
                    1e-4f)
            << "the title keeps its letters' shape on the stretched ribbon";
        EXPECT_EQ(popup->GetRecordBadge() != nullptr, record);
        EXPECT_EQ(popup->GetLeftRibbonEnd() != nullptr, record);
        EXPECT_EQ(popup->GetRightRibbonEnd() != nullptr, record);
        if (record) {
            ASSERT_NE(popup->GetRecordBadge(), nullptr);
            EXPECT_EQ(popup->GetRecordBadge()->getChildrenCount(), 1u) << "the influence icon sits in the badge";
            // The two ends stand outside the frame's sides, the left one mirrored,
            // both unfolding.
            const float frameWidth = popup->GetFrame()->getContentSize().width;
            for (SamAnim::SamAnimNode* end : {popup->GetLeftRibbonEnd(), popup->GetRightRibbonEnd()}) {
                ASSERT_NE(end, nullptr);
                EXPECT_TRUE(end->isVisible());
                EXPECT_EQ(end->GetCurrentSection(), "01");
                EXPECT_GT(end->getContentSize().width, 0) << "ribbon_01.sam was read";
            }
            EXPECT_LT(popup->GetLeftRibbonEnd()->getPositionX(), 7);
            EXPECT_GT(popup->GetRightRibbonEnd()->getPositionX(), frameWidth - 7);
            // Both ends hang from the ribbon, however wide the frame.
            const kiln::Rect r = gametest::worldBox(ribbon);
            const kiln::Rect left = gametest::worldBox(popup->GetLeftRibbonEnd()), right = gametest::worldBox(popup->GetRightRibbonEnd());
            EXPECT_LE(r.getMinX(), left.getMaxX() - 4) << "the left end meets the ribbon";
            EXPECT_GE(r.getMaxX(), right.getMinX() + 4) << "the right end meets the ribbon";
            for (const kiln::Rect& end : {left, right})
                EXPECT_GT(end.getMaxY(), r.getMinY() + 4) << "the ends hang from the ribbon's height";
            badgePoint = worldCentre(popup->GetRecordBadge());
        }
        // Fireworks at once and then every half second, below the popup.
        const int atShow = popup->GetRecordParticlesSpawned();
        advance(1.0);
        if (record) {
            EXPECT_GE(atShow, 1);
            EXPECT_EQ(popup->GetRecordParticlesSpawned() - atShow, 2);
            EXPECT_GT(particlesInScene(), 0);
        } else {
            EXPECT_EQ(popup->GetRecordParticlesSpawned(), 0);
            EXPECT_EQ(particlesInScene(), 0);
        }
        ASSERT_TRUE(badgePoint.has_value());
        atBadge.push_back(pixelsOfNextFrame({{static_cast<int>(badgePoint->x), static_cast<int>(badgePoint->y)}})[0]);
    }
    EXPECT_NE(atBadge[0], atBadge[1]) << "the badge is drawn where the plain result shows its face";
}

TEST_F(BoardFinishedRecordTest, TheResultLineMovesRightWithoutExperienceAndKeepsItsIcon)
{
    // The experience boost runs on the time manager, gone again with the test.
    struct TimeManagerForTheTest {
        TimeManagerForTheTest() { TimeManager::create(); }
        ~TimeManagerForTheTest() { TimeManager::destroy(); }
    } timeManager;
    struct Case {
        bool experience;
        bool boosted;
        const char* star; // null: no star
    };
    const Case cases[] = {
        {true, false, "gui_exp_star_01.png"},
        {true, true, "gui_exp_star_03.png"}, // turning while the experience boost runs
        {false, false, nullptr},
    };
    for (const Case& c : cases) {
        const bool experience = c.experience;
        SCOPED_TRACE(std::string(experience ? "with experience" : "without experience") + (c.boosted ? ", boosted" : ""));
        if (c.boosted)
            Profile::getInstance()->AddXPBonusTime(600);
        BoardFinishedPopup* popup = open(false, experience);
        ASSERT_NE(popup, nullptr);
        kiln::Sprite* star = popup->GetExperienceStar();
        ASSERT_EQ(star != nullptr, c.star != nullptr);
        if (star) {
            kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName(c.star);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(star->getTextureRect().origin, frame->getRect().origin) << c.star;
            EXPECT_EQ(star->getNumberOfRunningActions() > 0, c.boosted);
            kiln::Label* plus = popup->GetExperienceLabel();
            ASSERT_NE(plus, nullptr);
            EXPECT_NEAR(star->getPositionX() - star->getContentSize().width / 2,
                        plus->getPositionX() + plus->getContentSize().width / 2 + 2, 0.5f)
                << "2 right of the experience";
        }
        kiln::Label* count = popup->GetCollectedLabel();
        ASSERT_NE(count, nullptr);
        const float W = popup->GetFrame()->getContentSize().width - 42;
        EXPECT_EQ(popup->GetExperienceLabel() != nullptr, experience);
        if (experience) {
            EXPECT_NEAR(count->getPositionX() + count->getContentSize().width / 2, W - 30, 0.5f);
        } else {
            EXPECT_NEAR(count->getPositionX() - count->getContentSize().width / 2, W / 2, 0.5f)
                << "the count stands right of the centre";
        }
        // The any-piece icon is drawn 8 points left of the count, on its line.
        kiln::Sprite* icon = popup->GetCollectedIcon();
        ASSERT_NE(icon, nullptr) << "puzzle_group_0.png is a frame of the board's interface sheet";
        EXPECT_GT(icon->getContentSize().width, 0);
        EXPECT_NEAR(icon->getPositionX(), count->getPositionX() - count->getContentSize().width / 2 - 8, 0.5f);
        EXPECT_FLOAT_EQ(icon->getPositionY(), count->getPositionY());
        advance(0.5); // the show's bounce is over
        const kiln::Vec2 at = worldCentre(icon);
        const kiln::Vec2 beside = at + kiln::Vec2(0, icon->getContentSize().height);
        const std::vector<testsupport::Pixel> pixels = pixelsOfNextFrame(
            {{static_cast<int>(at.x), static_cast<int>(at.y)}, {static_cast<int>(beside.x), static_cast<int>(beside.y)}});
        EXPECT_NE(pixels[0], pixels[1]) << "the icon is drawn on the popup's face";
    }
}

TEST_F(BoardFinishedRecordTest, TheKindsLeftOnTheBoardShowByTheirSummaryOrder)
{
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    const std::vector<int> seven = {1, 2, 3, 4, 5, 6, 7};
    std::map<int, int> left;
    for (int id : seven) {
        ASSERT_NE(store->GetPuzzleDefinition(id), nullptr) << id;
        left[id] = id * 2;
    }
    const auto order = [store](int id) { return store->GetPuzzleDefinition(id)->sortOrder; };
    const std::vector<int> shown = BoardFinishedPopup::KindsShown(left);
    ASSERT_EQ(shown.size(), 4u) << "seven kinds show four";
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GE(order(shown[i - 1]), order(shown[i])) << "larger first";
    for (int id : seven) {
        if (std::find(shown.begin(), shown.end(), id) == shown.end()) {
            EXPECT_LE(order(id), order(shown.back())) << id << " left out though it orders higher";
        }
    }

    // A kind without a definition never wins a place.
    EXPECT_EQ(BoardFinishedPopup::KindsShown({{987654, 1}, {1, 1}}), (std::vector<int>{1, 987654}));
    EXPECT_EQ(BoardFinishedPopup::KindsShown({{987654, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}).size(), 4u);
    const std::vector<int> withUnknown = BoardFinishedPopup::KindsShown({{987654, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}});
    EXPECT_EQ(std::count(withUnknown.begin(), withUnknown.end(), 987654), 0);
    EXPECT_TRUE(BoardFinishedPopup::KindsShown({}).empty());

    // On the popup: the four kinds of this board, each a tile with its count.
    BoardFinishedPopup* popup = open(false, true);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->GetLeftOnBoard().size(), 4u);
    ASSERT_NE(popup->GetTileRow(), nullptr);
    EXPECT_EQ(popup->GetTileRow()->getChildrenCount(), 4u);
    EXPECT_GT(popup->GetTileRow()->getContentSize().width, 0);
}

// The bursts of the result popup, the enter-field popup and a unique tool
// load, and each is a burst: it ends by itself, so removing it when it has
// finished frees it.
TEST_F(BoardFinishedRecordTest, ThePopupsBurstsLoadAndEnd)
{
    for (const char* file : {"Particles/challenge_01_particle.plist", "Particles/enter_field_particle.plist",
                             "Particles/coin_01_particle.plist"}) {
        ORVParticle* burst = ParticleCache::getInstance()->GetParticle(file);
        ASSERT_NE(burst, nullptr) << file;
        EXPECT_GT(burst->getDuration(), 0) << file;
        EXPECT_GT(burst->getTotalParticles(), 0) << file;
    }
}

} // namespace
} // namespace boardscenetest

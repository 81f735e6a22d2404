// Popup 37: a bought booster's tools jump into a row and fly off on a touch.
#include "BoardScene/BoosterBoughtPopup.h"
#include "BoardSceneFixture.h"
#include "Animation/AnimationCache.h"
#include "Animation/SamAnimData.h"
#include "Data/InAppDefinition.h"
#include "Scenes/SpecialOfferPopupData.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrame.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/platform/FileUtils.h"

namespace boardscenetest {
namespace {

// A tool's x is the centre plus (index - (count - 1) / 2) times a step of 205. With three tools
// around 300 the offsets are -205, 0 and 205, which gives 95, 300 and 505.
TEST(BoosterPositionsTest, ToolsLandInARowCentredOnTheAnimation)
{
    EXPECT_FLOAT_EQ(BoosterBoughtPopup::ToolTargetX(0, 1, 300), 300);
    const float three[] = {95, 300, 505};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(BoosterBoughtPopup::ToolTargetX(i, 3, 300), three[i]) << i;
    // An even count leaves the centre empty: two tools stand half a step, 102.5, to either side of
    // it.
    EXPECT_FLOAT_EQ(BoosterBoughtPopup::ToolTargetX(0, 2, 300), 197.5f);
    EXPECT_FLOAT_EQ(BoosterBoughtPopup::ToolTargetX(1, 2, 300), 402.5f);
}

using BoosterBoughtPopupTest = BoardSceneFixture;

// Follows the popup's state through one run: 1 while the tools are still arriving, 2 once they
// have landed and a touch counts, 3 while they fly off. The popup leaves the scene only after the
// flight.
TEST_F(BoosterBoughtPopupTest, TheToolsLandThenATouchSendsThemAwayAndCloses)
{
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    scene->TryToAddPopup(37, new BoosterBoughtData(2), false);
    auto* popup = dynamic_cast<BoosterBoughtPopup*>(scene->FindPopup(37));
    ASSERT_NE(popup, nullptr);
    // One second falls inside the opening animation, so the tap below meets state 1. The later
    // three seconds bring the total to four, by which time the tools have landed.
    advance(1.0);
    EXPECT_EQ(popup->GetState(), 1);
    tap(centreOf(popup));
    EXPECT_EQ(popup->GetState(), 1) << "a touch during the animation is ignored";
    advance(3.0);
    ASSERT_EQ(popup->GetState(), 2);
    // Stops the test on a wrong count, because xs[0] and xs[1] are read below without a further
    // check.
    ASSERT_EQ(popup->GetToolNodes().size(), 2u);
    // Half the content width is the row's centre in the popup's own coordinates, the space the
    // tools' positions are compared in.
    const float cx = popup->getContentSize().width / 2;
    std::vector<float> xs;
    for (kiln::Node* node : popup->GetToolNodes())
        xs.push_back(node->getPositionX());
    // Sorting from left to right keeps the checks independent of the order in which the popup
    // lists its tools.
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[0], cx - 102.5f, 0.5f);
    EXPECT_NEAR(xs[1], cx + 102.5f, 0.5f);

    tap(centreOf(popup));
    EXPECT_EQ(popup->GetState(), 3);
    advance(1.5);
    // Looked up again by number, since the popup pointer must not be used once the popup may have
    // closed.
    EXPECT_EQ(scene->FindPopup(37), nullptr) << "closed when the last tool arrived";
}

TEST_F(BoosterBoughtPopupTest, AnEmptyBoosterClosesInsteadOfHoldingEveryTouch)
{
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    // This number yields no tools, so no landing can lead to a closing touch. The popup has to
    // close by itself, and the test never taps.
    scene->TryToAddPopup(37, new BoosterBoughtData(987654), false);
    // Shows that the popup did open; without this, the null check after four seconds would also
    // pass if it had never appeared.
    ASSERT_NE(scene->FindPopup(37), nullptr);
    advance(4.0);
    EXPECT_EQ(scene->FindPopup(37), nullptr);
    EXPECT_EQ(scene->GetPopupCount(), 0);
}

TEST_F(BoosterBoughtPopupTest, TheCrateOpensAndTheToolsStandInRaysOfLight)
{
    // The animation's pictures are bound when it is first read: read it
    // afresh with the global animation sheet loaded, as the game has it.
    SamAnim::DestroySpriteImages();
    SamAnim::DestroyAnimations();
    kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/Animations_Shine.plist");
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    scene->TryToAddPopup(37, new BoosterBoughtData(2), false);
    auto* popup = dynamic_cast<BoosterBoughtPopup*>(scene->FindPopup(37));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getContentSize(), kiln::Size(720, 420)) << "the popup is the size of UI_booster_popup.sam";
    const SamAnim::AnimationData* animation =
        SamAnim::FindAnimation(kiln::FileUtils::getInstance()->fullPathForFilename("Animations/UI_booster_popup.sam"));
    ASSERT_NE(animation, nullptr);
    for (const SamAnim::AnimationImage& image : animation->images)
        EXPECT_NE(image.spriteImage, nullptr) << image.name << " is a frame of the animation sheet";

    // Just before the tools jump out, the open crate stands where they leave
    // from (the popup's centre, a little below): drawn over the dark shadow.
    advance(2.3);
    // In a popup of 720 by 420, (360, 120) is the middle across and 90 below the middle height,
    // while (40, 20) lies near a corner, clear of the crate. Both are converted because the pixels
    // are not read in popup coordinates.
    const kiln::Vec2 crate = popup->convertToWorldSpace(kiln::Vec2(360, 120));
    const kiln::Vec2 aside = popup->convertToWorldSpace(kiln::Vec2(40, 20));
    const std::vector<testsupport::Pixel> pixels = pixelsOfNextFrame(
        {{static_cast<int>(crate.x), static_cast<int>(crate.y)}, {static_cast<int>(aside.x), static_cast<int>(aside.y)}});
    // Compares the summed colour channels, crate first as in the request. The margin of 60
    // averages 20 per channel: if the corner sums to 90, the crate must exceed 150.
    EXPECT_GT(int(pixels[0][0]) + pixels[0][1] + pixels[0][2], int(pixels[1][0]) + pixels[1][1] + pixels[1][2] + 60)
        << "the crate is drawn";

    advance(2.0);
    ASSERT_EQ(popup->GetState(), 2);
    // Each landed tool has its own glow, so the two lists must be equally long.
    ASSERT_EQ(popup->GetGlows().size(), popup->GetToolNodes().size());
    const kiln::SpriteFrame* ray = kiln::SpriteFrameCache::getInstance()->getSpriteFrameByName("lvlup_ray.png");
    ASSERT_NE(ray, nullptr) << "the popup loads the sheet of its rays";
    for (kiln::Node* glow : popup->GetGlows()) {
        int rays = 0;
        // A glow may have other children, so a ray is recognised by being a sprite with a frame
        // whose texture rectangle is as large as that of the ray picture.
        for (kiln::Node* child : glow->getChildren())
            if (auto* sprite = dynamic_cast<kiln::Sprite*>(child))
                rays += sprite->getSpriteFrame() && sprite->getTextureRect().size.equals(ray->getRect().size) ? 1 : 0;
        EXPECT_EQ(rays, 8);
    }
}

// Pictures and records pair by index, and the shorter list sets the length. The count shown is the
// record's second number: {1040, 3, 0} gives 3, and 1040 does not appear in the result.
TEST(BoosterContentsTest, AnOffersPicturesPairWithTheSecondNumberOfTheirRecords)
{
    struct Case {
        std::vector<std::string> pictures;
        std::vector<InAppReward> records;
        std::vector<std::pair<std::string, int>> expected;
    };
    const Case cases[] = {
        {{"t_axe.png", "t_lamp.png"}, {{1040, 3, 0}, {1041, 1, 0}}, {{"t_axe.png", 3}, {"t_lamp.png", 1}}},
        {{"t_axe.png", "t_lamp.png", "t_rope.png"}, {{1040, 2, 0}}, {{"t_axe.png", 2}}}, // a picture without a record
        {{"t_axe.png"}, {{1040, 4, 0}, {1041, 1, 0}}, {{"t_axe.png", 4}}},                 // a record without a picture
        {{}, {{1040, 4, 0}}, {}},
    };
    for (const Case& c : cases) {
        InAppDefinition offer;
        offer.png_filename = c.pictures;
        offer.param1 = c.records;
        // The offer is passed with -1 in place of a booster number, so the expected tools can come
        // only from the offer's own lists.
        EXPECT_EQ(BoosterBoughtPopup::ToolsToShow(-1, &offer), c.expected) << c.pictures.size() << " pictures";
    }
}

TEST_F(BoosterBoughtPopupTest, AnOffersItemsLandAndTheTouchClosesWithoutAFlight)
{
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    // The popup's data is given the address of this local, so the offer must stay alive for as
    // long as the popup is open.
    InAppDefinition offer;
    offer.png_filename = {"t_axe.png", "t_lamp.png", "t_rope.png"};
    offer.param1 = {{1040, 3, 0}, {1041, 1, 0}, {1042, 2, 0}};
    scene->TryToAddPopup(37, new SpecialOfferPopupData(&offer, false), false);
    auto* popup = dynamic_cast<BoosterBoughtPopup*>(scene->FindPopup(37));
    ASSERT_NE(popup, nullptr) << "the factory opens the offer form from its record";
    EXPECT_EQ(scene->TryToAddPopup(37, new SpecialOfferPopupData(nullptr, false), false), false)
        << "no offer, no popup";
    advance(4.0);
    ASSERT_EQ(popup->GetState(), 2);
    ASSERT_EQ(popup->GetToolNodes().size(), 3u);
    std::vector<float> xs;
    for (kiln::Node* node : popup->GetToolNodes())
        xs.push_back(node->getPositionX());
    std::sort(xs.begin(), xs.end());
    const float cx = popup->getContentSize().width / 2;
    // Three items put the middle one on the centre and the others a full step of 205 away, unlike
    // the half steps of a pair.
    EXPECT_NEAR(xs[0], cx - 205, 0.5f);
    EXPECT_NEAR(xs[1], cx, 0.5f);
    EXPECT_NEAR(xs[2], cx + 205, 0.5f);

    tap(centreOf(popup));
    // A single frame is enough here, whereas a booster's tools need time to fly off before their
    // popup goes.
    frame();
    EXPECT_EQ(scene->FindPopup(37), nullptr) << "closed at once by the touch";
    EXPECT_EQ(scene->GetPopupCount(), 0);
}

} // namespace
} // namespace boardscenetest

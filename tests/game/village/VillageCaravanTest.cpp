// The caravan that leaves a finished village: it waits at a point of its
// path (by default seven tenths along, at a segment's start) under a hint
// arrow, and when sent sets off and drives the rest of the path at 300
// points a second, calling back once at the end; sent without a call it
// still drives to the end; a second send does not start a second drive.
#include <gtest/gtest.h>

#include "MapFigureFixture.h"
#include "Animation/SamAnimNode.h"
#include "Tutorial/TutorialArrow.h"
#include "Village/VillageCaravan.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

class VillageCaravanTest : public villagetest::MapFigureFixture {
protected:
    void SetUp() override
    {
        MapFigureFixture::SetUp();
        // The hint arrow's picture.
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
    }
    static MapPath tenPath() { return straightPath(10); }
    VillageCaravan* caravan(bool primary = true)
    {
        VillageCaravan* c = primary ? VillageCaravan::createPrimary() : VillageCaravan::createSecondary();
        scene->addChild(c);
        return c;
    }
};

TEST_F(VillageCaravanTest, PlacedOnItsPathWithTheDefaultPointSevenTenthsAlong)
{
    const MapPath path = tenPath();
    struct Case {
        int segment;
        float progress;
        int placedSegment;
        kiln::Vec2 at;
    };
    const Case cases[] = {
        {-1, 0.9f, 7, {210, 100}}, // the default point, whatever the progress
        {-1, 0.0f, 7, {210, 100}},
        {2, 0.5f, 2, {75, 100}},
        {9, 1.0f, 9, {300, 100}},
        {12, 0.5f, 9, {270, 100}}, // beyond the path: its last segment's start
    };
    for (const Case& c : cases) {
        VillageCaravan* v = caravan();
        v->placeOnPath(&path, c.segment, c.progress);
        EXPECT_EQ(v->GetSegment(), c.placedSegment) << c.segment;
        EXPECT_NEAR(v->getPosition().x, c.at.x, 0.01f) << c.segment;
        EXPECT_NEAR(v->getPosition().y, c.at.y, 0.01f) << c.segment;
        EXPECT_EQ(v->getLocalZOrder(), VillageCaravan::DepthForY(100)) << "lower on the map in front";
    }
}

TEST_F(VillageCaravanTest, BothKindsHaveTheirAnimationsAndTheArrowFadesIn)
{
    const MapPath path = tenPath();
    for (bool primary : {true, false}) {
        VillageCaravan* v = caravan(primary);
        ASSERT_NE(v->GetAnimation(), nullptr) << "the carriage's animation is in the bundle";
        for (const char* section : {"01", "02", "03_loop"})
            EXPECT_TRUE(v->GetAnimation()->HasSection(section)) << section;
        EXPECT_GT(v->getContentSize().width, 0.0f);
        ASSERT_NE(v->GetArrow(), nullptr);
        EXPECT_EQ(v->GetArrow()->getOpacity(), 0);
        v->placeOnPath(&path, 3, 0.0f);
        advance(0.5);
        EXPECT_EQ(v->GetArrow()->getOpacity(), 255);
        v->hideArrow(false);
        EXPECT_EQ(v->GetArrow()->getOpacity(), 0);
    }
}

TEST_F(VillageCaravanTest, SentItDrivesTheRestOfItsPathAndCallsBackOnce)
{
    const MapPath path = tenPath();
    VillageCaravan* v = caravan();
    v->placeOnPath(&path, 8, 0.5f);
    int arrived = 0;
    v->walkPath([&arrived] { ++arrived; });
    v->walkPath([&arrived] { arrived += 10; }); // a second send changes nothing
    EXPECT_TRUE(v->IsWalking());
    advance(0.3);
    EXPECT_EQ(v->GetArrow()->getOpacity(), 0) << "the arrow goes when it leaves";
    // It sets off (its "02"), then drives: segment 8 in the whole segment's
    // time (0.1 s) from where it stands, segment 9 in 0.1 s.
    advance(3.0);
    EXPECT_EQ(arrived, 1);
    EXPECT_NEAR(v->getPosition().x, 300.0f, 0.01f);
    EXPECT_EQ(v->GetAnimation()->GetCurrentSection(), "03_loop");
    advance(2.0);
    EXPECT_EQ(arrived, 1);
}

TEST_F(VillageCaravanTest, SentWithoutACallItStillDrivesToTheEnd)
{
    const MapPath path = tenPath();
    VillageCaravan* v = caravan(false);
    v->placeOnPath(&path, -1, 0.0f);
    v->walkPath(nullptr);
    advance(4.0);
    EXPECT_NEAR(v->getPosition().x, 300.0f, 0.01f);
}

TEST_F(VillageCaravanTest, APathWithoutSegmentsLeavesItStandingAndASendStillArrives)
{
    const MapPath empty(2, 0);
    VillageCaravan* v = caravan();
    v->setPosition(kiln::Vec2(40, 50));
    v->placeOnPath(&empty, -1, 0.0f);
    EXPECT_EQ(v->getPosition(), kiln::Vec2(40, 50));
    int arrived = 0;
    v->walkPath([&arrived] { ++arrived; });
    EXPECT_EQ(arrived, 0) << "never inside the call";
    advance(3.0);
    EXPECT_EQ(arrived, 1) << "the village is left even so";
}

} // namespace

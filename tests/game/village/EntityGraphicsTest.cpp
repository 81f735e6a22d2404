// How an entity looks: a layout's parts keyed green and blue follow the
// paint colours, a plain picture has none, names lead to the same entities
// as ids, and the hit test tells drawn pixels from the transparent margin.
#include "../boardscene/BoardSceneFixture.h"

#include "Animation/SamAnimNode.h"
#include "Data/EntityDefinition.h"
#include "Village/EntityGraphicalRepresentation.h"
#include "kiln/2d/Sprite.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {

// Creates the graphics of entities by definition or by name and checks their parts, colours,
// animations and drawn pixels. SetUp() loads the building and animation atlases and starts an
// empty scene, and entity() fetches definitions by id. Colours are followed on the child nodes
// themselves, so the tests see what a setter reaches and what it leaves alone. Only the hit test
// adds its node to the scene; the others read theirs right after creation.
class EntityGraphicsTest : public boardscenetest::BoardSceneFixture {
protected:
    // The base fixture comes first. The atlases must be in the frame cache before an entity is
    // created, because its pictures are looked up there by name.
    void SetUp() override
    {
        BoardSceneFixture::SetUp();
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/buildings.plist");
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/Animations_Village.plist");
        scene = kiln::Scene::create();
        kiln::Director::getInstance()->runWithScene(scene);
    }
    EntityDefinition* entity(int id) { return DefinitionsManager::getInstance()->GetEntityDefinition(id); }
    kiln::Scene* scene = nullptr;
};

// Uses the town hall, whose layout has parts for both paint colours and one animation. The colours
// are set one after the other, and after each the other part is checked to be untouched.
TEST_F(EntityGraphicsTest, ALayoutPaintsItsGreenKeyedPartsAndRunsItsAnimations)
{
    EntityGraphicalRepresentation* hall = EntityGraphicalRepresentation::create(entity(118));
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->getGraphicsKind(), EntityGraphicalRepresentation::kLayout);
    EXPECT_EQ(hall->getContentSize(), kiln::Size(256, 220));
    EXPECT_EQ(hall->getAnchorPoint(), kiln::Vec2(0.5f, 0.0f));
    // Ground anchor 0.1 of 220 points, layout anchor 0.
    EXPECT_EQ(hall->getGroundOffset(), kiln::Vec2(0, -22));
    // The depth base is the same 22 points as the ground offset, but positive.
    EXPECT_EQ(hall->getDepthBase(), 22);
    EXPECT_TRUE(hall->hasPrimaryColorParts()) << "the roof is keyed green";
    EXPECT_TRUE(hall->hasSecondaryColorParts()) << "the body is keyed blue";

    // The roof takes the primary colour, the body the secondary; the flag
    // keeps its own.
    kiln::Node* body = nullptr;
    kiln::Node* roof = nullptr;
    // The parts have no names to search by, so they are told apart by their drawing order: 0 is
    // the body and 1 the roof.
    for (kiln::Node* child : hall->getChildren()) {
        if (child->getLocalZOrder() == 0)
            body = child;
        if (child->getLocalZOrder() == 1)
            roof = child;
    }
    ASSERT_NE(body, nullptr);
    ASSERT_NE(roof, nullptr);
    // The body's colour before painting is recorded and not assumed, so the check holds whatever
    // colour the layout gives it.
    const kiln::Color3B bodyBefore = body->getColor();
    hall->setPrimaryColor(kiln::Color3B(10, 200, 30));
    EXPECT_EQ(roof->getColor(), kiln::Color3B(10, 200, 30));
    EXPECT_EQ(body->getColor(), bodyBefore) << "the primary colour leaves the body alone";
    EXPECT_EQ(hall->getPrimaryColor(), kiln::Color3B(10, 200, 30));
    hall->setSecondaryColor(kiln::Color3B(40, 50, 220));
    EXPECT_EQ(body->getColor(), kiln::Color3B(40, 50, 220));
    EXPECT_EQ(roof->getColor(), kiln::Color3B(10, 200, 30));

    // The flag waits until started; starting twice acts once.
    ASSERT_EQ(hall->getAnimations().size(), 1u);
    SamAnim::SamAnimNode* flag = hall->getAnimations().front();
    // Section "01" is the one that starting selects, so the flag must not be in it yet; otherwise
    // the check at the end would prove nothing.
    EXPECT_NE(flag->GetCurrentSection(), "01");
    hall->stopAnimation();
    EXPECT_FALSE(hall->isAnimating()) << "stopping what never started does nothing";
    hall->startAnimation();
    // The second start comes while the first is running and must leave the node animating in the
    // same section.
    hall->startAnimation();
    EXPECT_TRUE(hall->isAnimating());
    EXPECT_EQ(flag->GetCurrentSection(), "01");
}

// Contrasts a plain picture with the layout above, then goes through the forms of name that
// createWithName() accepts.
TEST_F(EntityGraphicsTest, APictureHasNoPaintAndNamesLeadToTheSameEntities)
{
    EntityGraphicalRepresentation* granary = EntityGraphicalRepresentation::create(entity(1001));
    ASSERT_NE(granary, nullptr);
    EXPECT_EQ(granary->getGraphicsKind(), EntityGraphicalRepresentation::kPicture);
    EXPECT_FALSE(granary->hasPrimaryColorParts());
    EXPECT_FALSE(granary->hasSecondaryColorParts());
    EXPECT_EQ(granary->getDepthBase(), 0);
    EXPECT_GT(granary->getContentSize().width, 0);

    struct Case {
        const char* name;
        bool made;
        int kind;
        // The expected id, with -1 for a node made without a definition. Where nothing is made,
        // the loop moves on before kind and entity are read.
        int entity;
    };
    // Digits are taken as an id, a .png name as a picture and a .xml name as a layout. An unknown
    // id, a bare word and an empty name make nothing, whereas an unknown .xml name still makes a
    // node, only an empty one.
    const Case cases[] = {
        {"1001", true, EntityGraphicalRepresentation::kPicture, 1001},
        {"118", true, EntityGraphicalRepresentation::kLayout, 118},
        {"building_granary.png", true, EntityGraphicalRepresentation::kPicture, -1},
        {"building_town_hall.xml", true, EntityGraphicalRepresentation::kLayout, -1},
        {"no_such_layout.xml", true, EntityGraphicalRepresentation::kLayout, -1},
        {"99999", false, 0, 0},
        {"granary", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        EntityGraphicalRepresentation* node = EntityGraphicalRepresentation::createWithName(c.name);
        ASSERT_EQ(node != nullptr, c.made) << c.name;
        if (!node)
            continue;
        EXPECT_EQ(node->getGraphicsKind(), c.kind) << c.name;
        EXPECT_EQ(node->getDefinition() ? node->getDefinition()->id : -1, c.entity) << c.name;
    }
    EntityGraphicalRepresentation* missing = EntityGraphicalRepresentation::createWithName("no_such_layout.xml");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), kiln::Size::ZERO) << "an unknown layout draws nothing";
    EXPECT_EQ(EntityGraphicalRepresentation::create(nullptr), nullptr);
}

// Tries one drawn point, one transparent point inside the picture and three points just outside
// it.
TEST_F(EntityGraphicsTest, TheHitTestTellsDrawnPixelsFromTheMarginAndTheOutside)
{
    // The well stands in the middle of its picture with a transparent margin.
    EntityGraphicalRepresentation* well = EntityGraphicalRepresentation::create(entity(1003));
    ASSERT_NE(well, nullptr);
    // A position away from the origin lets the check at the end notice a node that was moved for
    // the test and not put back.
    well->setPosition(300, 200);
    scene->addChild(well);
    const kiln::Size size = well->getContentSize();
    ASSERT_GT(size.width, 0);
    // Points are given in the node's own space, from its bottom-left corner and without regard to
    // its place in the scene. Half the width and a fifth of the height therefore meet the wall
    // wherever the well stands.
    EXPECT_TRUE(isNodePixelDrawnAt(well, kiln::Vec2(size.width / 2, size.height * 0.2f))) << "the well's wall";
    EXPECT_FALSE(isNodePixelDrawnAt(well, kiln::Vec2(2, size.height - 2))) << "the top-left corner is transparent";
    EXPECT_FALSE(isNodePixelDrawnAt(well, kiln::Vec2(-5, 10))) << "left of the node";
    EXPECT_FALSE(isNodePixelDrawnAt(well, kiln::Vec2(10, -5))) << "below the node";
    EXPECT_FALSE(isNodePixelDrawnAt(well, kiln::Vec2(size.width + 1, 10))) << "right of the node";
    EXPECT_EQ(well->getPosition(), kiln::Vec2(300, 200)) << "the node is put back where it was";
    // The anchor must also survive the hit test, since a changed anchor would shift the picture
    // even with the position restored.
    EXPECT_EQ(well->getAnchorPoint(), kiln::Vec2(0.5f, 0.0f));
}

} // namespace

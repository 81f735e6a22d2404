// Scenes: made under a director, centred on their position, the scene of
// every node inside them.
#include <gtest/gtest.h>

#include "foundation/DirectorTestSupport.h"
#include "kiln/2d/Scene.h"
#include "kiln/base/Director.h"

using namespace kiln;

TEST(SceneWithoutDirectorTest, CannotBeMade)
{
    // An ASSERT, because the null result below means something only while no director exists.
    ASSERT_EQ(Director::getInstance(), nullptr);
    EXPECT_EQ(Scene::create(), nullptr);
}

using SceneTest = testsupport::DirectorFixture;

TEST_F(SceneTest, IsCentredAndPlacedByItsCorner)
{
    Scene* scene = Scene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The anchor is the centre, yet positioning ignores it, so the scene's position is where its
    // corner goes.
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getContentSize(), _director->getWinSize());
    scene->setTag(7);
    EXPECT_EQ(scene->getDescription(), "<Scene | tag = 7>");
}

TEST_F(SceneTest, IsTheSceneOfEveryNodeInIt)
{
    Scene* scene = Scene::create();
    Node* layer = Node::create();
    Node* leaf = Node::create();
    scene->addChild(layer);
    layer->addChild(leaf);
    EXPECT_EQ(scene->getScene(), scene);
    EXPECT_EQ(leaf->getScene(), scene);
    // leaf is two levels down, so its scene is found through layer. Cutting it off from layer
    // takes the scene away too.
    leaf->removeFromParent();
    EXPECT_EQ(leaf->getScene(), nullptr);
}

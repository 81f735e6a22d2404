// The choose-sex popup: a choice on touch down over an option's frame, the
// profile and the texts following it, analytics, and closing without choice.
#include <gtest/gtest.h>

#include "Profile/Profile.h"
#include "game/support/Analytics.h"
#include "UI/ChooseSexPopup.h"
#include "UI/MWScale9Node.h"
#include "UI/ParticleCache.h"
#include "game/foundation/GameSceneFixture.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/base/Touch.h"
#include "kiln/platform/GLView.h"

namespace {

// Runs the popup against a real Profile and an analytics log, both set up before the scene, and
// reads the outcome from them. open() returns only once the popup has had time to settle, and
// pressAt() leaves the finger down, so a test that goes on must lift it.
class ChooseSexPopupTest : public gametest::GameSceneFixture {
protected:
    void SetUp() override
    {
        gametest::GameSceneFixture::SetUp();
        _director->setProjection(kiln::Director::PROJECTION_2D);
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        Profile::create();
        gametest::openAnalytics();
        _scene = showTestScene();
    }

    void TearDown() override
    {
        gametest::GameSceneFixture::TearDown();
        kiln::SpriteFrameCache::destroyInstance();
    }

    ChooseSexPopup* open()
    {
        ChooseSexPopup* popup = ChooseSexPopup::create(_scene);
        EXPECT_NE(popup, nullptr);
        popup->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        popup->setPosition(480, 320);
        _scene->addChild(popup, 40, MWScene::kPopupTag);
        _scene->PushPopup(popup);
        popup->ShowPopup(0.2f);
        // Outlasts the 0.2 seconds of the opening. pressAt() works from the node's transform at
        // that moment, so a press during the animation could aim at a passing position.
        advance(0.3);
        return popup;
    }

    // Down on a point of a node (normalised), as the GL view reports it.
    void pressAt(kiln::Node* node, kiln::Vec2 normalised)
    {
        const kiln::Vec2 at = node->convertToWorldSpace(kiln::Vec2(node->getContentSize().width * normalised.x,
                                                                   node->getContentSize().height * normalised.y));
        intptr_t ids[] = {1};
        float xs[] = {at.x};
        // World y grows upwards but the GL view counts from the top, so y is flipped: in a window
        // 640 high, world y 400 is sent as 240.
        float ys[] = {static_cast<float>(_windowHeight) - at.y};
        _glView->handleTouchesBegin(1, ids, xs, ys);
    }

    gametest::TestScene* _scene = nullptr;
};

} // namespace

TEST_F(ChooseSexPopupTest, TouchingAnOptionsPictureChoosesItOnTouchDown)
{
    struct Case {
        bool male;
        const char* logged;
    };
    for (const Case& c : {Case{true, "Male"}, Case{false, "Female"}}) {
        // Starts from the opposite value, so the check after the press can pass only if the popup
        // wrote the profile.
        Profile::getInstance()->PlayerSex = !c.male;
        ChooseSexPopup* popup = open();
        pressAt(c.male ? popup->GetMaleFrame() : popup->GetFemaleFrame(), kiln::Vec2(0.5f, 0.85f));
        // No frame has run since the press and no release was sent, so the choice must come from
        // the touch down alone.
        EXPECT_TRUE(popup->WasChosen());
        EXPECT_EQ(Profile::getInstance()->PlayerSex, c.male);
        const auto lines = gametest::analyticsLines("Log Sex choice");
        ASSERT_FALSE(lines.empty());
        // The log holds the earlier round too, hence the last line. The search is case-sensitive,
        // so "Male" is not found inside "Female".
        EXPECT_NE(lines.back().find(c.logged), std::string::npos) << lines.back();
        advance(0.5);
        EXPECT_EQ(_scene->FindPopup(ChooseSexPopup::kType), nullptr);
        // Lifts the finger pressAt() put down, so the next round can begin id 1 as a new touch.
        intptr_t ids[] = {1};
        float xs[] = {0};
        float ys[] = {0};
        _glView->handleTouchesEnd(1, ids, xs, ys);
    }
}

TEST_F(ChooseSexPopupTest, ATouchOutsideBothFramesIsNotTakenAndClosingChangesNothing)
{
    Profile::getInstance()->PlayerSex = true;
    ChooseSexPopup* popup = open();
    popup->retain(); // read after the scene lets it go
    kiln::Touch touch;
    touch.setTouchInfo(0, 5, 5); // the screen's top-left corner
    // Called directly, not through the view, because the return value is what counts: false means
    // the popup leaves the touch to others.
    EXPECT_FALSE(popup->onTouchBegan(&touch, nullptr));
    popup->OnCloseClicked(nullptr);
    advance(0.5);
    EXPECT_FALSE(popup->WasChosen());
    EXPECT_TRUE(Profile::getInstance()->PlayerSex);
    EXPECT_TRUE(gametest::analyticsLines("Log Sex choice").empty());
    popup->release();
}

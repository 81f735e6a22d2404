// The scene base's smaller rules: village animations halted under popups on
// slow devices only (the scene's input always comes back), the scene music a
// frame after entering, the notices allowed again when the level-up or a
// discovery closes, the extra shadow layers of the notices and the overlay
// that a popup fades out itself.
#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "Data/VillageDefinition.h"
#include "Village/VillagePopupData.h"
#include "kiln/2d/Layer.h"

using namespace gametest;

namespace {

// These tests watch the scene base from outside, through recorded events, the scene's flags and
// the nodes it holds. Several rules differ only in when they act, so a check before advance means
// "at once" and one after it means "when the fade or hide is over". The tables put a case that
// triggers a rule beside close ones that must not, such as the same popup in another scene kind.
class SceneBaseEdgesTest : public GameSceneFixture {};

TEST_F(SceneBaseEdgesTest, SlowDevicesHaltVillageAnimationsUnderPopups)
{
    struct Case {
        int performanceClass;
        int halts;
        int resumes;
    };
    // Each close on a slow device asks for the animations back, and the
    // last popup's end does too.
    for (const Case& c : {Case{2, 1, 3}, Case{1, 1, 3}, Case{3, 0, 0}}) {
        // Set before the scene is shown and the popups are added, so every step of the case runs
        // under the same class.
        Settings::getInstance()->miDevicePerformanceClass = c.performanceClass;
        TestScene* scene = showTestScene();
        EventRecorder recorder({kORVEventHaltAnimations, kORVEventResumeAnimations});
        ASSERT_TRUE(scene->TryToAddPopup(24, nullptr, false));
        ASSERT_TRUE(scene->TryToAddPopup(21, nullptr, false));
        // Two popups but at most one halt: the second opens over a scene whose animations are
        // already stopped.
        EXPECT_EQ(recorder.count(kORVEventHaltAnimations), c.halts) << "class " << c.performanceClass;
        advance(0.3);
        scene->ClosePopup(21);
        advance(0.3);
        EXPECT_FALSE(scene->interactive_);
        scene->ClosePopup(24);
        advance(0.3);
        EXPECT_EQ(recorder.count(kORVEventHaltAnimations), c.halts) << "class " << c.performanceClass;
        // On classes 1 and 2, two closes and the emptied stack make 2 + 1 = 3 requests against one
        // halt, so halts and resumes do not come in pairs.
        EXPECT_EQ(recorder.count(kORVEventResumeAnimations), c.resumes) << "class " << c.performanceClass;
        EXPECT_TRUE(scene->interactive_) << "every device gets the scene's input back";
    }
}

// Notes the frame of entering and of the music's start.
class MusicScene : public TestScene {
public:
    static MusicScene* create(int music)
    {
        auto* scene = new MusicScene();
        scene->init();
        scene->autorelease();
        // The music is chosen after init and before the scene is entered. The start is planned
        // later than init, so the value is still read in time.
        scene->music = music;
        return scene;
    }
    void onEnter() override
    {
        TestScene::onEnter();
        // The base's own entering runs first, and the frame number is noted only when it is
        // through.
        enteredAt = static_cast<long>(kiln::Director::getInstance()->getTotalFrames());
    }
    void OnSceneMusicStarted() override
    {
        // Only counts, so a second start would show up as 2.
        ++starts;
    }
    // Below zero means not entered yet, which is what the test's waiting loop looks for.
    long enteredAt = -1;
    int starts = 0;

private:
    MusicScene()
        : TestScene(1)
    {
    }
};

TEST_F(SceneBaseEdgesTest, TheMusicStartsAfterTheEnteringFrameAndNeverForNone)
{
    // Gives the director a running scene, so that each music scene comes in as a replacement.
    showTestScene();
    for (int music : {7, 0}) {
        MusicScene* scene = MusicScene::create(music);
        // The scene is replaced directly and frames are stepped one at a time, so the test can
        // stop in the very frame of entering.
        _director->replaceScene(scene);
        for (int i = 0; i < 10 && scene->enteredAt < 0; ++i)
            frame();
        ASSERT_GE(scene->enteredAt, 0);
        EXPECT_EQ(scene->starts, 0) << "not in the frame that enters the scene";
        // The zero delay before the music takes a step of its own.
        frame();
        frame();
        EXPECT_EQ(scene->starts, music ? 1 : 0) << "music " << music << " on the following frames";
        advance(0.2);
        EXPECT_EQ(scene->starts, music ? 1 : 0) << "music " << music << ": once, and never for none";
    }
}

TEST_F(SceneBaseEdgesTest, ClosingTheLevelUpOrADiscoveryLetsNoticesShowAgain)
{
    struct Case {
        int kind;
        int type;
        bool open;
        bool enabled;
    };
    // Type 6 allows notices again even with none open, when ClosePopup returns false. Type 16 does
    // so in kind 1 but not in kind 2, and type 20 not at all.
    const Case cases[] = {
        {1, 6, true, true},   {2, 6, false, true}, {1, 16, true, true},
        {2, 16, true, false}, {1, 20, true, false},
    };
    // Lives outside the loop because the data of each popup holds its address.
    VillageDefinition village(1, 1, "", "", 0, 0, 0, 0, {}, {}, 0, {}, {}, {}, 1);
    for (const Case& c : cases) {
        TestScene* scene = showTestScene(c.kind);
        if (c.open) {
            ASSERT_TRUE(scene->TryToAddPopup(c.type, new VillagePopupData(0, &village, false), false)) << c.type;
            advance(0.3);
        }
        // Switched off after the popup has opened, so that only the close can have switched it on
        // again.
        scene->SetNotificationsEnabled(false);
        EXPECT_EQ(scene->ClosePopup(c.type), c.open);
        EXPECT_EQ(scene->AreNotificationsEnabled(), c.enabled)
            << "type " << c.type << " in a scene of kind " << c.kind << (c.open ? "" : ", none open");
        advance(0.3);
    }
}

TEST_F(SceneBaseEdgesTest, NoticeShadowLayersAreMadeOnceAndFadeAway)
{
    TestScene* scene = showTestScene();
    kiln::LayerColor* now = scene->AddShadowLayer(150, 35, 0);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getOpacity(), 150);
    EXPECT_EQ(now->getLocalZOrder(), 35);
    // The second request asks for opacity 90 but gets the existing layer, which stays at 150: the
    // first request for a z-order decides.
    EXPECT_EQ(scene->AddShadowLayer(90, 35, 0), now) << "one layer per z-order";
    EXPECT_EQ(now->getOpacity(), 150);

    kiln::LayerColor* faded = scene->AddShadowLayer(100, 36, 0.5f);
    ASSERT_NE(faded, nullptr);
    EXPECT_NE(faded, now);
    // With a duration the layer starts clear and reaches its opacity over that time, here 100
    // after 0.5 seconds.
    EXPECT_EQ(faded->getOpacity(), 0);
    advance(0.6);
    EXPECT_EQ(faded->getOpacity(), 100);

    // The tag is taken while the layer is still there. After the removal the pointer may no longer
    // be valid, so the scene is searched by tag instead.
    const int tag = now->getTag();
    scene->RemoveShadowLayer(35, 0);
    EXPECT_EQ(scene->getChildByTag(tag), nullptr) << "gone at once";
    const int fadedTag = faded->getTag();
    scene->RemoveShadowLayer(36, 0.3f);
    EXPECT_NE(scene->getChildByTag(fadedTag), nullptr) << "still fading";
    advance(0.4);
    EXPECT_EQ(scene->getChildByTag(fadedTag), nullptr);
    scene->RemoveShadowLayer(37, 0.3f); // none there: nothing happens
}

TEST_F(SceneBaseEdgesTest, APopupFadesTheOverlayOutItselfOnlyWhenItIsTheLastShadowed)
{
    TestScene* scene = showTestScene();
    ASSERT_TRUE(scene->TryToAddPopup(23, nullptr, false)); // shadowed
    advance(0.3);
    ASSERT_TRUE(scene->IsShadowOverlayVisible());
    ASSERT_TRUE(scene->TryToAddPopup(33, nullptr, false)); // shadowed too
    advance(0.3);
    ASSERT_EQ(scene->GetShadowedPopupCount(), 2);
    // Two shadowed popups are open, so the call must change nothing. The wait that follows is
    // longer than the asked fade, so a fade started wrongly would have ended and be seen.
    scene->HideShadowOverlayIfLast(0.2f);
    advance(0.3);
    EXPECT_TRUE(scene->IsShadowOverlayVisible()) << "another shadowed popup is open";
    EXPECT_EQ(scene->GetShadowedPopupCount(), 2);

    scene->ClosePopup(33);
    advance(0.3);
    ASSERT_EQ(scene->GetShadowedPopupCount(), 1);
    // Popup 23 stays open, yet it stops counting as shadowed inside this call, while the overlay
    // itself goes only after the 0.2 seconds. The count and the visible overlay therefore disagree
    // during the fade.
    scene->HideShadowOverlayIfLast(0.2f);
    EXPECT_EQ(scene->GetShadowedPopupCount(), 0);
    advance(0.3);
    EXPECT_FALSE(scene->IsShadowOverlayVisible());
    EXPECT_FALSE(scene->GetShadowOverlay()->isVisible());
    // The overlay is back at its resting order, ready to be placed under the next shadowed popup.
    EXPECT_EQ(scene->GetShadowOverlay()->getLocalZOrder(), MWScene::kShadowOverlayZOrder);
}

} // namespace

// The scene base's popup stack and the popup base: z-orders and tags, the
// overlay under shadowed popups, the order of the popup events, touch on the
// top popup only, and the records and popups that never made it to screen.
#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "kiln/2d/Layer.h"

using namespace gametest;

namespace {

// Each test shows a fresh scene, puts popups on its stack by TryToAddPopup or by hand, and lets
// time pass with advance before it looks at the result. The waits divide what must happen inside a
// call, such as the overlay moving or a covered popup losing touch, from what needs the show or
// hide to finish, such as touch going on or a popup leaving the stack. A check placed before the
// wait therefore tests something else than the same check after it. The table tests at the end
// need no time except for the back key's close.
class PopupStackTest : public GameSceneFixture {};

// Seconds waited after ClosePopup before a popup must be off the stack. A hide slower than this
// makes the count and input checks fail.
constexpr float kStackPastHide = 0.25f;

TEST_F(PopupStackTest, PopupsStackAtTheirZOrdersWithTheirTag)
{
    TestScene* scene = showTestScene();
    // The types are out of numeric order on purpose, so the checks below show that a popup's place
    // follows the order of adding and not its type: 24 is added second and has index 1.
    for (int type : {20, 24, 21})
        ASSERT_TRUE(scene->TryToAddPopup(type, nullptr, false)) << type;
    ASSERT_EQ(scene->GetPopupCount(), 3);
    // Steps of three from 40 leave free orders between neighbours. The overlay uses one of them
    // when it goes directly under a shadowed popup.
    const int expectedZ[] = {40, 43, 46};
    for (int i = 0; i < 3; ++i) {
        MWPopup* popup = scene->GetPopups()[static_cast<size_t>(i)];
        EXPECT_EQ(popup->getLocalZOrder(), expectedZ[i]);
        EXPECT_EQ(popup->getTag(), 773);
        EXPECT_EQ(popup->getParent(), scene);
    }
    EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 21);
    EXPECT_EQ(scene->IndexOfPopup(24), 1);
    // None of these three popups is shadowed, so the overlay keeps its resting order below the
    // whole stack instead of moving to 39, 42 or 45.
    EXPECT_EQ(scene->GetShadowOverlay()->getLocalZOrder(), 20);
}

TEST_F(PopupStackTest, OnlyTheTopPopupTakesTouchesOnceOpened)
{
    TestScene* scene = showTestScene();
    ASSERT_TRUE(scene->TryToAddPopup(24, nullptr, false));
    // Touch is only expected after the opening has played, so this wait must come before the first
    // check.
    advance(0.3);
    MWPopup* first = scene->GetTopPopup();
    EXPECT_TRUE(first->IsTouchListenerEnabled());
    ASSERT_TRUE(scene->TryToAddPopup(21, nullptr, false));
    EXPECT_FALSE(first->IsTouchListenerEnabled()) << "covered at once";
    advance(0.3);
    EXPECT_TRUE(scene->GetTopPopup()->IsTouchListenerEnabled());
    EXPECT_FALSE(first->IsTouchListenerEnabled());
    scene->ClosePopup(21);
    advance(kStackPastHide);
    EXPECT_EQ(scene->GetPopupCount(), 1);
    EXPECT_TRUE(first->IsTouchListenerEnabled()) << "the new top gets touch back";
    // One popup is still open, so the scene's own input stays off even though a popup has just
    // closed.
    EXPECT_FALSE(scene->interactive_);
    scene->ClosePopup(24);
    advance(kStackPastHide);
    EXPECT_TRUE(scene->interactive_) << "an empty stack gives the scene its input back";
}

TEST_F(PopupStackTest, OverlayFollowsTheTopmostShadowedPopup)
{
    TestScene* scene = showTestScene();
    // One layer serves every shadowed popup. It is moved and not made anew, so this pointer can be
    // used for the whole test.
    kiln::LayerColor* overlay = scene->GetShadowOverlay();
    EXPECT_FALSE(scene->IsShadowOverlayVisible());
    ASSERT_TRUE(scene->TryToAddPopup(31, nullptr, false)); // shadowed, z 40
    EXPECT_TRUE(scene->IsShadowOverlayVisible());
    // One below the popup: 40 - 1 = 39 here, and 43 - 1 = 42 for the second one.
    EXPECT_EQ(overlay->getLocalZOrder(), 39);
    EXPECT_EQ(overlay->getOpacity(), 128);
    ASSERT_TRUE(scene->TryToAddPopup(33, nullptr, false)); // shadowed, z 43
    EXPECT_EQ(overlay->getLocalZOrder(), 42);
    EXPECT_EQ(scene->GetShadowedPopupCount(), 2);
    advance(0.3);
    // The checks that follow run before any wait: the overlay moves down when the hide starts, not
    // when popup 33 is finally removed.
    scene->ClosePopup(33);
    EXPECT_EQ(overlay->getLocalZOrder(), 39) << "back under the older shadowed popup";
    EXPECT_TRUE(scene->IsShadowOverlayVisible());
    advance(kStackPastHide);
    scene->ClosePopup(31);
    EXPECT_FALSE(scene->IsShadowOverlayVisible()) << "hidden at once with the last one";
    EXPECT_EQ(scene->GetShadowedPopupCount(), 0);
}

TEST_F(PopupStackTest, APopupsLifePostsItsEventsInOrder)
{
    TestScene* scene = showTestScene();
    // The recorder has to exist before the popup is added, or the first event of its life is
    // missed. The order expected below is that of the posts, not of this list.
    EventRecorder events({kORVEventPopupWillHide, kORVEventPopupDestroyed, kORVEventPopupWillOpen,
                          kORVEventPopupOpened, kORVEventPopupClosed});
    ASSERT_TRUE(scene->TryToAddPopup(24, nullptr, false));
    advance(0.3);
    scene->ClosePopup(24);
    advance(kStackPastHide);
    EXPECT_EQ(events.seen, (std::vector<int>{107, 108, 105, 109, 106}));
    EXPECT_FALSE(scene->HasOpenPopups());
}

TEST_F(PopupStackTest, AShowOfNoTimeFinishesAtOnceAtFullScale)
{
    TestScene* scene = showTestScene();
    EventRecorder events({kORVEventPopupOpened});
    // Made by hand because TryToAddPopup takes no duration. The popup is given a parent and a
    // place on the stack before Show, as the opening needs both to reach touch and scene.
    auto* popup = new TestPopup(scene, 24);
    // A scale other than the final one, so that reading 1 afterwards proves Show set it.
    popup->setScale(0.3f);
    scene->addChild(popup, 40, 773);
    scene->PushPopup(popup);
    // No frame runs between this call and the checks, so a duration of zero must do all the work
    // of opening inside Show.
    popup->Show(0);
    EXPECT_EQ(events.count(kORVEventPopupOpened), 1);
    EXPECT_FLOAT_EQ(popup->getScale(), 1.0f);
    EXPECT_TRUE(popup->IsTouchListenerEnabled());
}

// A popup that never opened has nothing to close: no closed or destroyed
// event, no change to the scene's input or overlay.
TEST_F(PopupStackTest, APopupNeverShownReportsNothing)
{
    TestScene* scene = showTestScene();
    ASSERT_TRUE(scene->TryToAddPopup(31, nullptr, false));
    const int shadowed = scene->GetShadowedPopupCount();
    // Opening popup 31 may already have switched the scene's input. Clearing the notes leaves only
    // what the stray popup would cause.
    scene->interactiveCalls.clear();
    EventRecorder events({kORVEventPopupClosed, kORVEventPopupDestroyed, kORVEventPopupWillHide});
    {
        auto* stray = new TestPopup(scene, 30);
        // A child of the scene only: it is neither pushed on the stack nor shown, which is the
        // state that Hide must recognise.
        scene->addChild(stray);
        stray->Hide(true, 0);
        EXPECT_EQ(stray->getParent(), nullptr) << "still removed as asked";
    }
    advance(0.1);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_EQ(scene->GetShadowedPopupCount(), shadowed);
    EXPECT_TRUE(scene->IsShadowOverlayVisible());
    EXPECT_TRUE(scene->interactiveCalls.empty());
    EXPECT_EQ(scene->GetPopupCount(), 1);
}

TEST_F(PopupStackTest, HidingAllPopupsRemovesEachAndShowsNoneAgain)
{
    TestScene* scene = showTestScene();
    for (int type : {24, 21, 33})
        ASSERT_TRUE(scene->TryToAddPopup(type, nullptr, false));
    // The top one covers the others, which would come back when it hides.
    scene->GetTopPopup()->mbHideOtherPopups = true;
    advance(0.3);
    // Created after the three have opened, so their own openings are not counted and any event
    // seen comes from a popup brought back during the hiding.
    EventRecorder opened({kORVEventPopupWillOpen});
    scene->HideAllPopups();
    advance(kStackPastHide);
    EXPECT_FALSE(scene->HasOpenPopups());
    EXPECT_TRUE(opened.seen.empty());
    EXPECT_TRUE(scene->interactive_);
}

TEST_F(PopupStackTest, AFullScreenPopupHidesTheOthersAndBringsThemBack)
{
    TestScene* scene = showTestScene();
    ASSERT_TRUE(scene->TryToAddPopup(24, nullptr, false));
    advance(0.3);
    MWPopup* below = scene->GetTopPopup();
    auto* cover = new TestPopup(scene, 21);
    // Set before the popup is pushed and shown, so the flag is in place when the opening decides
    // about the popups below.
    cover->mbHideOtherPopups = true;
    scene->addChild(cover, 43, 773);
    scene->PushPopup(cover);
    cover->Show(0.2f);
    // Longer than the 0.2 seconds of the show, so the cover has fully opened when the lower popup
    // is checked.
    advance(0.3);
    EXPECT_FALSE(below->isVisible());
    EXPECT_EQ(scene->GetPopupCount(), 2) << "hidden, not removed";
    scene->ClosePopup(21);
    advance(0.3);
    EXPECT_TRUE(below->isVisible());
    EXPECT_EQ(scene->GetPopupCount(), 1);
}

TEST_F(PopupStackTest, SceneNamesFollowKindAndBoardMode)
{
    struct Case {
        int kind;
        int boardMode;
        const char* name;
    };
    // The board mode wins over the kind where it names a special board: kind 3 is "Farm" in mode 0
    // but "Caravan" in mode 3. A kind without a name gives a fixed text, not an empty one.
    const Case cases[] = {{0, 0, "Main Menu"}, {1, 0, "Kingdom"}, {2, 0, "Village"}, {3, 0, "Farm"}, {4, 0, "Mine"},
                          {5, 0, "Sea"},       {9, 0, "UNKNOWN_SCENE"}, {3, 3, "Caravan"}, {4, 4, "Royal Quest"}};
    for (const Case& c : cases) {
        TestScene* scene = TestScene::create(c.kind);
        scene->SetBoardMode(c.boardMode);
        EXPECT_EQ(scene->GetSceneName(), c.name) << c.kind << "/" << c.boardMode;
    }
}

TEST_F(PopupStackTest, BackKeyClosesOnlyTheTypesItMay)
{
    struct Case {
        int type;
        bool closable;
    };
    // The closable types form no single range, so the table probes both sides of several borders,
    // such as 6 and 7 or 47 and 48. A type of -1 is refused too.
    const Case cases[] = {{0, false},  {1, true},   {6, true},   {7, false},  {9, false},  {13, false}, {16, false},
                          {19, false}, {20, true},  {29, true},  {30, false}, {32, false}, {36, false}, {37, true},
                          {47, true},  {48, false}, {49, true},  {52, true},  {60, true},  {-1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(MWPopup::IsClosableByBackKey(c.type), c.closable) << c.type;

    TestScene* scene = showTestScene();
    ASSERT_TRUE(scene->TryToAddPopup(30, nullptr, false));
    EXPECT_FALSE(scene->OnBackButton(nullptr)) << "the loading popup stays";
    ASSERT_TRUE(scene->TryToAddPopup(24, nullptr, false));
    // The popup is closed while still opening, since no time has passed since it was added. Only
    // the top popup's type counts: the 30 beneath does not stop 24 from closing, and it is not
    // closed along with it.
    EXPECT_TRUE(scene->OnBackButton(nullptr));
    advance(kStackPastHide);
    EXPECT_EQ(scene->GetTopPopup()->GetPopupType(), 30);
}

} // namespace

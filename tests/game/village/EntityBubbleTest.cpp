// The entity bubble's variants on the village screen: their frame and
// arrow, the pop in and out, and the buttons of the bonus bubble opening
// the paint popup and the shop through the running scene; the teaser of a
// village not yet reached, sized by its puzzles and its button.
#include <functional>
#include <map>

#include "Data/DefinitionsManager.h"
#include "Data/EntityDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Profile/Profile.h"
#include "kiln/2d/Label.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "Village/ColorDataSource.h"
#include "Village/EntityBubble.h"
#include "Village/PaintPopup.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/Sprite.h"
#include "VillagePopupFixture.h"
#include "game/support/LetNoticesPass.h"

namespace villagepopuptest {
namespace {

// Builds each bubble against a live village scene and reads positions, labels and children
// straight off its nodes. Tests call openVillage() first, because place() adds to _villageScene;
// place() then shows the bubble and runs half a second, so what follows looks at a settled bubble
// and not at one in the middle of its pop. arrowOf() and boxOf() find the two parts of the frame
// by tag. Bubbles that are only measured or counted are created directly and stay out of the
// scene.
class EntityBubbleTest : public VillagePopupFixture {
protected:
    // A null bubble is handed back as null, so a failed create shows up in the caller's ASSERT_NE
    // and not as a crash in here. The half second outlasts the pop in: a test below finds no
    // action running and a scale of 1 after it.
    EntityBubble* place(EntityBubble* bubble, kiln::Vec2 at)
    {
        if (!bubble)
            return nullptr;
        bubble->setPosition(at);
        _villageScene->addChild(bubble, 42);
        bubble->show();
        advance(0.5);
        return bubble;
    }

    // The arrow and the box are children of the frame, not of the bubble, so their positions are
    // in the frame's space. A missing tag gives null, which the callers check where they depend on
    // it.
    static kiln::Node* arrowOf(EntityBubble* bubble)
    {
        return bubble->GetFrame()->getChildByTag(EntityBubble::kArrowTag);
    }
    static kiln::Node* boxOf(EntityBubble* bubble) { return bubble->GetFrame()->getChildByTag(EntityBubble::kBoxTag); }
};

// Both directions use the same texts and the same point, so a difference between the rounds comes
// from the direction alone. Each round removes its bubble before the next one is placed.
TEST_F(EntityBubbleTest, ATextBubbleStandsAboveOrHangsBelowItsPoint)
{
    ASSERT_NE(openVillage(), nullptr);
    for (bool pointingUp : {false, true}) {
        SCOPED_TRACE(pointingUp ? "pointing up" : "pointing down");
        EntityBubble* bubble = place(EntityBubble::create(KitText("no_influence_h1"), KitText("no_influence_t1"), pointingUp),
                                     kiln::Vec2(480, 320));
        ASSERT_NE(bubble, nullptr);
        // The bubble has no extent of its own: its origin is the point it speaks for, and the
        // frame is set off from there.
        EXPECT_EQ(bubble->getContentSize(), kiln::Size::ZERO);
        kiln::Node* frame = bubble->GetFrame();
        kiln::Node* box = boxOf(bubble);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(arrowOf(bubble), nullptr);
        // The frame is 20 higher than the box; that strip is the arrow's room.
        EXPECT_EQ(frame->getContentSize().height, box->getContentSize().height + 20);
        const kiln::Vec2 origin = bubble->convertToWorldSpace(kiln::Vec2::ZERO);
        // A bounding box is given in the parent's space, so y 0 here is the bubble's point. A top
        // edge of -60 is 60 below it, which for a bubble at 320 is 260 on the screen; a bottom
        // edge of 25 is 345.
        const kiln::Rect frameBox = frame->getBoundingBox();
        if (pointingUp) {
            EXPECT_EQ(frame->getAnchorPoint(), kiln::Vec2(0.5f, 1));
            EXPECT_FLOAT_EQ(frameBox.getMaxY(), -60) << "it hangs below its origin";
            EXPECT_TRUE(static_cast<kiln::Sprite*>(arrowOf(bubble))->isFlippedY());
        } else {
            EXPECT_EQ(frame->getAnchorPoint(), kiln::Vec2(0.5f, 0));
            EXPECT_FLOAT_EQ(frameBox.getMinY(), 25) << "it stands above its origin";
            EXPECT_FLOAT_EQ(arrowOf(bubble)->getPositionY(), 0) << "the arrow at the bottom";
        }
        // The frame is centred on the point in both directions, so only its height over the point
        // changes.
        EXPECT_FLOAT_EQ(frameBox.getMidX(), 0);
        EXPECT_EQ(origin, kiln::Vec2(480, 320));
        if (!pointingUp) {
            kiln::Image image;
            ASSERT_TRUE(screenshot("entity_bubble.png", image));
        }
        bubble->removeFromParent();
    }
}

// Walks one bubble through shown, shown again, hidden, hidden again and removed. Where a repeated
// call must do nothing, the running actions are counted directly after it, before time moves on,
// so a restarted pop or fade would be caught.
TEST_F(EntityBubbleTest, ShowingTwiceDoesNotRestartAndAHiddenBubbleOnlyLeaves)
{
    ASSERT_NE(openVillage(), nullptr);
    EntityBubble* bubble = place(EntityBubble::create("a", "b", false), kiln::Vec2(300, 300));
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isVisible());
    bubble->show();
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(bubble->getScale(), 1.0f);

    // Leaving the parent drops the scene's reference, and the bubble is still read after that. The
    // test's own reference keeps it alive until the release at the end.
    bubble->retain();
    // With false the fade ends in a hidden bubble that keeps its parent; the teaser test passes
    // true and finds the bubble gone from its parent.
    bubble->fadeOutAndCleanup(false);
    advance(0.5);
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_NE(bubble->getParent(), nullptr);
    bubble->fadeOutAndCleanup(false);
    EXPECT_EQ(bubble->getNumberOfRunningActions(), 0u);
    // The bubble is already hidden, so there is no fade to wait for and a tenth of a second is
    // enough for it to leave.
    bubble->fadeOutAndRemove();
    advance(0.1);
    EXPECT_EQ(bubble->getParent(), nullptr);
    bubble->release();
}

// PlaceArrow gives the resting place on the left side, and SetArrowSide is then measured against
// it. The shift of 12 must show up in y alone, since along a left side the arrow travels up and
// down.
TEST_F(EntityBubbleTest, TheArrowMovesToASideAndAlongIt)
{
    ASSERT_NE(openVillage(), nullptr);
    EntityBubble* bubble = place(EntityBubble::create("a", "b", false), kiln::Vec2(300, 300));
    ASSERT_NE(bubble, nullptr);
    EntityBubble::PlaceArrow(bubble->GetFrame(), EntityBubble::kLeft);
    const kiln::Vec2 placed = arrowOf(bubble)->getPosition();
    bubble->SetArrowSide(EntityBubble::kLeft, 12);
    EXPECT_EQ(arrowOf(bubble)->getPosition(), placed + kiln::Vec2(0, 12));
    EXPECT_EQ(arrowOf(bubble)->getRotation(), 90);
    // Choosing a side also moves the frame's anchor to the middle of that side, so the frame
    // extends to the right of an arrow on its left.
    EXPECT_EQ(bubble->GetFrame()->getAnchorPoint(), kiln::Vec2(0, 0.5f));
    // At rest the arrow stands 4 outside the box's left edge.
    EXPECT_FLOAT_EQ(placed.x, boxOf(bubble)->getBoundingBox().getMinX() - 4);
}

// Follows the building and both colours from the bubble through a real tap into the popup that the
// running scene opens.
TEST_F(EntityBubbleTest, TheBonusBubblesPaintButtonOpensThePaintPopupForItsBuilding)
{
    ASSERT_NE(openVillage(), nullptr);
    DefinitionsManager* store = DefinitionsManager::getInstance();
    EntityDefinition* townHall = store->GetEntityDefinition(118);
    // The two colours come from different entries of the colour table. The popup must show both as
    // selected, a in its primary source and b in its secondary one, which shows that the bubble
    // passes its own colours on.
    const kiln::Color3B a = store->GetColorDefinition(3)->color, b = store->GetDefaultColor(1)->color;
    EntityBubble* bubble =
        place(EntityBubble::createBonusWithButtons(townHall, a, b, 1, 1, 40, false, 125), kiln::Vec2(480, 250));
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(bubble->GetButtons(), nullptr);
    ASSERT_EQ(bubble->GetButtons()->getChildrenCount(), 2u) << "upgrade and paint";
    kiln::Image image;
    ASSERT_TRUE(screenshot("entity_bubble_bonus.png", image));

    // Buttons are found by their order, upgrade first and paint second. The count asserted above
    // keeps at(1) within range.
    auto* paint = static_cast<kiln::Node*>(bubble->GetButtons()->getChildren().at(1));
    tap(worldCentre(paint));
    advance(1.0);
    auto* popup = dynamic_cast<PaintPopup*>(_villageScene->FindPopup(12));
    ASSERT_NE(popup, nullptr) << "the paint popup for the bubble's building";
    EXPECT_EQ(popup->GetPrimarySource()->GetSelectedColor(), a);
    EXPECT_EQ(popup->GetSecondarySource()->GetSelectedColor(), b);
    _villageScene->ClosePopup(12);
    advance(1.0);

    // Only the paint button without the upgrade flag; none without a target.
    EntityBubble* paintOnly = EntityBubble::createBonusWithButtons(townHall, a, b, 0, 2, 3, true, 60);
    // These last two bubbles never enter the scene: the buttons are built by the create call, so
    // they can be counted without showing anything.
    ASSERT_NE(paintOnly->GetButtons(), nullptr);
    EXPECT_EQ(paintOnly->GetButtons()->getChildrenCount(), 1u);
    EntityBubble* plain = EntityBubble::createBonusWithButtons(nullptr, a, b, 0, 1, 3, true, 60);
    // Without a building there is no button node at all, not an empty one.
    EXPECT_EQ(plain->GetButtons(), nullptr);
}

// A site's record as the kingdom's table gives it: its puzzles, its rune
// price, a picture and a text.
LandSpotDefinition teaserRecord(std::vector<int> puzzles, int price = 7)
{
    // createVillageSpoiler takes a pointer to the record, so the tests hold the returned copy in a
    // local of their own while they work with the bubble.
    LandSpotDefinition record;
    record.SpotId = 2;
    record.NameKey = "village_name_2";
    // Text1 holds the name of a picture, while Text2 holds a text key: the teaser's label is
    // expected to show the looked-up text and not the key.
    record.Text1 = "gui_rune.png";
    record.Text2 = "spot_teaser_2";
    record.PassPrice = price;
    record.RequiredPuzzleIds = std::move(puzzles);
    return record;
}

// Each case fixes the content height and the number of puzzles in each row. The heights add up
// from 150 for the bare card, 100 for a button, 70 for the first row of puzzles and 80 for the
// second. Six puzzles with a button thus give 150 + 100 + 70 + 80 = 400, and four with a button
// 150 + 100 + 70 = 320.
TEST_F(EntityBubbleTest, TheVillageTeaserGrowsWithItsPuzzlesAndItsButtonAndLaysThemOutInRowsOfFour)
{
    ASSERT_NE(openVillage(), nullptr);
    struct Case {
        int puzzles;
        bool button;
        float height; // of the content inside the frame
        std::vector<int> perRow;
    };
    for (const Case& c : {Case{0, false, 150, {}}, Case{0, true, 250, {}}, Case{1, false, 220, {1}},
                          Case{4, true, 320, {4}}, Case{5, false, 300, {4, 1}}, Case{6, false, 300, {4, 2}},
                          Case{6, true, 400, {4, 2}}}) {
        SCOPED_TRACE(testing::Message() << c.puzzles << " puzzles, button " << c.button);
        std::vector<int> ids;
        for (int i = 1; i <= c.puzzles; ++i)
            ids.push_back(i);
        const LandSpotDefinition record = teaserRecord(ids);
        // An empty function means a teaser without a button. A callback that does nothing is
        // enough to get one.
        std::function<void(kiln::Ref*)> onButton;
        if (c.button)
            onButton = [](kiln::Ref*) {};
        EntityBubble* bubble = EntityBubble::createVillageSpoiler(&record, EntityBubble::kBottom, onButton, true, false);
        ASSERT_NE(bubble, nullptr);
        EXPECT_FALSE(bubble->isVisible()) << "made hidden";
        // Frame: the box is the content plus 30 by 20, the arrow's room 20 more.
        EXPECT_FLOAT_EQ(bubble->getContentSize().width, EntityBubble::kSpoilerWidth + 30);
        // One puzzle without a button gives 220 + 20 + 20 = 260.
        EXPECT_FLOAT_EQ(bubble->getContentSize().height, c.height + 40);
        EXPECT_EQ(bubble->GetSpoilerButton() != nullptr, c.button);
        EXPECT_EQ(bubble->GetSpoilerTitle() != nullptr, c.puzzles > 0) << "a title only over puzzles";
        ASSERT_NE(bubble->GetSpoilerText(), nullptr);
        EXPECT_EQ(bubble->GetSpoilerText()->getString(), KitText("spot_teaser_2"));
        if (c.puzzles == 0) {
            // Without puzzles there is no grid node, so the checks on rows are skipped for this
            // case.
            EXPECT_EQ(bubble->GetPuzzleGrid(), nullptr);
            continue;
        }
        // Rows from the top, each centred on the grid.
        kiln::Node* grid = bubble->GetPuzzleGrid();
        ASSERT_NE(grid, nullptr);
        // Groups the puzzles by height, with the greatest y first, so the rows come out from top
        // to bottom. Puzzles of one row must share exactly the same y to land under one key.
        std::map<float, std::vector<float>, std::greater<float>> rows;
        // The grid tags its puzzles by their place in the list from 0, not by their ids, which
        // start at 1 here. The x values are therefore gathered in list order, and front and back
        // are the two ends of a row.
        for (int i = 0; i < c.puzzles; ++i) {
            kiln::Node* puzzle = grid->getChildByTag(i);
            ASSERT_NE(puzzle, nullptr) << i;
            EXPECT_FLOAT_EQ(puzzle->getScale(), 0.65f);
            rows[puzzle->getPositionY()].push_back(puzzle->getPositionX());
        }
        std::vector<int> perRow;
        for (const auto& [y, xs] : rows) {
            perRow.push_back(static_cast<int>(xs.size()));
            // The middle between the first and the last puzzle must be the middle of the grid. In
            // the second row of five puzzles there is just one, so front and back are the same and
            // it must stand in the centre itself.
            EXPECT_NEAR((xs.front() + xs.back()) / 2, grid->getContentSize().width / 2, 0.01f) << "row at " << y;
        }
        EXPECT_EQ(perRow, c.perRow);
        // Everything inside the box: the grid over the button, the card on top.
        const kiln::Rect gridBox = grid->getBoundingBox();
        // The grid's box is in its parent's space: it must begin at least 5 above the bottom and
        // end no higher than the content.
        EXPECT_GE(gridBox.getMinY(), 5.0f);
        EXPECT_LE(gridBox.getMaxY(), c.height);
    }
    // Without a record there is no teaser.
    EXPECT_EQ(EntityBubble::createVillageSpoiler(nullptr, EntityBubble::kTop, nullptr, false, false), nullptr);
}

// Runs the travel form and two rune forms of the same record. The third case differs from the
// second in hideTitle alone, which must hide the title label but leave it in place with its text.
TEST_F(EntityBubbleTest, TheTeaserChecksFoundPuzzlesAndItsButtonTravelsOrAsksForRunesOnce)
{
    ASSERT_NE(openVillage(), nullptr);
    // The welcome's lines take every touch until they are tapped away.
    gametest::tapAwayDialogLines([this](double seconds) { advance(seconds); },
                                 [this](kiln::Node* line) { tap(worldCentre(line)); });
    Profile* profile = Profile::getInstance();
    ASSERT_NE(profile, nullptr);
    // Sets both puzzles by hand, so exactly one of the record's two is found whatever the profile
    // held before.
    profile->UnlockedPuzzles.erase(2);
    profile->UnlockedPuzzles.insert(1);
    // The price of 9 differs from the helper's default of 7, so a button reading "9" has taken it
    // from this record.
    const LandSpotDefinition record = teaserRecord({1, 2}, 9);
    struct Case {
        bool travel;
        bool hideTitle;
        const char* title;
        const char* caption;
        std::string buttonText;
    };
    for (const Case& c : {Case{true, false, "content_gate_alt_t", "t_travel_to_village", KitText("t_yes")},
                          Case{false, false, "content_gate_t", "unlock_village_with_runes", "9"},
                          Case{false, true, "content_gate_t", "unlock_village_with_runes", "9"}}) {
        SCOPED_TRACE(c.caption);
        // The button's callback writes to this counter by reference. The bubble is removed and
        // released before the round ends, while the counter still exists.
        int pressed = 0;
        EntityBubble* bubble = place(EntityBubble::createVillageSpoiler(&record, EntityBubble::kTop,
                                                                        [&pressed](kiln::Ref*) { ++pressed; },
                                                                        c.travel, c.hideTitle),
                                     kiln::Vec2(480, 600));
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->IsTravel(), c.travel);
        ASSERT_NE(bubble->GetSpoilerTitle(), nullptr);
        EXPECT_EQ(bubble->GetSpoilerTitle()->getString(), KitText(c.title));
        EXPECT_EQ(bubble->GetSpoilerTitle()->isVisible(), !c.hideTitle);
        ASSERT_NE(bubble->GetSpoilerCaption(), nullptr);
        EXPECT_EQ(bubble->GetSpoilerCaption()->getString(), KitText(c.caption));
        auto* button = dynamic_cast<MWButton*>(bubble->GetSpoilerButton());
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->GetNormalLabel(), nullptr);
        EXPECT_EQ(button->GetNormalLabel()->getString(), c.buttonText);
        EXPECT_EQ(button->GetStyle(), c.travel ? 2 : 1);
        // Found puzzle 1 carries the check mark, puzzle 2 does not.
        EXPECT_NE(bubble->GetPuzzleGrid()->getChildByTag(EntityBubble::kSpoilerCheckTagBase + 0), nullptr);
        // The check marks are also tagged by place in the list, so base + 1 stands for puzzle 2.
        EXPECT_EQ(bubble->GetPuzzleGrid()->getChildByTag(EntityBubble::kSpoilerCheckTagBase + 1), nullptr);
        // The arrow's tip is the bubble's point: hanging below it, side 3.
        EXPECT_EQ(bubble->getAnchorPoint(), kiln::Vec2(0.5f, 1));
        EXPECT_NEAR(bubble->getBoundingBox().getMaxY(), 600, 0.5f);
        // A tap presses the button once; a bubble on its way out takes no
        // second tap.
        const kiln::Vec2 at = worldCentre(button);
        tap(at);
        frame();
        EXPECT_EQ(pressed, 1);
        // With true the fade also takes the bubble out of the scene, and its parent is read after
        // that, so the test needs a reference of its own.
        bubble->retain();
        bubble->fadeOutAndCleanup(true);
        tap(at);
        frame();
        EXPECT_EQ(pressed, 1);
        advance(0.5);
        EXPECT_EQ(bubble->getParent(), nullptr);
        bubble->release();
    }
}

// For each side the arrow's place in the world is recorded twice and the two are compared. The
// first bubble stands at y 320 with the arrow unshifted, the second at 280 with the arrow shifted
// by 40, and 280 + 40 is 320 again.
TEST_F(EntityBubbleTest, ATeaserMovedBesideItsPointKeepsItsArrowOnThePoint)
{
    ASSERT_NE(openVillage(), nullptr);
    const LandSpotDefinition record = teaserRecord({3});
    for (int side : {EntityBubble::kLeft, EntityBubble::kRight}) {
        SCOPED_TRACE(side);
        // Where the arrow stands with the bubble at the point itself, and
        // where it stands with the bubble lowered by 40 and the arrow moved
        // up by as much (the kingdom keeps bubbles on the screen so).
        kiln::Vec2 arrowAt[2];
        for (int moved = 0; moved < 2; ++moved) {
            EntityBubble* bubble = place(
                EntityBubble::createVillageSpoiler(&record, EntityBubble::kBottom, nullptr, true, false),
                kiln::Vec2(480, 320));
            ASSERT_NE(bubble, nullptr);
            // Replaces the bottom side the teaser was created with. This also changes the bubble's
            // anchor, so the bounding box is read only after it.
            bubble->SetArrowSide(side, moved ? 40.0f : 0.0f);
            bubble->setPosition(480, moved ? 280 : 320);
            EXPECT_EQ(bubble->getAnchorPoint(),
                      side == EntityBubble::kLeft ? kiln::Vec2(0, 0.5f) : kiln::Vec2(1, 0.5f));
            kiln::Node* arrow = arrowOf(bubble);
            ASSERT_NE(arrow, nullptr);
            // The arrow's position is in its parent's space and has to go through that parent to
            // be compared between two bubbles at different heights.
            arrowAt[moved] = arrow->getParent()->convertToWorldSpace(arrow->getPosition());
            // The bubble stands wholly on its side of the point.
            const kiln::Rect box = bubble->getBoundingBox();
            // An anchor x of 0 puts the left edge on the point and an anchor x of 1 the right
            // edge, so in both cases the bubble begins at 480 and does not cover the point.
            if (side == EntityBubble::kLeft)
                EXPECT_NEAR(box.getMinX(), 480, 0.5f);
            else
                EXPECT_NEAR(box.getMaxX(), 480, 0.5f);
            bubble->removeFromParent();
        }
        EXPECT_NEAR(arrowAt[1].x, arrowAt[0].x, 0.5f);
        EXPECT_NEAR(arrowAt[1].y, arrowAt[0].y, 0.5f) << "the arrow still points at the spot";
    }
}

} // namespace
} // namespace villagepopuptest

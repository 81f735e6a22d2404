// Popup 15: a group's puzzles in pages of two rows of five.
#include "BoardScene/ChoosePuzzlePopup.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "kiln/2d/MenuItem.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

// Checks the puzzle chooser from its arithmetic up to its buttons. The static size and paging
// helpers are tested with plain numbers and no scene; the later tests enter a farm, unlock puzzles
// through the shared fixture and build the popup on top. Those tests then call the popup's own
// methods directly instead of tapping, and read the results from the popup, the puzzle group and
// the profile.
TEST(ChoosePuzzleLayoutTest, BackgroundAndFirstPageByTheParts)
{
    struct Case {
        int count;
        float width, height;
    };
    // The widths follow 14 + 114 per column up to five columns, so 3 puzzles give 14 + 342 = 356.
    // The heights follow 6 + 114 per row, so 7 puzzles take two rows and 234. Twelve are no taller
    // than seven, because the last two go to another page. An empty list has a size of its own, 14
    // by 20.
    for (const Case& c : {Case{3, 356, 120}, Case{5, 584, 120}, Case{7, 584, 234}, Case{12, 584, 234}, Case{0, 14, 20}})
        EXPECT_EQ(ChoosePuzzlePopup::BackgroundSize(c.count), kiln::Size(c.width, c.height)) << c.count;
    struct Page {
        int index, count, first;
    };
    // A page starts at the index rounded down to a multiple of ten: 9 stays on page 0, 10 and 11
    // start at 10, 25 starts at 20. An index outside the list, -1 or 12 of 12, falls back to the
    // first page.
    for (const Page& p : {Page{0, 12, 0}, Page{9, 12, 0}, Page{10, 12, 10}, Page{11, 12, 10}, Page{-1, 12, 0},
                          Page{12, 12, 0}, Page{25, 30, 20}})
        EXPECT_EQ(ChoosePuzzlePopup::FirstIndexForPuzzle(p.index, p.count), p.first) << p.index << " of " << p.count;
}

class ChoosePuzzlePopupTest : public BoardSceneFixture {
protected:
    // The group with the most puzzles, all of them unlocked.
    std::vector<PuzzleDefinition*> unlockLargestGroup()
    {
        DefinitionsManager* store = DefinitionsManager::getInstance();
        // Every group is unlocked before any is measured, so the comparison below doesn't depend
        // on what the profile had unlocked.
        for (const auto& [id, group] : store->GetPuzzleGroups())
            for (PuzzleDefinition* puzzle : store->GetPuzzlesOfGroup(group->GetId()))
                Profile::getInstance()->UnlockPuzzle(puzzle->id, false);
        std::vector<PuzzleDefinition*> best;
        for (const auto& [id, group] : store->GetPuzzleGroups()) {
            const std::vector<PuzzleDefinition*> members = store->GetPuzzlesOfGroup(group->GetId());
            // front() on an empty vector is undefined, so a group without puzzles is skipped.
            if (members.empty())
                continue;
            std::vector<PuzzleDefinition*> selectable = ChoosePuzzlePopup::SelectablePuzzles(members.front());
            // The strict comparison keeps the first of two equally large groups. With nothing
            // selectable the result stays empty, which the callers assert against.
            if (selectable.size() > best.size())
                best = selectable;
        }
        return best;
    }
};

TEST_F(ChoosePuzzlePopupTest, OpensOnThePageOfTheCurrentPuzzleAndPicksOne)
{
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    const std::vector<PuzzleDefinition*> puzzles = unlockLargestGroup();
    // The test needs two different puzzles: the last one as current and the first one as the new
    // pick.
    ASSERT_GE(puzzles.size(), 2u);
    PuzzleDefinition* current = puzzles.back();
    PuzzleDefinition* chosen = nullptr;
    ChoosePuzzlePopup* popup = ChoosePuzzlePopup::create(scene, current, false, [&](PuzzleDefinition* p) { chosen = p; });
    ASSERT_NE(popup, nullptr);
    const int n = static_cast<int>(popup->GetPuzzles().size());
    const kiln::Size background = ChoosePuzzlePopup::BackgroundSize(n);
    EXPECT_EQ(popup->getContentSize(), kiln::Size(background.width + 40, background.height + 40));
    // Integer division finds the last page: with 12 puzzles, 11 / 10 * 10 = 10. As the current
    // puzzle is the last, nothing lies to the right, and there is something to the left only
    // beyond ten.
    EXPECT_EQ(popup->GetFirstShownIndex(), (n - 1) / 10 * 10);
    EXPECT_EQ(popup->IsLeftShiftVisible(), n > 10);
    EXPECT_FALSE(popup->IsRightShiftVisible());

    // The puzzle already current changes nothing.
    const int activeBefore = DefinitionsManager::getInstance()->GetPuzzleGroup(current->groupId)->GetActivePuzzle();
    // The current puzzle is last in the list, so its button is at n - 1.
    popup->OnPuzzleButton(current, popup->GetButton(static_cast<size_t>(n - 1)));
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(DefinitionsManager::getInstance()->GetPuzzleGroup(current->groupId)->GetActivePuzzle(), activeBefore);

    // Another one becomes the group's active puzzle and is reported.
    EventLog events({kORVEventActivePuzzleInGroupChanged});
    popup->OnPuzzleButton(puzzles.front(), popup->GetButton(0));
    EXPECT_EQ(chosen, puzzles.front());
    EXPECT_EQ(popup->GetCurrent(), puzzles.front());
    EXPECT_EQ(DefinitionsManager::getInstance()->GetPuzzleGroup(current->groupId)->GetActivePuzzle(), puzzles.front()->id);
}

TEST_F(ChoosePuzzlePopupTest, ShiftsOnePageAtATimeAndNeverPastTheEnds)
{
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    const std::vector<PuzzleDefinition*> puzzles = unlockLargestGroup();
    ASSERT_FALSE(puzzles.empty());
    ChoosePuzzlePopup* popup = ChoosePuzzlePopup::create(scene, puzzles.front(), true, nullptr);
    ASSERT_NE(popup, nullptr);
    scene->addChild(popup, 100);
    const int n = static_cast<int>(popup->GetPuzzles().size());
    EXPECT_EQ(popup->GetFirstShownIndex(), 0);
    popup->ShiftPuzzles(false);
    EXPECT_EQ(popup->GetFirstShownIndex(), 0) << "nothing left of the first page";
    // No time passes between the two calls, so the second arrives while the first slide is still
    // running. With 25 puzzles the index has to be 10, not 20; with ten or fewer it stays at 0.
    popup->ShiftPuzzles(true);
    popup->ShiftPuzzles(true);
    EXPECT_EQ(popup->GetFirstShownIndex(), n > 10 ? 10 : 0) << "a second shift during the slide does nothing";
    advance(0.5);
    // Only a single page settles the answer here; with more puzzles, the right arrow depends on
    // how many pages remain.
    if (n <= 10) {
        EXPECT_FALSE(popup->IsRightShiftVisible());
    }

    // A current puzzle that is not in the list opens the first page.
    PuzzleDefinition stray;
    // The stray shares the group, so the popup still has that group's list to show; only the id is
    // missing from it.
    stray.id = 987654;
    stray.groupId = puzzles.front()->groupId;
    ChoosePuzzlePopup* other = ChoosePuzzlePopup::create(scene, &stray, false, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetFirstShownIndex(), 0);
}

TEST_F(ChoosePuzzlePopupTest, AWorkedGroupsPuzzlesWearTheWorkersBadgeOnceResearched)
{
    BoardScene* scene = enter(farmRules({5, 0, 0, 0}), 1);
    ASSERT_NE(scene, nullptr);
    const std::vector<PuzzleDefinition*> puzzles = unlockLargestGroup();
    ASSERT_FALSE(puzzles.empty());
    PuzzleDefinition* puzzle = puzzles.front();
    PuzzleGroup* group = DefinitionsManager::getInstance()->GetPuzzleGroup(puzzle->groupId);
    ASSERT_NE(group, nullptr);
    // The badge needs a worked group and finished research: either no requirement, or state 2.
    // State 1 with a requirement shows the research animation instead.
    struct Case {
        const char* what;
        bool worked;
        int research; // the requirement; 0 needs no research
        int state;
        bool badge, researching;
    };
    const Case cases[] = {
        {"worked, no research needed", true, 0, 0, true, false},
        {"worked and researched", true, 5, 2, true, false},
        {"worked, still in research", true, 5, 1, false, true},
        {"not worked", false, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        // The flag lives on the group and outlasts a round, so it is cleared each time; otherwise
        // the last case would still count as worked.
        group->SetChainValuesChanged(false);
        // A worker's action on the group marks it as worked.
        if (c.worked)
            Profile::getInstance()->ApplyEntityAction(18, static_cast<float>(group->GetId()), 0);
        puzzle->researchRequirement = c.research;
        Profile::getInstance()->SetPuzzleResearchState(puzzle->id, c.state);
        EXPECT_EQ(group->GetChainValuesChanged(), c.worked) << c.what;
        ChoosePuzzlePopup* popup = ChoosePuzzlePopup::create(scene, puzzle, false, nullptr);
        ASSERT_NE(popup, nullptr) << c.what;
        const auto& shown = popup->GetPuzzles();
        // Buttons share the list's indices, so the puzzle's place is looked up rather than
        // assumed. The end is ruled out before the subtraction.
        const auto at = std::find(shown.begin(), shown.end(), puzzle);
        ASSERT_NE(at, shown.end()) << c.what;
        kiln::MenuItemSprite* button = popup->GetButton(static_cast<size_t>(at - shown.begin()));
        ASSERT_NE(button, nullptr) << c.what;
        // Both images are checked, so the badge doesn't vanish while the button is pressed.
        for (kiln::Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
            kiln::Node* badge = image->getChildByTag(ChoosePuzzlePopup::kWorkerBadgeTag);
            EXPECT_EQ(badge != nullptr, c.badge) << c.what;
            if (badge) {
                const kiln::Size size = badge->getContentSize();
                EXPECT_GT(size.width, 0) << "the badge is a picture of the sheet";
                // For a centred badge 40 wide, x is 20 - 10 = 10: it sticks out 10 past the
                // image's left edge and rests on its bottom.
                EXPECT_EQ(badge->getPosition(), kiln::Vec2(size.width / 2 - 10, size.height / 2)) << c.what;
            }
            EXPECT_EQ(image->getChildByTag(ChoosePuzzlePopup::kResearchAnimTag) != nullptr, c.researching) << c.what;
        }
    }
}

} // namespace
} // namespace boardscenetest

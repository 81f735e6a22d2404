// Popup 15: a group's puzzles in pages of two rows of five.
#include "BoardScene/ChoosePuzzlePopup.h"
#include "Data/PuzzleDefinition.h"
#include "Data/PuzzleGroup.h"
#include "kiln/2d/MenuItem.h"
#include "BoardSceneFixture.h"

namespace boardscenetest {
namespace {

TEST(ChoosePuzzleLayoutTest, BackgroundAndFirstPageByTheParts)
{
    struct Case {
        int count;
        float width, height;
    };
    for (const Case& c : {Case{3, 356, 120}, Case{5, 584, 120}, Case{7, 584, 234}, Case{12, 584, 234}, Case{0, 14, 20}})
        EXPECT_EQ(ChoosePuzzlePopup::BackgroundSize(c.count), kiln::Size(c.width, c.height)) << c.count;
    struct Page {
        int index, count, first;
    };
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
        for (const auto& [id, group] : store->GetPuzzleGroups())
            for (PuzzleDefinition* puzzle : store->GetPuzzlesOfGroup(group->GetId()))
                Profile::getInstance()->UnlockPuzzle(puzzle->id, false);
        std::vector<PuzzleDefinition*> best;
        for (const auto& [id, group] : store->GetPuzzleGroups()) {
            const std::vector<PuzzleDefinition*> members = store->GetPuzzlesOfGroup(group->GetId());
            if (members.empty())
                continue;
            std::vector<PuzzleDefinition*> selectable = ChoosePuzzlePopup::SelectablePuzzles(members.front());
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
    ASSERT_GE(puzzles.size(), 2u);
    PuzzleDefinition* current = puzzles.back();
    PuzzleDefinition* chosen = nullptr;
    ChoosePuzzlePopup* popup = ChoosePuzzlePopup::create(scene, current, false, [&](PuzzleDefinition* p) { chosen = p; });
    ASSERT_NE(popup, nullptr);
    const int n = static_cast<int>(popup->GetPuzzles().size());
    const kiln::Size background = ChoosePuzzlePopup::BackgroundSize(n);
    EXPECT_EQ(popup->getContentSize(), kiln::Size(background.width + 40, background.height + 40));
    EXPECT_EQ(popup->GetFirstShownIndex(), (n - 1) / 10 * 10);
    EXPECT_EQ(popup->IsLeftShiftVisible(), n > 10);
    EXPECT_FALSE(popup->IsRightShiftVisible());

    // The puzzle already current changes nothing.
    const int activeBefore = DefinitionsManager::getInstance()->GetPuzzleGroup(current->groupId)->GetActivePuzzle();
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
    popup->ShiftPuzzles(true);
    popup->ShiftPuzzles(true);
    EXPECT_EQ(popup->GetFirstShownIndex(), n > 10 ? 10 : 0) << "a second shift during the slide does nothing";
    advance(0.5);
    if (n <= 10) {
        EXPECT_FALSE(popup->IsRightShiftVisible());
    }

    // A current puzzle that is not in the list opens the first page.
    PuzzleDefinition stray;
    stray.id = 987654;
    stray.groupId = puzzles.front()->groupId;
    ChoosePuzzlePopup* other = ChoosePuzzlePopup::create(scene, &stray, false, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetFirstShownIndex(), 0);
}

} // namespace
} // namespace boardscenetest

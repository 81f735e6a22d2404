// The morpher step (state 9): the mine's runes count down and turn into
// their mineral's normal result, or, when a chain caught them, into its
// explosion result.
#include <algorithm>
#include <cmath>
#include <string>

#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "Data/MineralDefinition.h"
#include "Events/ORVEventType.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "Ads/Fuseboxx.h"
#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"

// Rounds to the nearest index, so the two ends get half the range of the inner ones. With a count
// of 4, a draw of 0.1 gives 0, 0.5 gives 2 and 0.9 gives 3. An empty list gives -1, which callers
// must test before indexing.
int Board::PickSpreadIndex(int count)
{
    if (count <= 0)
        return -1;
    const int index = static_cast<int>(std::floor(GameRandom::NextUnit() * (count - 1) + 0.5));
    return std::clamp(index, 0, count - 1);
}

void Board::AddMorpherMineral(int kind, MineralDefinition* mineral)
{
    // The first mineral registered for a kind stays; later ones are ignored.
    if (mineral && !mMorphersTable.count(kind))
        mMorphersTable[kind] = mineral;
}

void Board::UpdateMorphers()
{
    float longest = 0.0f;
    // Removal waits until the loop is over, since RemoveMorpher would shift the entries the index
    // walks.
    std::vector<Puzzle*> morphed;
    // From the back: the order the analytics events and the morphs follow.
    for (size_t i = mMorphers.size(); i-- > 0;) {
        Puzzle* piece = mMorphers[i];
        auto entry = mMorphersTable.find(piece->GetPuzzleId());
        if (entry == mMorphersTable.end() || !entry->second)
            continue;
        const MineralDefinition* mineral = entry->second;
        float seconds = 0.0f;
        // Copied because the flag is cleared below while the analytics still need it.
        const bool explode = piece->mExplodeNext;
        // Taken before the morph, which changes the piece's kind.
        const std::string name = piece->GetDefinition() ? piece->GetDefinition()->nameKey : "";
        // The explode-next flag comes first: an exploding morpher neither
        // ticks nor needs to be awake.
        if (explode) {
            piece->mExplodeNext = false;
            piece->ChangeVisualState(Puzzle::Normal);
            seconds = piece->ChangeMorpherIntoPuzzle(true, mineral->hitTargetId);
        } else if (piece->TickObstacle()) {
            // A rune whose countdown is not over stays in mMorphers for a later move.
            seconds = piece->ChangeMorpherIntoPuzzle(false, mineral->jumpTargetId);
        } else {
            continue;
        }
        morphed.push_back(piece);
        // The morphs run side by side, so the longest one counts, not the sum: 0.4 s and 0.7 s
        // make a wait of 0.8 s with the margin below.
        longest = std::max(longest, seconds);
        if (Fuseboxx::IsEnabled()) {
            const Profile* profile = Profile::getInstance();
            const int village = profile && profile->CurrentVillage >= 0 ? profile->CurrentVillage : 0;
            FuseboxxHelper::Log("Mine rune", "Puzzle name", name, 37, new FuseboxxMineRuneData{explode});
            FuseboxxHelper::Log("Mine rune", "Village ID", 37, new FuseboxxMineRuneData{explode},
                                static_cast<float>(village));
        }
    }
    for (Puzzle* piece : morphed)
        RemoveMorpher(piece);
    // Zero means that nothing morphed or that no morph takes time, so the next step starts at
    // once.
    if (longest == 0.0f) {
        ChangeState(BOARD_STATE_UPDATING_OBSTACLES_DESTROYERS);
        return;
    }
    runAction(kiln::Sequence::create(kiln::DelayTime::create(longest + 0.1f), kiln::CallFunc::create([this] {
                                         postEvent(kORVEventRefreshToolsUsability,
                                                   "ORVEventType::kORVEventRefreshToolsUsability");
                                     })));
    ChangeStateAfter(BOARD_STATE_UPDATING_OBSTACLES_DESTROYERS, longest + 0.1f);
}

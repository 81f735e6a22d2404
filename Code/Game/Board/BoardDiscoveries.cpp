// Kinds the player meets for the first time on a board: unlocked at once,
// or, for the farm's kinds hidden in bushes, announced by the discovery popup
// of the scene (popup 16) before their pieces come out of the bushes. What a
// present holds is given the same way. Where no discovery popup opens (no
// scene, or a scene that cannot show one), the kind is still unlocked and the
// board moves on: a discovery is never lost and never keeps a move waiting.
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Profile/Profile.h"

void Board::UnlockPuzzleOf(Puzzle* piece)
{
    if (!piece)
        return;
    if (Profile* profile = Profile::getInstance())
        profile->UnlockPuzzle(piece->GetPuzzleId(), true);
}

void Board::RefreshPuzzlesOfKind(int kind)
{
    for (Puzzle* piece : GetPuzzlesOfKind(kind))
        piece->RevealFromBushes();
}

bool Board::discoveryPopupPending() const
{
    return mScene && (mScene->FindPopup(kDiscoveryPopupType) || mScene->IsPopupTypeQueued(kDiscoveryPopupType));
}

void Board::discoverWithoutPopup(PuzzleDefinition* definition, int nextState)
{
    mDiscoveryShown = nullptr;
    if (definition) {
        // What the popup records when the player dismisses it.
        if (Profile* profile = Profile::getInstance()) {
            profile->UnlockPuzzle(definition->id, true);
            profile->AddNewlyUnlockedObject(0, definition->id, true, -1);
            profile->SaveWithAchievements();
        }
        RefreshPuzzlesOfKind(definition->id);
    }
    // A scene that tried to open the popup has turned its input off.
    if (mScene && !mScene->HasOpenPopups())
        mScene->SetInteractive(true);
    ChangeStateAfter(nextState, 0.6f);
}

/*
 * Stores a group's new active puzzle before dispatching the change, so listeners reading the group
 * see the new one.
 */
#include "Data/PuzzleGroup.h"

#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"

void PuzzleGroup::SetActivePuzzle(int puzzleId)
{
    if (mActivePuzzle == puzzleId)
        return;
    mActivePuzzle = puzzleId;
    dispatchEvent(new ORVEventActivePuzzleInGroupChanged(new ActionIntIntData(mId, puzzleId)));
}

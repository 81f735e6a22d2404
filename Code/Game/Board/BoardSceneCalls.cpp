// What the board asks of the scene around it: the village its kept board
// belongs to and the next-collectible bubble over a chain. A board played
// without a scene keeps the bubble's type only.
#include "Board/Board.h"
#include "Board/Puzzle.h"
#include "BoardScene/BoardScene.h"

int Board::GetVillageId() const
{
    return mScene ? mScene->GetVillageId() : BoardScene::kNoVillageId;
}

void Board::ShowBubble(int type)
{
    mBubbleType = type;
    if (!mScene || mChain.empty())
        return;
    Puzzle* newest = mChain.back();
    const kiln::Vec2 point = newest->getParent() ? newest->getParent()->convertToWorldSpace(newest->GetCenter())
                                                 : newest->GetCenter();
    mScene->ShowNextCollectibleBubble(type, mChain.front()->GetPuzzleId(), point);
}

void Board::HideBubble()
{
    mBubbleType = -1;
    if (mScene)
        mScene->RemoveNextCollectibleBubble();
}

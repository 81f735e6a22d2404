/*
 * Turns an action record into the matching tool object and holds the steps the tools share:
 * checking a tap, reading the record's number and marking a chosen piece. CanTarget() joins the
 * two checks that each subclass supplies. create() returns a plain new object without keeping a
 * pointer to it, so deleting it falls to the caller.
 */
#include "Board/ToolAwaitingAction.h"

#include "Audio/AudioManager.h"
#include "Board/Board.h"
#include "Board/ToolCollectGroupAwaitingAction.h"
#include "Board/ToolCollectGroupIn3x3AwaitingAction.h"
#include "Board/ToolCollectInTriangleAwaitingAction.h"
#include "Board/ToolSwitchPuzzlesAwaitingAction.h"
#include "BoardScene/BoardScene.h"
#include "Data/EntityDefinition.h"
#include "Events/ORVEventData.h"
#include "kiln/2d/Sprite.h"

AwaitingAction* AwaitingAction::create(const ActionData* record)
{
    if (!record)
        return nullptr;
    switch (record->mAction) {
    case kSwitchCode:
        return new SwitchPuzzlesAwaitingAction(record);
    case kGroupIn3x3Code:
        return new CollectPuzzlesFromGroupIn3x3AwaitingAction(record);
    case kTriangleCode:
        return new CollectPuzzlesInTriangleAwaitingAction(record);
    case kGroupCode:
        return new CollectPuzzlesFromGroupAwaitingAction(record);
    default:
        return nullptr;
    }
}

bool AwaitingAction::CanTarget(Board* board, Puzzle* piece, const std::vector<Puzzle*>& targets) const
{
    // The null test has to come first, because subclass checks dereference the piece.
    return piece && CanAddTarget(piece, targets) && IsValidTarget(board, piece);
}

int AwaitingAction::value() const
{
    // Without a record the value reads as 0.
    return mRecord ? static_cast<int>(mRecord->mParam1) : 0;
}

void AwaitingAction::addMarker(Board* board, Puzzle* piece)
{
    // The marker is the picture of the tool the scene has in use, where a
    // target was chosen; a board played outside a scene marks nothing.
    BoardScene* scene = board ? board->GetScene() : nullptr;
    const EntityDefinition* tool = scene ? scene->GetToolInUse() : nullptr;
    // A tool can only come from a scene, and a scene only from a board, so past this test the
    // board is known to be non-null.
    if (!piece || !tool)
        return;
    kiln::Sprite* marker = kiln::Sprite::createWithSpriteFrameName(tool->graphicsName + ".png");
    if (!marker)
        return;
    marker->setScale(0.5f);
    board->AddToolMarker(piece, marker);
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlaySound(145);
}

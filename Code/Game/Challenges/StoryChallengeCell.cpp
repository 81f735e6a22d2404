/*
 * Builds the row of one story challenge from parts that ChallengeCell supplies: sized cell, frame,
 * picture and reward area, in that order. create() does the two-step construction and hands back
 * an autoreleased cell, or null when a required step of init() fails.
 */
#include "Challenges/StoryChallengeCell.h"

#include "UI/MWRewardButton.h"
#include "kiln/2d/Menu.h"

StoryChallengeCell* StoryChallengeCell::create(ITableCellDestructionListener* listener, const kiln::Size& size,
                                               ChallengeDefinition* challenge, bool withFrame, bool showReward)
{
    if (!challenge)
        return nullptr;
    auto* cell = new StoryChallengeCell(listener);
    if (!cell->init(size, 0, challenge, withFrame, showReward)) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    return cell;
}

bool StoryChallengeCell::init(const kiln::Size& size, ChallengeCellMode mode, ChallengeDefinition* challenge,
                              bool withFrame, bool showReward)
{
    if (!initCell(size, mode, challenge) || !AddChallengeFrame(withFrame) || !AddRepresentation(324))
        return false;
    AddRewardArea(43, "reward button - quest", true);
    // Each part is tested for null, so a reward area that left one of them unset is no error.
    for (kiln::Node* part : {static_cast<kiln::Node*>(mpMenu), mpRewardPreview, mpRewardLabel})
        if (part)
            part->setVisible(showReward);
    // A hidden claim button must not take a tap either.
    if (mpMenu && !showReward)
        mpMenu->setEnabled(false);
    return true;
}

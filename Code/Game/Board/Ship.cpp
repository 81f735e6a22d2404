/*
 * Builds a board piece that picks its picture from the loaded sprite frames, shows a heading
 * through image states and keeps a list of actions for later. create() settles the picture before
 * init() and only afterwards decides whether the ship needs heading states of its own.
 * SetDirection() drives whichever states exist.
 */
#include "Board/Ship.h"

#include "Board/PuzzleImageStates.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/SpriteFrameCache.h"

namespace {
// "boat" becomes "boat.png", while a name with a dot passes unchanged. An empty name would give
// ".png", so create() tests imageName itself.
std::string frameNameOf(const std::string& imageName)
{
    return imageName.find('.') == std::string::npos ? imageName + ".png" : imageName;
}

bool hasFrame(const std::string& name)
{
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    return frames && frames->getSpriteFrameByName(name);
}
} // namespace

Ship::Ship(PuzzleDefinition* definition)
    : Puzzle(definition)
{
}

Ship* Ship::create(PuzzleDefinition* definition, const std::string& imageName)
{
    if (!definition)
        return nullptr;
    auto* ship = new Ship(definition);
    ship->mPendingActions.clear();
    // The level's picture when the sheet has it, else the kind's own.
    std::string image = frameNameOf(imageName);
    if (imageName.empty() || !hasFrame(image))
        image = definition->imageName;
    if (!ship->init(image, definition)) {
        delete ship;
        return nullptr;
    }
    // Headings only where the sheet carries the eight pictures.
    const std::string base = image.substr(0, image.find('.'));
    // For "boat.png" this looks for "boat_01.png". The ship owns these states and deletes them in
    // its destructor.
    if (!ship->GetImageStates() && hasFrame(base + "_01.png"))
        ship->mHeadingStates = new PuzzleImageStates(ship, image);
    ship->autorelease();
    return ship;
}

Ship::~Ship()
{
    mPendingActions.clear();
    delete mHeadingStates;
}

void Ship::ChangeVisualState(int state)
{
    Puzzle::ChangeVisualState(state);
    // Reads the state back after the base call instead of trusting the argument, so the highlight
    // follows the state really in force.
    if (GetVisualState() == Normal)
        ShowHighlight();
}

bool Ship::IsZOrderInUpperBand() const
{
    return getLocalZOrder() >= 55 && getLocalZOrder() <= 61;
}

bool Ship::IsZOrderInLowerBand() const
{
    return getLocalZOrder() >= 0 && getLocalZOrder() <= 6;
}

void Ship::RunPendingActions()
{
    if (mPendingActions.empty())
        return;
    const kiln::Vector<kiln::FiniteTimeAction*> actions = mPendingActions;
    // Emptied before the sequence is built, so a second call finds nothing to run again.
    mPendingActions.clear();
    runAction(kiln::Sequence::create(actions));
}

void Ship::SetPendingActions(const kiln::Vector<kiln::FiniteTimeAction*>& actions)
{
    mPendingActions = actions;
}

void Ship::SetDirection(int direction)
{
    // Recorded even when there are no states to show it, so GetDirection() still answers.
    mDirection = direction;
    if (PuzzleImageStates* states = GetImageStates())
        states->SetState(direction);
    else if (mHeadingStates)
        mHeadingStates->SetState(direction);
}

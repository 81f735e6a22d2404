/*
 * Turns puzzle events into changes of the profile's research data. HandleEvent sorts three event
 * types: one sets the mActive flag, one reports collected pieces and counts only while that flag
 * is on, and one reports an unlocked kind and is handled whatever the flag says. Both handlers
 * fetch the profile anew for each event and save it at most once, after their loop, and only when
 * something changed.
 */
#include "Profile/ResearchUnlockListener.h"

#include "Board/Puzzle.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Events/ORVEventDispatcher.h"
#include "Profile/Profile.h"

ResearchUnlockListener::ResearchUnlockListener()
{
    StartListening();
}

void ResearchUnlockListener::RegisterEventTypes()
{
    addEventListener(this, kORVEventSetResearchListenerActive);
    addEventListener(this, kORVEventPuzzlesCollected);
    addEventListener(this, kORVEventPuzzleWasUnlocked);
}

bool ResearchUnlockListener::HandleEvent(const ORVEvent* event)
{
    switch (event->GetType()) {
    case kORVEventSetResearchListenerActive:
        if (const auto* active = event->GetDataAs<ORVEventData<bool>>())
            mActive = active->GetValue();
        break;
    case kORVEventPuzzlesCollected:
        if (mActive)
            onPuzzlesCollected(event);
        break;
    case kORVEventPuzzleWasUnlocked:
        onPuzzleUnlocked(event);
        break;
    default:
        break;
    }
    return false;
}

void ResearchUnlockListener::onPuzzlesCollected(const ORVEvent* event)
{
    Profile* profile = Profile::getInstance();
    const auto* collected = event->GetDataAs<PuzzlesCollectedData>();
    if (!profile || !collected)
        return;
    bool added = false;
    // The research state is read again for each piece: with three pieces of one kind, the third
    // adds nothing if the second moved the state away from 1.
    for (const Puzzle* piece : collected->mPuzzles) {
        const PuzzleDefinition* definition = piece ? piece->GetDefinition() : nullptr;
        // A kind whose research completed on an earlier piece of this chain
        // takes no more points.
        if (!definition || profile->GetPuzzleResearchState(definition->id) != 1)
            continue;
        profile->AddPuzzleResearchProgress(definition, 1);
        added = true;
    }
    if (added)
        profile->SaveWithAchievements();
}

void ResearchUnlockListener::onPuzzleUnlocked(const ORVEvent* event)
{
    Profile* profile = Profile::getInstance();
    const auto* unlocked = event->GetDataAs<ORVEventData<int>>();
    const DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!profile || !unlocked || !store)
        return;
    const PuzzleDefinition* definition = store->GetPuzzleDefinition(unlocked->GetValue());
    if (!definition)
        return;
    bool removed = false;
    // The removal stands on the left of || so that it runs for each id; with the operands swapped,
    // the first success would skip the rest.
    for (int leading : definition->unlockedByPuzzleIds)
        removed = profile->RemoveLongChainCounter(leading) || removed;
    if (removed)
        profile->SaveWithAchievements();
}

#pragma once
// A notice takes every touch while it shows, and the village's board popups
// wait for the notice queue: the player's next tap waits until the notices
// on screen and queued (a challenge met or given, a worker arriving) have
// gone by themselves.
#include <algorithm>
#include <vector>

#include "Notifications/DialogNotification.h"
#include "Notifications/PNManager.h"
#include "Scenes/MWScene.h"
#include "UI/MessagePopup.h"

namespace gametest {

template <typename Frame>
void letNoticesPass(Frame&& frame, double step, double seconds = 10.0)
{
    for (double t = 0; t < seconds; t += step) {
        PNManager* notices = PNManager::getInstance();
        if (!notices || notices->AreNotificationsFinished())
            return;
        frame(step);
    }
}

// A tutorial's dialog line on screen or waiting in the notice queue.
inline bool dialogLineWaiting()
{
    PNManager* notices = PNManager::getInstance();
    if (!notices)
        return false;
    if (dynamic_cast<DialogNotification*>(notices->GetCurrentNotification()))
        return true;
    const std::vector<int> queued = notices->QueuedKinds();
    return std::find(queued.begin(), queued.end(), PNManager::kDialog) != queued.end();
}

// A tutorial's dialog line takes every touch until the player taps it away:
// each line is tapped once it has come in, for the given time; done once the
// lines said have gone and none is left to say. runFor(seconds) runs frames,
// tapLine(bubble) touches the line's bubble.
template <typename RunFor, typename TapLine>
void tapAwayDialogLines(RunFor&& runFor, TapLine&& tapLine, double seconds = 6.0)
{
    bool tapped = false;
    for (double t = 0; t < seconds; t += 0.5) {
        runFor(0.5);
        PNManager* notices = PNManager::getInstance();
        auto* line = notices ? dynamic_cast<DialogNotification*>(notices->GetCurrentNotification()) : nullptr;
        if (line && !line->IsHidden()) {
            tapLine(line->GetBubble());
            tapped = true;
            continue;
        }
        if (tapped && !dialogLineWaiting())
            return;
    }
}

// The OK of a tutorial's lesson popup on top of the scene (the fields' lesson
// on entering the first farm), which the player reads and closes; null when
// none shows.
inline MWButton* lessonPopupButton(MWScene* scene)
{
    auto* lesson = scene ? dynamic_cast<MessagePopup*>(scene->GetTopPopup()) : nullptr;
    return lesson ? lesson->GetButton() : nullptr;
}

} // namespace gametest

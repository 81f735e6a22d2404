/*
 * Turns an ad-reward event into a confirmation popup: the event's values become the amount text,
 * and its callback runs when the player presses the button. Without event data or a scene, the
 * event is reported as not handled and nothing is shown.
 */
#include "Stand-ins/AdRewardDialogStandIn.h"

#include <string>

#include "Ads/FuseboxxHelper.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Scenes/MWScene.h"
#include "UI/ConfirmationPopup.h"

AdRewardDialogStandIn::AdRewardDialogStandIn(MWScene* scene)
    : mpScene(scene)
{
    StartListening();
}

AdRewardDialogStandIn::~AdRewardDialogStandIn() = default;

void AdRewardDialogStandIn::RegisterEventTypes()
{
    addEventListener(this, kORVEventDisplayAdRewardDialog);
}

bool AdRewardDialogStandIn::HandleEvent(const ORVEvent* event)
{
    const auto* data = event ? event->GetDataAs<DisplayAdRewardDialogData>() : nullptr;
    if (!data || !mpScene)
        return false;
    // mValue2 is the amount and mValue1 selects the currency name, so a value of 50 gives "+50 "
    // followed by that name.
    const std::string amount = "+" + std::to_string(data->mValue2) + " " + FuseboxxHelper::GetCurrencyName(data->mValue1);
    // Copied to locals so that the button's function depends neither on this listener nor on the
    // event data, which it may outlive. The scene pointer itself must stay valid while the popup
    // is open.
    MWScene* scene = mpScene;
    std::function<void()> collect = data->mCallback;
    scene->TryToAddPopup(20,
                         new ConfirmationPopupData(
                             MWScene::GetText("ad_reward_h"), amount,
                             [scene, collect] {
                                 // Must be the same number the popup was added under above.
                                 scene->ClosePopup(20);
                                 if (collect)
                                     collect();
                             },
                             {}, MWScene::GetText("ad_reward_collect"), false, ""),
                         true);
    return true;
}

#pragma once
// Stand-in for the notification queue's ad-reward dialog (a dialog notice
// of the notifications issue) until it is built: it hears the village's
// "DisplayAdRewardDialog" and shows the reward in a confirmation popup
// whose one button runs the event's collect function. The village scene
// owns one while it lives. The notifications issue replaces it in
// PNManager and deletes it.
#include "Events/ORVEventListener.h"

class MWScene;

class AdRewardDialogStandIn : public ORVEventListener {
public:
    explicit AdRewardDialogStandIn(MWScene* scene);
    ~AdRewardDialogStandIn() override;

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

private:
    MWScene* mpScene;
};

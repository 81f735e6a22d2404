#pragma once
// Stand-in for the worker-bought notice (WorkerBoughtNotification) until the
// notifications issue builds it: on kORVEventCreateWorkerBoughtNotification
// it shows the worker's picture at the top of the running scene for a
// moment, then hands that sprite to the record's arrival call (as the notice
// does when it hides its worker) and takes it away. The village scene owns
// it while it shows.
#include "Events/ORVEventListener.h"

class WorkerBoughtNotificationStandIn : public ORVEventListener {
public:
    static constexpr float kShowSeconds = 1.5f;

    WorkerBoughtNotificationStandIn();
    ~WorkerBoughtNotificationStandIn() override;
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    int GetShownCount() const { return miShown; }

private:
    int miShown = 0;
};

#pragma once
// A listener made of one function; whoever creates it registers it. The
// function may unregister and delete its own listener: it runs from a copy
// held for the length of the call, so the listener's death does not pull the
// function's captures out from under it.
#include <functional>
#include <memory>

#include "Events/ORVEventListener.h"

class ORVEventListenerFunctional : public ORVEventListener {
public:
    using Function = std::function<bool(ORVEventListenerFunctional* self, const ORVEvent* event)>;

    explicit ORVEventListenerFunctional(Function function);
    ~ORVEventListenerFunctional() override;

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override {}

    // Makes the listener delete itself once a call of its function has
    // returned true and it has left its lists (the one-shot listeners of
    // runOnEvent). The deletion comes after the function returns, never
    // during it.
    void SetOneShot(bool oneShot) { mOneShot = oneShot; }

private:
    std::shared_ptr<Function> mFunction;
    bool mOneShot = false;
    // A one-shot listener that left its lists while calls of it were still
    // running (nested deliveries) dies when the outermost call returns.
    bool mDeleteWhenDone = false;
    // Set while HandleEvent runs, so that it learns when the listener dies
    // during the call.
    bool* mDestroyedFlag = nullptr;
};

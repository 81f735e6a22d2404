#pragma once
// Instant actions do their work in a single step: flip visibility, remove
// their node or call a function. Run on a node, one acts in the action
// manager's next update; inside a Sequence it acts once, when its turn comes.
// update ignores t: every call acts.
#include <functional>

#include "kiln/2d/Action.h"

namespace kiln {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

    bool isDone() const override;
    // update(1).
    void step(float dt) override;

protected:
    ActionInstant() = default;
};

// Makes a visible target invisible and an invisible one visible.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();

    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float t) override;

private:
    ToggleVisibility() = default;
};

// Removes the target from its parent, with or without cleanup. The action
// manager keeps the node alive until the step that removed it returns.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup);

    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float t) override;

private:
    explicit RemoveSelf(bool cleanup)
        : _cleanup(cleanup)
    {
    }

    bool _cleanup;
};

// Calls a function; an empty one does nothing.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);

    CallFunc* clone() const override;
    // Calls the same function again.
    CallFunc* reverse() const override;
    void update(float t) override;

    virtual void execute();

protected:
    CallFunc() = default;

private:
    std::function<void()> _function;
};

// Calls a function with the target node; an empty one does nothing.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);

    CallFuncN* clone() const override;
    void execute() override;

private:
    CallFuncN() = default;

    std::function<void(Node*)> _functionN;
};

} // namespace kiln

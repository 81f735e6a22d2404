#pragma once
// Stand-in for `LandSave` (the saved state of one kingdom land) until the
// profile-and-saves issue builds it: the land record owns one and the store
// resets it when the dynamic data is reloaded. Replace with `LandSave`.
class LandDefinition;

class LandSaveStandIn {
public:
    explicit LandSaveStandIn(LandDefinition* owner) : mOwner(owner) {}
    LandDefinition* GetOwner() const { return mOwner; }
    void Reset() { ++resets; }

    int resets = 0;

private:
    LandDefinition* mOwner;
};

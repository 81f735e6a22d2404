#pragma once
// The right page of the almanac's challenges tab that explains the challenges
// of the place the player is in: a legend title and, under it, the
// instruction text spoken by the herald (none when the text is empty).
#include <string>

#include "Almanac/AlmanacRightTab.h"
#include "Events/ORVEventListener.h"

class HeroldInstructions;
class MWDecoratedLabel;

class InstructionsTab : public AlmanacRightTab, public ORVEventListener {
public:
    bool init(const std::string& text, float width, float height);

    bool HandleEvent(const ORVEvent*) override { return false; }
    void RegisterEventTypes() override {}
    void OnTabClosing() override {}

    const std::string& GetText() const { return msText; }
    HeroldInstructions* GetHerold() const { return mpHerold; }
    MWDecoratedLabel* GetLegend() const { return mpLegend; }

protected:
    std::string msText;
    HeroldInstructions* mpHerold = nullptr;
    MWDecoratedLabel* mpLegend = nullptr;
};

#pragma once
// The choice of the royal quest to start: the royal quests manager's offers,
// one row each with the quest's challenge, reward and price. A paid-for
// choice asks the royal quests page to start the quest (the page pays once
// the server accepted it); the popup stays until the board is entered, a
// warning closes it, or the player closes it.
#include <vector>

#include "UI/MWPopup.h"

class RoyalQuestCellSmall;
namespace kiln {
class Menu;
class Ref;
} // namespace kiln

class ChooseNewRoyalQuestPopup : public MWPopup {
public:
    static constexpr int kType = 33;

    static ChooseNewRoyalQuestPopup* create(MWScene* scene);
    ~ChooseNewRoyalQuestPopup() override;
    bool init() override;
    void SetTouchEnabled(bool enabled) override;
    void OnCloseClicked(kiln::Ref* sender);

    const std::vector<RoyalQuestCellSmall*>& GetOfferCells() const { return mOfferCells; }
    kiln::Menu* GetCloseMenu() const { return mpCloseMenu; }

private:
    explicit ChooseNewRoyalQuestPopup(MWScene* scene);

    kiln::Menu* mpCloseMenu = nullptr;
    std::vector<RoyalQuestCellSmall*> mOfferCells;
};

#pragma once
// Shown in a village before its farm board: the gold price of entering, the
// length of the farm year in moves and the offer to double it for runes.
// Entering spends the gold (and the runes reserved for doubling) and fades
// into the farm board.
#include <functional>

#include "UI/MWPopup.h"

namespace kiln {
class Label;
class Menu;
class Scene;
} // namespace kiln

class MWButton;
class VillageDefinition;

class EnterFieldPopup : public MWPopup {
public:
    static EnterFieldPopup* create(MWScene* scene, VillageDefinition* village, bool fingerOnEnter);
    static EnterFieldPopup* createFromData(MWScene* scene, PopupData* data);
    ~EnterFieldPopup() override;

    void BuyForMoneyCallback();
    void OnBuyDoubleMovesWithRunes();
    void OnClose();
    void SetTouchEnabled(bool enable) override;

    // Where the board is left for; the main menu's road uses its own.
    using ReturnFactory = std::function<kiln::Scene*()>;
    void SetReturnFactory(ReturnFactory factory) { mReturnFactory = std::move(factory); }

    int GetEnterPrice() const;
    int GetYearLength() const;
    int GetMovesMultiplier() const { return miMovesMultiplier; }
    int GetRunesReserved() const { return miRunesReserved; }
    bool HasEntered() const { return mbEntered; }
    MWButton* GetEnterButton() const { return mpEnterButton; }
    MWButton* GetDoubleButton() const { return mpDoubleButton; }
    kiln::Label* GetMovesLabel() const { return mpMovesLabel; }

private:
    explicit EnterFieldPopup(MWScene* scene) : MWPopup(scene, 3) {}
    bool initPopup(VillageDefinition* village);

    VillageDefinition* mpVillage = nullptr;
    int miMovesMultiplier = 1;
    int miRunesReserved = 0;
    bool mbEntered = false;
    bool mbLeaving = false;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpEnterButton = nullptr;
    MWButton* mpDoubleButton = nullptr;
    kiln::Label* mpMovesLabel = nullptr;
    ReturnFactory mReturnFactory;
};

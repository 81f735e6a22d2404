#pragma once
// Popup 4: the cave, a mine board with fixed conditions, entered for a gold
// price before the village owns its mine lift: always 10 moves from the
// first tier, nothing to choose.
#include <functional>

#include "UI/MWPopup.h"

namespace kiln {
class Menu;
}
class MWButton;
class VillageDefinition;

class EnterCavePopup : public MWPopup {
public:
    static constexpr int kCaveMoves = 10;

    static EnterCavePopup* create(MWScene* scene, VillageDefinition* village, bool finger);
    static EnterCavePopup* createFromData(MWScene* scene, PopupData* data);

    void BuyForMoneyCallback();
    void SetTouchEnabled(bool enable) override;
    void HandleShowAnimationFinished() override;
    // The tutorial's hint to leave the cave for now.
    void SuggestClosing();


    int GetEnterPrice() const;
    kiln::Node* GetFinger() const { return mpFinger; }
    bool HasEntered() const { return mbEntered; }
    MWButton* GetEnterButton() const { return mpEnterButton; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    kiln::Node* GetText() const { return mpText; }
    kiln::Node* GetPicture() const { return mpPicture; }

private:
    explicit EnterCavePopup(MWScene* scene) : MWPopup(scene, 4) {}
    bool initPopup(VillageDefinition* village, bool finger);
    void putFingerOn(kiln::Node* target);

    VillageDefinition* mpVillage = nullptr;
    bool mbFinger = false;
    kiln::Node* mpFinger = nullptr;
    bool mbEntered = false;
    bool mbLeaving = false;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpEnterButton = nullptr;
    MWButton* mpCloseButton = nullptr;
    kiln::Node* mpText = nullptr;
    kiln::Node* mpPicture = nullptr;
};

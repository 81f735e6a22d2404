#pragma once
// StandIn for the village scene (the village issue) where a test needs a
// plain village or board scene: naming what it stands for, with the top and
// bottom bars of its kind and the end of the experience boost heard from the
// time manager, as the real scene will have them. The back key returns to
// the main menu through the clouds. The kingdom is KingdomScene; kind 1 is
// refused here.
#include "Scenes/MWScene.h"

class GameSceneStandIn : public MWScene {
public:
    static GameSceneStandIn* create(int sceneKind, int village);
    ~GameSceneStandIn() override;
    bool init() override;

    VillageDefinition* GetVillageDefinition() override { return mpVillage; }
    void SetInteractive(bool interactive) override { mbInteractive = interactive; }
    void OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event) override;

    int GetVillage() const { return miVillage; }
    bool IsInteractive() const { return mbInteractive; }

private:
    GameSceneStandIn(int sceneKind, int village);
    void CreateBars();

    int miVillage;
    VillageDefinition* mpVillage = nullptr;
    bool mbInteractive = true;
};

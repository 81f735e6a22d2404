#pragma once
// The scene of the kingdom map: the map of land 1 with the shared top and
// bottom bars, the back key that leaves for another scene, and what the
// kingdom does on entering (daily reward, tutorials, unseen special offers).
#include <functional>

#include "Scenes/MWScene.h"

class LandLayer;

class KingdomScene : public MWScene {
public:
    static constexpr int kSceneKind = 1;
    static constexpr int kContentGateDialog = 245;

    static KingdomScene* create();
    ~KingdomScene() override;
    bool init() override;

    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool interactive) override;
    bool IsInteractive() const { return mbInteractive; }
    void OnPopupOpened(MWPopup* popup) override;
    bool CanShowNotification(int notificationType) override;
    std::string GetActiveVillageDesc() override { return "Kingdom"; }
    int GetSceneMusic() override { return 1; }
    void OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event) override;
    bool OnBackButton(kiln::Event* event) override;
    void onEnterTransitionDidFinishAfterAchievementCheck() override;
    virtual void CancelTouches(kiln::Touch*, kiln::Event*) {}

    // Leaves the kingdom once: popups and notifications go, touches stop,
    // and the map plays its leaving sequence before the next scene.
    void LeaveKingdomAndGoToAnotherScene(std::function<kiln::Scene*()> nextScene);
    bool IsLeaving() const { return static_cast<bool>(mfnPendingSceneChange); }

    LandLayer* GetLandLayer() const { return mpLandLayer; }
    bool IsCastleBuilt() const;
    void ArriveCaravanAtObstacle(int caravanId, std::function<void()> done);

private:
    KingdomScene();

    bool mbInteractive = true;
    LandLayer* mpLandLayer = nullptr;
    std::function<kiln::Scene*()> mfnPendingSceneChange;
};

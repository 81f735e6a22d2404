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
    // The map for sharing, drawn without the interface into
    // "kingdomSceneScreenshot.jpg" (KingdomSceneScreenshot.cpp); empty when
    // no picture was written.
    std::string PrepareSceneScreenshot() override;
    virtual void CancelTouches(kiln::Touch*, kiln::Event*) {}

    // Leaves the kingdom once: popups and notifications go, touches stop,
    // and the map plays its leaving sequence before the next scene.
    void LeaveKingdomAndGoToAnotherScene(std::function<kiln::Scene*()> nextScene);
    bool IsLeaving() const { return static_cast<bool>(mfnPendingSceneChange); }

    LandLayer* GetLandLayer() const { return mpLandLayer; }
    bool IsCastleBuilt() const;
    bool IsFirstDecorBuilt() const;
    bool IsSpoilerBubbleVisible() const;

    // The tutorial's prompts on the map (KingdomSceneTutorial.cpp). Each
    // calls done when the player has done what the finger asks.
    // A finger on the spot, once the notices have gone; a tap that begins
    // and ends on the spot (or leaving the map first) is done. A spot the
    // map does not hold is done at once.
    void TutorialSuggestClickingOnSpot(int spotId, std::function<void()> done);
    // A finger on the bottom bar's castle button; done when the castle has
    // been built and the rate-the-game popup opens. Leaving the map ends
    // the prompt without done.
    void TutorialSuggestBuyingCastle(int buttonIndex, std::function<void()> done);
    // A finger on the kingdom's name banner; done when the kingdom has been
    // renamed. Leaving the map ends the prompt without done.
    void TutorialSuggestChangingKingdomName(std::function<void()> done);
    // The castle's button is allowed (the land's flag) and the bar redrawn.
    void PrepareCastleSuggestion();
    // The caravan goes on from the obstacle the tutorial held it at.
    void ContinueCaravanAtObstacle(int caravanId, std::function<void()> done);
    // What a running prompt left: gone with the scene, done not called.
    void EndTutorialSuggestions();

private:
    KingdomScene();

    bool mbInteractive = true;
    LandLayer* mpLandLayer = nullptr;
    std::function<kiln::Scene*()> mfnPendingSceneChange;
};

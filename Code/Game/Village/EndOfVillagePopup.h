#pragma once
// Popup 11: the end of a village. It asks whether to leave; on yes it sums
// the village up (the influence reward counts up while the experience bar
// drains, the tools and then the workers fly into the wagon while a counter
// counts them) and shows continue, which grants the influence once and
// closes. The village scene reads locked (no back key once the sequence
// runs) and accepted (continue, not cancel) when the popup closes.
#include <functional>
#include <vector>

#include "UI/MWPopup.h"

class EntityDefinition;
class MWButton;
class MWGUIBackground;
class MWScale9Node;
class MWScaleBar;
class VillageDefinition;
namespace kiln {
class Label;
class Menu;
class ProgressTimer;
class Sprite;
} // namespace kiln
namespace SamAnim {
class SamAnimNode;
}

class EndOfVillagePopup : public MWPopup {
public:
    // Icons flying into the wagon for the workers: one per worker up to
    // this many, else shares of it.
    static constexpr int kMaxWorkerItems = 20;

    static EndOfVillagePopup* create(MWScene* scene, VillageDefinition* village);
    bool init(VillageDefinition* village);

    void ShowPopup(float duration) override;
    void SetTouchEnabled(bool enabled) override;
    void update(float dt) override;
    // Switches the texts from the tool phase to the worker phase.
    void FadeInFadeOutCounter();

    // (entity id, count) of the village's workers with any, then -1 for the
    // free workers, in ascending id order; the icons that fly for them.
    static std::vector<int> WorkerItems(const std::vector<std::pair<int, int>>& workers, float& total);

    // The close button's way out, and the back key's while the question
    // shows: accepted stays false and the game hears of it (231). Nothing
    // once the sequence runs.
    void Cancel();
    bool IsLocked() const { return mbLocked; }
    bool IsAccepted() const { return mbAccepted; }
    MWButton* GetYesButton() const { return mpYesButton; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    MWButton* GetContinueButton() const { return mpContinueButton; }
    kiln::Label* GetMessageLabel() const { return mpMessageLabel; }
    kiln::Label* GetSecondLabel() const { return mpSecondLabel; }
    kiln::Label* GetInfluenceLabel() const { return mpInfluenceLabel; }
    kiln::Label* GetTotalLabel() const { return mpTotalLabel; }
    kiln::Sprite* GetWagon() const { return mpWagon; }
    float GetInfluenceValue() const { return mfInfluenceValue; }
    float GetWorkersValue() const { return mfWorkersValue; }
    float GetToolsCounted() const { return mfToolsCounted; }
    const std::vector<EntityDefinition*>& GetTools() const { return mTools; }
    const std::vector<int>& GetWorkerItems() const { return mWorkerItems; }

private:
    explicit EndOfVillagePopup(MWScene* scene) : MWPopup(scene, 11) {}
    void ShowFirstScreen();
    void OnYes();
    void OnContinue();
    void SetTotalValue(float value);
    void StartInfluenceCount();
    // How the icons of a phase fly into the wagon: from 132 points right of
    // it at the height, one every 0.1 s, each counted as it lands; the
    // phase's next step after the last.
    struct WagonFlight {
        float height;
        float flightTime;
        int topZ;
        float endDelay;
        std::function<void()> count;
        std::function<void()> then;
    };
    void FlyIntoWagon(const std::vector<kiln::Node*>& items, const WagonFlight& flight);
    void StartToolPhase();
    void StartWorkerPhase();
    void CountTool();
    void CountWorker();
    void EndSequence();
    void PulseWagon(float delay);
    kiln::Node* CreateToolItem(EntityDefinition* tool);

    int miWorkersCounted = 0;
    float mfWorkersValue = 0;
    float mfValuePerWorkerItem = 0;
    float mfWorkersTotal = 0;
    float mfToolsCounted = 0;
    float mfWorkerPitchStep = 0;
    float mfWorkerPitch = 1.0f;
    float mfInfluenceTarget = 0;
    float mfInfluenceValue = 0;
    float mfInfluenceRate = 0;
    float mfInfoBarTop = 0;
    float mfToolPitch = 1.0f;
    float mfToolPitchStep = 0;
    bool mbLocked = false;
    bool mbAccepted = false;
    bool mbCounting = false;
    bool mbGranted = false;
    kiln::Menu* mpMenu = nullptr;
    MWButton* mpCloseButton = nullptr;
    MWButton* mpYesButton = nullptr;
    MWScale9Node* mpFrame = nullptr;
    MWGUIBackground* mpPanel = nullptr;
    SamAnim::SamAnimNode* mpRibbonAnimations[2] = {nullptr, nullptr};
    VillageDefinition* mpVillage = nullptr;
    kiln::Label* mpMessageLabel = nullptr;
    kiln::Label* mpSecondLabel = nullptr;
    kiln::Label* mpInfluenceLabel = nullptr;
    kiln::Label* mpTotalLabel = nullptr;
    kiln::Sprite* mpInfluenceIcon = nullptr;
    kiln::Sprite* mpWagon = nullptr;
    MWScaleBar* mpInfoBar = nullptr;
    MWScaleBar* mpTotalBar = nullptr;
    MWButton* mpContinueButton = nullptr;
    kiln::Sprite* mpExperienceBarBackground = nullptr;
    kiln::ProgressTimer* mpExperienceBar = nullptr;
    std::vector<EntityDefinition*> mTools;
    std::vector<int> mWorkerItems;
};

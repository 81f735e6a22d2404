#pragma once
// The shop's detail pane for a castle stage, castle part or land decoration:
// name, description, picture (a blueprint for stages built from the
// kingdom's resources), the resources with stock against need, the
// conditions still unmet and one action button. Decorations bought with a
// currency show the castle tax the land would pay with them added. Both
// buttons call the one callback the shop hands in; the pane never buys.
#include <functional>
#include <string>
#include <vector>

#include "UI/InfoNode.h"

class CastleEntityDefinition;
class EntityDescriptionTextField;
class LandDefinition;
class MWCounter;
class LandSave;

class CastleInfoNode : public InfoNode {
public:
    static constexpr float kRequirementWidth = 335;

    static CastleInfoNode* create(LandDefinition* land, const kiln::Size& size, const std::function<void()>& callback);
    bool init(LandDefinition* land, const kiln::Size& size, const std::function<void()>& callback);

    // The same entity again changes nothing; anything that is not a castle
    // entity is ignored.
    void SetDefinition(BaseEntity* definition) override;
    void SetTouchEnabled(bool enabled) override;
    void Refresh() override;
    void OnBuildClicked() override;
    void OnBuyClicked() override;
    int GetRowCount() override { return 2; }
    int GetColumnCount() override { return 4; }
    float GetRowHeight() override { return 85.0f; }
    float GetColumnWidth() override { return 103.0f; }

    void BuildResourceCells();
    void UpdateRequirements();

    CastleEntityDefinition* GetCastleEntity() const { return mpCastleEntity; }
    const std::vector<kiln::Node*>& GetResourceCells() const { return mCells; }
    kiln::Label* GetCaptionLabel() const { return mpCaption; }
    kiln::Label* GetFirstLine() const { return mpLine1; }
    kiln::Label* GetSecondLine() const { return mpLine2; }
    kiln::Node* GetPicture() const { return mpPicture; }
    kiln::Sprite* GetRuneIcon() const { return mpRuneIcon; }
    kiln::Sprite* GetLockedMarker() const { return mpLockedMarker; }
    kiln::Sprite* GetTriangle() const { return mpTriangle; }
    MWCounter* GetTaxCounter() const { return mpTaxCounter; }
    bool AreResourcesReady() const { return mbResourcesReady; }
    bool IsAvailable() const { return mbAvailable; }
    // The texts of the unmet conditions as the last refresh listed them.
    const std::vector<std::string>& GetRequirementTexts() const { return mRequirementTexts; }

private:
    CastleInfoNode() = default;
    LandSave* landSave() const;
    void ShowPicture();
    void RebuildButtons();
    void ShowLockArea();

    LandDefinition* mpLand = nullptr;
    CastleEntityDefinition* mpCastleEntity = nullptr;
    std::function<void()> mCallback;
    EntityDescriptionTextField* mpDescription = nullptr;
    kiln::Node* mpPicture = nullptr;
    kiln::Sprite* mpBlueprint = nullptr;
    kiln::Label* mpCaption = nullptr;
    kiln::Label* mpLine1 = nullptr;
    kiln::Label* mpLine2 = nullptr;
    kiln::Sprite* mpRuneIcon = nullptr;
    kiln::Sprite* mpOrnamentLeft = nullptr;
    kiln::Sprite* mpOrnamentRight = nullptr;
    MWCounter* mpTaxCounter = nullptr;
    bool mbResourcesReady = false;
    bool mbAvailable = false;
    bool mbTouchEnabled = true;
    std::vector<std::string> mRequirementTexts;
};

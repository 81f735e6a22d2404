#pragma once
// The almanac's right page of challenges in an ordinary village: the
// village's generic challenges as rows (completed ones first), and below
// them the offer to replace them all at a price and, while no extra
// challenges were bought, the offer to buy more.
#include <string>
#include <vector>

#include "Almanac/AlmanacRightTab.h"
#include "Events/ORVEventListener.h"
#include "UI/TableCell.h"
#include "kiln/extensions/TableView.h"

class ChallengeDefinition;
class MWButton;
class VillageDefinition;
namespace kiln {
class Label;
class Menu;
} // namespace kiln

class GenericChallengesTab : public AlmanacRightTab,
                             public kiln::extension::TableViewDataSource,
                             public kiln::extension::TableViewDelegate,
                             public ITableCellDestructionListener,
                             public ORVEventListener {
public:
    static constexpr int kCellTag = 1234;
    static constexpr int kBadgeTag = 2344;

    static GenericChallengesTab* create(VillageDefinition* village, float width, float height);
    ~GenericChallengesTab() override;

    void SetTabEnabled(bool enabled) override;
    void OnTabClosing() override {}
    void OnTableCellDestroyed(TableCell*) override {}
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    kiln::Size cellSizeForTable(kiln::extension::TableView*) override { return kiln::Size(298, 160); }
    kiln::extension::TableViewCell* tableCellAtIndex(kiln::extension::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(kiln::extension::TableView* table) override;
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    void scrollViewDidScroll(kiln::extension::ScrollView*) override {}
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}

    void ReloadChallenges();
    void RefreshSkipArea();
    void OnSkipChallengesClicked(kiln::Ref* sender);
    void OnBuyMoreClicked(kiln::Ref* sender);

    const std::vector<ChallengeDefinition*>& GetChallenges() const { return mvChallenges; }
    kiln::extension::TableView* GetTableView() const { return mpTableView; }
    const kiln::Size& GetViewSize() const { return mViewSize; }
    MWButton* GetSkipButton() const { return mpSkipButton; }
    MWButton* GetBuyMoreButton() const { return mpBuyMoreButton; }
    kiln::Label* GetHintLabel() const { return mpHintLabel; }
    const char* GetHintKey() const { return mpHintKey; }

private:
    GenericChallengesTab() = default;
    bool init(VillageDefinition* village, float width, float height);
    void CollectRows();
    // The table's height changed by delta (its top stays where it is).
    void ResizeTable(float delta);
    // The hint's text set, in whole words on at most two lines of the width.
    void FitHint(const std::string& text, float width);

    kiln::extension::TableView* mpTableView = nullptr;
    VillageDefinition* mpVillage = nullptr;
    kiln::Menu* mpMenu = nullptr;
    kiln::Size mViewSize;
    std::vector<ChallengeDefinition*> mvChallenges;
    MWButton* mpSkipButton = nullptr;
    MWButton* mpBuyMoreButton = nullptr;
    kiln::Label* mpHintLabel = nullptr;
    const char* mpHintKey = "";
};

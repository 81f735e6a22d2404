#pragma once
// The in-app shop (popup type 10): a book with four tabs standing out of its
// left edge (extras, runes, coins, experience boosts) and the product list of
// the selected tab. Tabs with new discounted offers pulse; what was bought
// and how often the tab changed is reported when it closes.
#include <vector>

#include "Events/ORVEventListener.h"
#include "UI/MWPopup.h"

namespace kiln {
class Menu;
} // namespace kiln

class InAppsTab;
class MWButton;
class MWDecoratedLabel;
class PopupTab;

class InAppsPopup : public MWPopup, public ORVEventListener {
public:
    static constexpr MWPopupType kType = 10;
    static constexpr int kMarkerTag = 111;

    static InAppsPopup* create(MWScene* scene, int tab);
    ~InAppsPopup() override;

    bool SelectTab(int tab);
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    void SetTouchEnabled(bool enabled) override;
    void OnClose(kiln::Ref* sender);

    int GetTab() const { return miCurrentTab; }
    bool IsOtherTab(int tab) const { return tab != miCurrentTab; }
    float GetTabOffset() const { return mfTabStripOffset; }
    InAppsTab* GetTabView() const { return mpTabView; }
    MWDecoratedLabel* GetTitle() const { return mpTitle; }
    PopupTab* GetTabButton(int tab) const;
    const std::vector<PopupTab*>& GetTabButtons() const { return mTabButtons; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    int GetTabSelections() const { return miTabSelections; }
    bool AnyCoinsBought() const { return mbAnyCoinsBought; }
    bool AnyProductBought() const { return mbAnyProductBought; }
    // The menu without the rest: what stays usable under a shop companion.
    void SetControlsEnabled(bool enabled);

private:
    InAppsPopup(MWScene* scene);
    bool init(int tab);
    void ShowTab(int previous);
    std::vector<int> MarkedTabs() const;
    void RefreshMarkers();

    kiln::Menu* mpMenu = nullptr;
    MWDecoratedLabel* mpTitle = nullptr;
    InAppsTab* mpTabView = nullptr;
    MWButton* mpCloseButton = nullptr;
    int miCurrentTab = 0;
    std::vector<PopupTab*> mTabButtons;
    int miTabSelections = 0;
    bool mbAnyCoinsBought = false;
    bool mbAnyProductBought = false;
    float mfTabStripOffset = 0.0f;
};

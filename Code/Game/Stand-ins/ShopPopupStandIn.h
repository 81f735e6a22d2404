#pragma once
// Stand-in for the village shop (ShopPopup, type 1) until the in-game shop is
// built: a framed panel with one button per tab and a close button, so the
// scene's rules about shops run: a second request switches the open shop's
// tab and a shop companion (type 2) leaves the shop's controls usable. The
// in-game shop replaces it in the popup factory and in MWScene's companion
// rules.
#include <vector>

#include "UI/MWPopup.h"

namespace kiln {
class Label;
class Menu;
} // namespace kiln

class MWButton;

class ShopPopupStandIn : public MWPopup {
public:
    static constexpr int kTabCount = 5;

    // Type 1 (village shop: tab is its category, item the entity to show,
    // -1 none); null for any other type or a tab outside 0..kTabCount-1.
    static ShopPopupStandIn* create(MWScene* scene, MWPopupType type, int tab, int item);

    bool IsOtherTab(int tab) const { return tab != miTab; }
    // Shows the tab; false when it is shown already or does not exist.
    bool SelectTab(int tab);
    int GetTab() const { return miTab; }
    int GetItem() const { return miItem; }
    // The menu (tabs and close) without the rest of the popup: what stays
    // usable under a shop companion.
    void SetControlsEnabled(bool enabled);
    bool AreControlsEnabled() const;
    MWButton* GetTabButton(int tab) const;
    MWButton* GetCloseButton() const { return mpCloseButton; }

    void SetTouchEnabled(bool enabled) override;
    // The village shop takes its companion down with it, always in 0.1 s.
    void Hide(bool removeAfterHide, float duration) override;
    // The village shop tells the bottom bar it has gone.
    void Close() override;

private:
    ShopPopupStandIn(MWScene* scene, MWPopupType type, int tab, int item);
    bool init() override;
    void RefreshTabLabel();

    int miTab;
    int miItem;
    kiln::Menu* mpMenu = nullptr;
    kiln::Label* mpTabLabel = nullptr;
    std::vector<MWButton*> mTabButtons;
    MWButton* mpCloseButton = nullptr;
};

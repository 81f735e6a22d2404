#pragma once
// The strip of buttons along the bottom of the kingdom, village and board
// scenes: almanac, shop categories, store and share. A button is dimmed while
// it may not be used, stays pressed while its panel is open, and is lifted
// above a popup it may close. The store and almanac menus are siblings of
// the bar so that each can be lifted on its own.
#include <array>
#include <functional>
#include <set>
#include <vector>

#include "Events/ORVEventListener.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/MenuItem.h"

namespace kiln {
class EventListenerTouchOneByOne;
class Sprite;
} // namespace kiln

class FingerPointer;
class MWScene;
class MWPopup;
class VillageDefinition;
class LandDefinition;

class BottomBarButtonSprite : public kiln::MenuItemSprite {
public:
    static BottomBarButtonSprite* create(kiln::Node* normal, kiln::Node* selected, kiln::Node* disabled,
                                         const kiln::klMenuCallback& callback);
    void selected() override { kiln::MenuItemSprite::selected(); }
    void unselected() override { kiln::MenuItemSprite::unselected(); }
};

class BottomMenuBar : public kiln::Menu, public ORVEventListener {
public:
    enum Allowed : int {
        kBuildings = 2,
        kTools = 4,
        kWorkers = 8,
        kMarket = 16,
        kStore = 32,
        kAlmanac = 64,
        kShare = 128,
    };
    enum ShowState : int { kShown = 0, kShowing = 1, kHidden = 2, kHiding = 3 };
    using ZOrders = std::array<int, 3>;
    static constexpr float kSlide = 150.0f;
    static constexpr float kSlideTime = 0.4f;
    static constexpr int kPulsateTag = 127;
    static constexpr int kCountBadgeTag = 124;
    static constexpr int kCountLabelTag = 125;
    static constexpr int kMarkerTag = 126;
    static constexpr int kFingerTag = 156;
    // Button values of the pulsation events.
    enum ButtonValue : int { kCastleValue = 1, kBuildingsValue = 2, kToolsValue = 4, kWorkersValue = 8, kAlmanacValue = 64 };

    static BottomMenuBar* create(MWScene* scene, VillageDefinition* village, LandDefinition* land, int mode);
    static BottomMenuBar* GetCurrent();
    ~BottomMenuBar() override;
    bool init(MWScene* scene, VillageDefinition* village, LandDefinition* land, int mode);

    void RefreshButtons();
    void Show();
    void Hide();
    void SetMenuEnabled(bool enabled) { setEnabled(enabled); }
    void SetButtonSelected(kiln::Node* button, bool selected);
    bool IsButtonSelected(kiln::Node* button) const;
    void SetZOrders(int bar, int side, int almanac);
    void ApplyZOrders();
    void PopAllowedButtons();
    void PopZOrders();
    kiln::Vec2 GetAlmanacButtonWorldPosition() const;
    // Where flying rewards land: the middle of the market button's bottom
    // edge, and the given normalised point of the tools button; (0, 0)
    // without the button.
    kiln::Vec2 GetMarketButtonWorldPosition() const;
    kiln::Vec2 GetToolsButtonWorldPosition(const kiln::Vec2& anchor) const;

    void OnAlmanacClicked(kiln::Ref* sender);
    void OnShopButtonClicked(kiln::Ref* sender, int category);
    void OnShareClicked(kiln::Ref* sender);
    void OnStoreClicked(kiln::Ref* sender);

    // Attention: pulsation, boing, markers and the tutorial's finger.
    void TryToPulsateButtons();
    void BoingAllButtons(bool force, bool buildings, bool workers, bool tools, bool almanac, bool almanacFallback);
    void RememberBuyableEntities();
    bool ShouldAlmanacPulsate() const;
    bool ShouldBoingAlmanac(bool useFallback);
    // The puzzlepedia's research notice (almanac tab 0, flag 3) recomputed
    // from the village's affordable researches; the bar redrawn when asked.
    void UpdateResearchNotification(bool refresh);
    void BoingAlmanacWithParticles();
    bool IsAnyShopButtonPulsating() const;
    void UpdateCountBadge(kiln::Node* button, int entityType);
    static kiln::Sprite* CreateNewMarker();
    static bool IsPulsating(const kiln::Node* node);
    static kiln::Node* GetMarker(kiln::Node* button);
    void PointFingerAt(kiln::Node* button);
    void PointFingerAtEntityButton(int entityId);
    void PointFingerAtCastle(int entityId);
    void PointFingerAtMarket();
    void RemoveFinger();
    void ForceClickingOnAlmanac();
    // The tutorial's finger on the button of this value (ButtonValue); the
    // value is kept until the finger goes (-1 then).
    void ForceClickingOnButton(int buttonValue);
    int GetForcedButton() const { return miForcedButton; }
    FingerPointer* GetFinger() const { return mpFinger; }
    kiln::EventListenerTouchOneByOne* GetForcingListener() const { return mpForcingListener; }
    // The sets every bar shares for the whole process.
    static void ForgetRememberedSets();

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    void setPosition(const kiln::Vec2& position) override;
    void setPosition(float x, float y) override;
    void setVisible(bool visible) override;
    void setParent(kiln::Node* parent) override;
    void removeFromParentAndCleanup(bool cleanup) override;
    // A bar whose scene has gone hears no more events: a fade started on a
    // cleaned-up button would never run, and the action manager would keep
    // the button (and the button the manager) for the rest of the game.
    void cleanup() override;

    int GetShowState() const { return miShowState; }
    int GetAllowedButtons() const { return miAllowed; }
    const ZOrders& GetZOrders() const { return mZOrders; }
    kiln::Menu* GetAlmanacMenu() const { return mpAlmanacMenu; }
    kiln::Menu* GetStoreMenu() const { return mpStoreMenu; }
    BottomBarButtonSprite* GetAlmanacButton() const { return mpAlmanac; }
    BottomBarButtonSprite* GetStoreButton() const { return mpStore; }
    BottomBarButtonSprite* GetShareButton() const { return mpShare; }
    BottomBarButtonSprite* GetCastleButton() const { return mpCastle; }
    BottomBarButtonSprite* GetBuildingsButton() const { return mpBuildings; }
    BottomBarButtonSprite* GetWorkersButton() const { return mpWorkers; }
    BottomBarButtonSprite* GetToolsButton() const { return mpTools; }
    BottomBarButtonSprite* GetMarketButton() const { return mpMarket; }
    int GetButtonCount() const { return static_cast<int>(mButtons.size()); }
    int miHighlightedEntity = -1;

private:
    BottomMenuBar() = default;
    struct Entry {
        BottomBarButtonSprite* button;
        bool selected;
    };
    // What an open popup changed, kept per popup: a popup that never
    // announced its opening pops nothing when it hides.
    struct PopupRecord {
        MWPopup* popup;
        int allowed;
        ZOrders zOrders;
    };

    BottomBarButtonSprite* AddButton(const char* normal, const char* selected, kiln::Menu* menu,
                                     const kiln::klMenuCallback& callback);
    void Layout();
    void SetButtonOn(kiln::MenuItem* button, bool on);
    Entry* EntryOf(kiln::Node* button);
    void OnPopupWillOpen(MWPopup* popup);
    void OnPopupWillHide(MWPopup* popup);
    void OnPopupDestroyed(MWPopup* popup);
    void RestoreRecordOf(MWPopup* popup);
    void Slide(int target, float toY);
    // Attention steps the bar's own handlers run.
    void AddAttentionMarker(kiln::Node* button);
    void RefreshAlmanacMarker(bool on);
    void RefreshStoreOfferMarker();
    void RefreshNewEntityMarker(kiln::Node* button, int entityType);
    bool StartPulsating(kiln::Node* button, int value, bool announce);
    bool StopPulsating(kiln::Node* button, int value, bool announce);
    // A shop button's pulsation rule, started or stopped with its events.
    void PulsateShopButtonByItsRule(kiln::MenuItem* button, int entityType, int value);
    void Boing(kiln::Node* button, const std::function<void()>& after);
    void FollowPopupsWithFinger(bool opening);
    // The forced click holds only while the book's button can be touched:
    // the bar on screen (not slid away for a build or swap mode) and no
    // popup open. A barrier waiting for a button nobody can see would keep
    // every touch for ever.
    void RefreshForcingListener();
    // The research notice: none affordable (flag cleared), a set of
    // affordable researches the bar has not seen (flag set), or the same set.
    enum ResearchNotice : int { kNoResearchNotice, kNewResearchNotice, kSameResearchNotice };
    int RecomputeResearchNotice();

    MWScene* mpScene = nullptr;
    VillageDefinition* mpVillage = nullptr;
    LandDefinition* mpLand = nullptr;
    int miAllowed = -1;
    std::vector<int> mAllowedStack;
    ZOrders mZOrders{30, 30, 30};
    std::vector<ZOrders> mZOrderStack;
    std::vector<PopupRecord> mPopupRecords;
    int miMode = 0;
    int miShowState = kShown;
    float mfShownY = 0.0f;
    kiln::Node* mpCurrentShop = nullptr;
    std::vector<Entry> mButtons;
    BottomBarButtonSprite* mpCastle = nullptr;
    BottomBarButtonSprite* mpBuildings = nullptr;
    BottomBarButtonSprite* mpTools = nullptr;
    BottomBarButtonSprite* mpWorkers = nullptr;
    BottomBarButtonSprite* mpMarket = nullptr;
    BottomBarButtonSprite* mpShare = nullptr;
    kiln::Menu* mpStoreMenu = nullptr;
    BottomBarButtonSprite* mpStore = nullptr;
    kiln::Menu* mpAlmanacMenu = nullptr;
    BottomBarButtonSprite* mpAlmanac = nullptr;
    FingerPointer* mpFinger = nullptr;
    int miForcedButton = -1;
    kiln::EventListenerTouchOneByOne* mpForcingListener = nullptr;
};

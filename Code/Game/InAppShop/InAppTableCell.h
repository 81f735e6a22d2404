#pragma once
// The tile of one in-app product: a framed card with a glow, a title, a
// description, the reward icons, badges (discount with the old price,
// popular, best value, crest) and a price button whose content follows the
// store state (loading, "buy", the price, or "bought"). Built with store
// state 4 it is display-only: no price button, badges or old price. The
// kinds (bundle, non-reward, private offer, experience boost) differ only in
// LayoutContent. A touch on a reward icon names the reward in a bubble.
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"
#include "Localisation/LocalisationManager.h"
#include "UI/TableCell.h"
#include "kiln/2d/Node.h"

namespace kiln {
class Label;
class Sprite;
} // namespace kiln

struct InAppDefinition;
class EntityBubble;
class MWScaleBar;

class InAppTableCell : public TableCell, public ORVEventListener {
public:
    static constexpr float kPriceButtonWidth = 182.0f;
    static constexpr float kPriceButtonHeight = 62.0f;
    static constexpr int kTagIconBackground = 1111;
    static constexpr int kTagPriceContent = 1112;
    static constexpr int kTagFirstRewardIcon = 1113;
    static constexpr int kDisplayOnlyState = 4;
    static const kiln::Color3B kTextColour;

    static InAppTableCell* create(InAppDefinition* definition, const kiln::Size& size, int storeState,
                                  int descriptionFont, ITableCellDestructionListener* listener, float priceScale);
    ~InAppTableCell() override;

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    void SetSelected(bool) override {}

    // The touch ended over the cell (parent coordinates): true when it lies
    // inside the price button of a product that can still be bought.
    bool onTouchEnded(kiln::Vec2 touch);
    bool PressPriceButton(const kiln::Vec2& touch);
    bool IsInsidePriceButton(const kiln::Vec2& touch) const;
    void SetStoreState(int storeState);

    InAppDefinition* GetDefinition() const { return mpDefinition; }
    MWScaleBar* GetPriceButton() const { return mpPriceButton; }
    kiln::Node* GetPriceContent() const;
    kiln::Label* GetTitle() const { return mpTitle; }
    kiln::Label* GetDescription() const { return mpDescription; }
    kiln::Node* GetContent() const { return mpContent; }
    kiln::Node* GetOldPrice() const { return mpOldPrice; }
    kiln::Node* GetBadge() const { return mpBadge; }
    int GetDescriptionFont() const { return miDescriptionFont; }
    int GetButtonStyle() const { return miButtonStyle; }
    bool IsBought() const { return mbBought; }
    EntityBubble* GetBubble() const { return mpBubble; }
    void CloseBubble();

protected:
    explicit InAppTableCell(ITableCellDestructionListener* listener);
    template <class Kind>
    static Kind* createKind(InAppDefinition* definition, const kiln::Size& size, int storeState, int descriptionFont,
                            ITableCellDestructionListener* listener, float priceScale);
    bool init(InAppDefinition* definition, const kiln::Size& size, int storeState, int descriptionFont,
              float priceScale);

    virtual bool LayoutContent();
    kiln::Node* CreatePriceLabel(const std::string& text, int font, kiln::Color3B colour, const std::string& iconFrame,
                                 float scale, float iconScale);
    kiln::Node* CreateRewardIcon(const std::string& frameName);
    // Places icon 0 at the tile's left, centred in height.
    bool LayoutSingleIcon();
    // The reward amount counter at the icon's bottom right.
    void AddAmountCounter(kiln::Node* icon, int amount);
    std::string Text(const std::string& key) const;

    bool mbDisplayOnly = false;
    float mfPriceScale = 1.0f;
    int miDescriptionFont = 6;
    int miButtonStyle = 2;
    bool mbBought = false;
    InAppDefinition* mpDefinition = nullptr;
    kiln::Node* mpContent = nullptr;
    kiln::Sprite* mpGlow = nullptr;
    kiln::Label* mpTitle = nullptr;
    kiln::Label* mpDescription = nullptr;
    MWScaleBar* mpPriceButton = nullptr;
    kiln::Node* mpOldPrice = nullptr;
    kiln::Node* mpBadge = nullptr;
    EntityBubble* mpBubble = nullptr;

private:
    // Smaller fonts (and at last a smaller scale) until the description
    // fits above the price button, under the title when there is one.
    void FitDescription();
    void OpenRewardBubble(const kiln::Vec2& touch);
    bool initDisplayOnly(const kiln::Size& size);
    kiln::Node* CreatePriceContent(int storeState, bool keyPriced, bool runeIcon);
};

// Category 4: one icon per reward with its amount, the description beside them.
class InAppTableBundleCell : public InAppTableCell {
public:
    static InAppTableBundleCell* create(InAppDefinition* definition, const kiln::Size& size, int storeState,
                                        int descriptionFont, ITableCellDestructionListener* listener, float priceScale);
    using InAppTableCell::InAppTableCell;

protected:
    bool LayoutContent() override;
};

// Categories 7 to 9 (3 in the confirmation): an icon and a text, no amount.
class InAppTableNonRewardCell : public InAppTableCell {
public:
    static InAppTableNonRewardCell* create(InAppDefinition* definition, const kiln::Size& size, int storeState,
                                           int descriptionFont, ITableCellDestructionListener* listener,
                                           float priceScale);
    using InAppTableCell::InAppTableCell;

protected:
    bool LayoutContent() override;
};

// Categories 11 and 12: the boost's duration as the title.
class InAppTableXPCell : public InAppTableCell {
public:
    static InAppTableXPCell* create(InAppDefinition* definition, const kiln::Size& size, int storeState,
                                    int descriptionFont, ITableCellDestructionListener* listener, float priceScale);
    using InAppTableCell::InAppTableCell;
    // Whole hours, "<1" and the minutes unit under a minute; nothing between.
    static std::string FormatBoostTime(int seconds);

protected:
    bool LayoutContent() override;
};

// Category 10, the private offer: a tall tile of its own size with every
// reward's icon and amount, the bonus rewards in a row of their own.
class InAppTablePrivateOfferCell : public InAppTableCell {
public:
    static InAppTablePrivateOfferCell* create(InAppDefinition* definition, int storeState, int descriptionFont,
                                              ITableCellDestructionListener* listener, float priceScale);
    using InAppTableCell::InAppTableCell;
    // 475 by 350; 376 wide for one icon and at most two bonus icons.
    static kiln::Size SizeFor(const InAppDefinition* definition);

protected:
    bool LayoutContent() override;

private:
    // Icons of the frames with their counters (rewards from firstReward on)
    // in a row from x, at y, in the content node; returns their summed widths.
    float PlaceIconRow(const std::vector<std::string>& frames, size_t firstReward, float u, float y, float& tallest);
};

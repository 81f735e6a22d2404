#pragma once
// The game's tooltip bubble: a framed box with an arrow that stands next to
// what it explains. Its variants differ in content only (a title with a
// text or with any node, a village bonus with its countdown, the bonus with
// upgrade and paint buttons, the teaser of a village not yet reached); all
// share the frame, the arrow's placement and the pop in and out. The owner
// places it at the point it explains, shows it and fades it out.
#include <functional>
#include <string>
#include <vector>

#include "kiln/2d/Node.h"

class BaseEntity;
class CastleEntityDefinition;
class LandSpotDefinition;
namespace kiln {
class Label;
class Menu;
class MenuItem;
} // namespace kiln

class EntityBubble : public kiln::Node {
public:
    // Arrow sides.
    enum Side : int { kLeft = 1, kRight = 2, kTop = 3, kBottom = 4 };
    static constexpr int kArrowTag = 111;
    static constexpr int kBoxTag = 112;
    static constexpr int kPictureTag = 113;
    static constexpr float kCastlePictureGap = 10.0f;

    static EntityBubble* create(const std::string& title, const std::string& text, bool pointingUp);
    static EntityBubble* createWithNode(const std::string& title, kiln::Node* node, bool pointingUp);
    static EntityBubble* createBonus(int currencyType, int amount, bool pointingUp, float seconds);
    // Buttons: paint with a paint target, upgrade (the shop) with flag bit 0.
    static EntityBubble* createBonusWithButtons(BaseEntity* paintTarget, const kiln::Color3B& colourA,
                                                const kiln::Color3B& colourB, int flags, int currencyType, int amount,
                                                bool pointingUp, float seconds);
    // The castle's bubble: the stage standing (in the castle's colours)
    // over what the castle pays and when, with the buttons of the variant
    // above (paint for a piece that takes the colours).
    static EntityBubble* createCastleBubble(const CastleEntityDefinition* castle, const kiln::Color3B& roof,
                                            const kiln::Color3B& walls, int flags, int currencyType, int amount,
                                            bool pointingUp, float seconds);

    // The teaser of a village not yet reached (a kingdom site's record): a
    // card with its picture and text, the puzzles it asks for (a check mark
    // on those found) under a title, and, with an action, one button: the
    // journey ("t_yes") in travel mode, else the rune price that unlocks the
    // site. The bubble takes the frame's size and is anchored at the tip of
    // its arrow on the given side. Null without a record.
    static EntityBubble* createVillageSpoiler(const LandSpotDefinition* teaser, int side,
                                              std::function<void(kiln::Ref*)> onButton, bool travel, bool hideTitle);
    // The kingdom map's bubble of a site: the village teaser, travelling when
    // the site is free; once runes opened the way, the title about the
    // missing puzzles is left out.
    static EntityBubble* createSpotBubble(const LandSpotDefinition* spot, int side,
                                          std::function<void(kiln::Ref*)> onButton, bool free, bool unlockedByRunes);
    static constexpr float kSpoilerWidth = 354;
    static constexpr int kSpoilerColumns = 4;
    // The check mark of the grid's puzzle i (found by the player) is tagged
    // kSpoilerCheckTagBase + i; the puzzle itself is tagged i.
    static constexpr int kSpoilerCheckTagBase = 1000;

    // The box (content + 30 by content + 20) with the arrow on the side and
    // the content centred on the box.
    static kiln::Node* WrapInFrame(kiln::Node* content, int side);
    // Places the arrow of a wrapped frame on the side and anchors the frame
    // there; nothing without box or arrow.
    static void PlaceArrow(kiln::Node* frame, int side);
    static kiln::Node* CreateTextContent(const std::string& title, const std::string& text);
    static kiln::Node* CreateTitledContent(const std::string& title, kiln::Node* node);
    static kiln::Node* CreateBonusContent(int currencyType, int amount, float seconds);
    // The castle's picture, at most kCastlePictureSize, above the bonus row.
    static constexpr float kCastlePictureSize = 140.0f;
    static kiln::Node* CreateCastleContent(const CastleEntityDefinition* castle, const kiln::Color3B& roof,
                                           const kiln::Color3B& walls, int currencyType, int amount, float seconds);
    static kiln::Menu* CreateButtons(const std::function<void()>& onUpgrade, const std::function<void()>& onPaint);

    void show();
    void fadeOutAndCleanup(bool removeFromParent);
    void fadeOutAndRemove() { fadeOutAndCleanup(true); }
    void SetArrowSide(int side, float offset);
    // The frame moved sideways by dx points, its arrow left pointing where
    // it pointed (as far as the frame's edge allows).
    void ShiftFrame(float dx);
    void OpenShop();
    void OpenPaintPopup();

    kiln::Node* GetFrame() const { return mpFrame; }
    kiln::Menu* GetButtons() const { return mpButtons; }
    // The castle variant's picture; null in the others.
    kiln::Node* GetPicture() const { return mpPicture; }
    // The village teaser's parts; null in the other variants (the button
    // also without an action, the title without puzzles).
    kiln::Menu* GetButtonMenu() const { return mpButtonMenu; }
    kiln::MenuItem* GetSpoilerButton() const { return mpSpoilerButton; }
    kiln::Label* GetSpoilerTitle() const { return mpSpoilerTitle; }
    kiln::Label* GetSpoilerCaption() const { return mpSpoilerCaption; }
    kiln::Label* GetSpoilerText() const { return mpSpoilerText; }
    kiln::Node* GetPuzzleGrid() const { return mpPuzzleGrid; }
    bool IsTravel() const { return mbTravel; }
    bool IsPointingUp() const { return mbPointingUp; }

private:
    EntityBubble() = default;
    bool initWithContent(kiln::Node* content, bool pointingUp);
    bool initVillageSpoiler(const LandSpotDefinition* teaser, int side, std::function<void(kiln::Ref*)> onButton,
                            bool travel, bool hideTitle);
    kiln::Node* createSpoilerButtonGroup(const LandSpotDefinition* teaser, std::function<void(kiln::Ref*)> onButton);
    kiln::Node* createSpoilerCard(const LandSpotDefinition* teaser, float height);
    kiln::Node* createPuzzleGrid(const std::vector<int>& puzzles);
    // The frame stands at the bubble's anchor, which follows the arrow side.
    void anchorFrameAtArrow();
    void addButtons(BaseEntity* paintTarget, const kiln::Color3B& colourA, const kiln::Color3B& colourB, int flags);

    BaseEntity* mpPaintTarget = nullptr;
    kiln::Color3B mColourA;
    kiln::Color3B mColourB;
    int miCurrencyType = -1;
    int miAmount = 0;
    float mfSeconds = 0;
    bool mbPointingUp = false;
    kiln::Node* mpFrame = nullptr;
    kiln::Menu* mpButtons = nullptr;
    kiln::Node* mpPicture = nullptr;
    kiln::Menu* mpButtonMenu = nullptr;
    kiln::MenuItem* mpSpoilerButton = nullptr;
    kiln::Label* mpSpoilerTitle = nullptr;
    kiln::Label* mpSpoilerCaption = nullptr;
    kiln::Label* mpSpoilerText = nullptr;
    kiln::Node* mpPuzzleGrid = nullptr;
    bool mbTravel = false;
};

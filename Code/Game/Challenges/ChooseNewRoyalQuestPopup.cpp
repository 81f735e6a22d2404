/*
 * Shows the offered royal quests as a column of cells and sizes the window from the inside out:
 * cells, container, background, frame. init takes the offers from the hub and has new ones rolled
 * when there are none. The cells stay listed in mOfferCells, so that their widths can be evened
 * out and their touch switched together with the close menu.
 */
#include "Challenges/ChooseNewRoyalQuestPopup.h"

#include <algorithm>

#include "Challenges/ChallengeManager.h"
#include "Challenges/RoyalQuestCellSmall.h"
#include "Localisation/LocalisationManager.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"

ChooseNewRoyalQuestPopup::ChooseNewRoyalQuestPopup(MWScene* scene)
    : MWPopup(scene, kType)
{
}

ChooseNewRoyalQuestPopup::~ChooseNewRoyalQuestPopup() = default;

ChooseNewRoyalQuestPopup* ChooseNewRoyalQuestPopup::create(MWScene* scene)
{
    auto* popup = new ChooseNewRoyalQuestPopup(scene);
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool ChooseNewRoyalQuestPopup::init()
{
    if (!MWPopup::init())
        return false;
    ChallengeManager* hub = ChallengeManager::getInstance();
    std::vector<RoyalQuestDefinition*> offers = hub ? hub->GetRolledRoyalQuestDefinitions() : std::vector<RoyalQuestDefinition*>();
    // Rolls only when no offers are stored, so reopening the popup keeps the choice already made.
    // New offers are saved before they are shown.
    if (offers.empty() && hub) {
        hub->RollRoyalQuests(3);
        hub->SaveRoyalQuests();
        offers = hub->GetRolledRoyalQuestDefinitions();
    }
    // Built from the bottom up, so the manager's first offer ends on top.
    std::reverse(offers.begin(), offers.end());
    auto* container = kiln::Node::create();
    float y = 0, widest = 0;
    for (RoyalQuestDefinition* offer : offers) {
        RoyalQuestCellSmall* cell = RoyalQuestCellSmall::create(offer);
        // An offer without a cell is left out and takes no space in the column.
        if (!cell)
            continue;
        cell->setPosition(0, y);
        container->addChild(cell);
        widest = std::max(widest, cell->GetWidth());
        mOfferCells.push_back(cell);
        y += cell->getContentSize().height + 5;
    }
    // Needs its own pass, since the widest cell is known only after the last one is made: widths
    // 300 and 340 both become 340.
    for (RoyalQuestCellSmall* cell : mOfferCells)
        cell->SetWidth(widest);
    // Takes off the gap after the last cell. Two cells 80 high leave y at 170, so the container is
    // 165 high.
    container->setContentSize(kiln::Size(widest, y - 5));

    // The 16 is a margin of 8 on each side. In height 8 goes below the cells and 67 above them,
    // where the header strip sits: a container of 165 gives 240, and the frame adds 26 more.
    MWGUIBackground* background =
        MWGUIBackground::create(kiln::Size(widest + 16, container->getContentSize().height + 8 + 67), true);
    const kiln::Size b = background->getContentSize();
    MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png",
                                               kiln::Size(b.width + 26, b.height + 26));
    if (!frame)
        return false;
    frame->setAnchorPoint(kiln::Vec2::ZERO);
    addChild(frame);
    setContentSize(frame->getContentSize());
    background->setAnchorPoint(kiln::Vec2::ZERO);
    background->setPosition(13, 13);
    frame->addChild(background, 1);
    if (MWScaleBar* strip = background->GetTopStrip()) {
        kiln::Label* header = nullptr;
        if (LocalisationManager* texts = LocalisationManager::getInstance())
            header = texts->CreateLabel(texts->GetText("sq_new_quest_h"), kFontConfig30Bold, kiln::TextHAlignment::LEFT, 0);
        if (header) {
            header->setColor(kiln::Color3B(243, 231, 217));
            header->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            header->setPosition(strip->getContentSize().width / 2, strip->getContentSize().height / 2);
            strip->addChild(header, 2);
        }
    }
    container->setPosition(8, 8);
    background->addChild(container, 1);

    mpCloseMenu = kiln::Menu::create();
    mpCloseMenu->setAnchorPoint(kiln::Vec2::ZERO);
    mpCloseMenu->setPosition(kiln::Vec2::ZERO);
    frame->addChild(mpCloseMenu, 2);
    if (MWButton* close = CreateCloseButton()) {
        MWButton::SetCallbackWithSound(close, [this](kiln::Ref* sender) { OnCloseClicked(sender); });
        mpCloseMenu->addChild(close);
    }
    return true;
}

void ChooseNewRoyalQuestPopup::SetTouchEnabled(bool enabled)
{
    if (mpCloseMenu)
        mpCloseMenu->setEnabled(enabled);
    // The cells have their own touch state, so switching the menu alone would leave the offers
    // tappable.
    for (RoyalQuestCellSmall* cell : mOfferCells)
        cell->SetTouchEnabled(enabled);
}

void ChooseNewRoyalQuestPopup::OnCloseClicked(kiln::Ref*)
{
    Close();
}

#include "BoardScene/EnterFieldPopup.h"

#include <algorithm>
#include <string>

#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/FarmBoardSettings.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Profile/Profile.h"
#include "Scenes/TransitionDefferedFade.h"
#include "Stand-ins/VillagePopupDataStandIn.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "UI/MWScaleBar.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/base/Director.h"

namespace {
constexpr float kWidth = 681.0f;
constexpr float kHeight = 490.0f;

FarmBoardSettings* farmOf(VillageDefinition* village)
{
    VillageRules* rules = village ? village->GetRules() : nullptr;
    return rules ? rules->Farm : nullptr;
}
} // namespace

EnterFieldPopup* EnterFieldPopup::createFromData(MWScene* scene, PopupData* data)
{
    auto* record = dynamic_cast<VillagePopupData*>(data);
    if (!record || !record->mpVillage)
        return nullptr;
    return create(scene, record->mpVillage, record->mbFlag);
}

EnterFieldPopup* EnterFieldPopup::create(MWScene* scene, VillageDefinition* village, bool)
{
    auto* popup = new EnterFieldPopup(scene);
    if (!popup->initPopup(village)) {
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

EnterFieldPopup::~EnterFieldPopup()
{
    // Runes reserved for doubling but never spent go back to the player.
    if (!mbEntered && miRunesReserved > 0)
        if (Profile* profile = Profile::getInstance())
            profile->PendingRunesChange = std::min(0, profile->PendingRunesChange + miRunesReserved);
}

int EnterFieldPopup::GetEnterPrice() const
{
    const FarmBoardSettings* farm = farmOf(mpVillage);
    return farm ? std::max(0, farm->EnterPrice) : 0;
}

int EnterFieldPopup::GetYearLength() const
{
    const FarmBoardSettings* farm = farmOf(mpVillage);
    if (!farm)
        return 0;
    int total = 0;
    for (int length : farm->SeasonLength)
        total += std::max(0, length);
    return total;
}

bool EnterFieldPopup::initPopup(VillageDefinition* village)
{
    if (!MWPopup::init())
        return false;
    mpVillage = village;
    setContentSize(kiln::Size(kWidth, kHeight));
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png",
                                                   kiln::Size(kWidth, kHeight))) {
        frame->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
        frame->setPosition(kWidth / 2, kHeight / 2);
        addChild(frame, -5);
        if (MWGUIBackground* background = MWGUIBackground::create(kiln::Size(641, 450), true)) {
            background->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            background->setPosition(kWidth / 2, kHeight / 2);
            frame->addChild(background, 1);
            if (kiln::Label* title = CreateKitLabel(KitText("FIELD_POPUP_H"), kFontConfig30Bold, 1, 0)) {
                title->setColor(kiln::Color3B(243, 231, 217));
                MWScaleBar* strip = background->GetTopStrip();
                title->setPosition(strip->getContentSize().width / 2, strip->getContentSize().height / 2);
                strip->addChild(title, 2);
            }
        }
    }
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(0, 0);
    addChild(mpMenu, 10);
    mpEnterButton = MWButton::create(3, "gui_coins_02.png", std::to_string(GetEnterPrice()).c_str(),
                                     [this](kiln::Ref*) { BuyForMoneyCallback(); }, 147);
    if (!mpEnterButton)
        return false;
    mpMenu->addChild(mpEnterButton);
    const float y = mpEnterButton->getContentSize().height / 2 + 50;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const int runePrice = definitions ? definitions->magic_fields_cost : 0;
    mpDoubleButton = MWButton::create(1, "gui_rune_02.png", std::to_string(runePrice).c_str(),
                                      [this](kiln::Ref*) { OnBuyDoubleMovesWithRunes(); }, 147);
    if (mpDoubleButton) {
        mpDoubleButton->setAnchorPoint(kiln::Vec2(1, 0.5f));
        mpDoubleButton->setPosition(287, y);
        mpMenu->addChild(mpDoubleButton);
        mpEnterButton->setPosition(380 + mpEnterButton->getContentSize().width / 2, y);
    } else {
        mpEnterButton->setPosition((kWidth - 5) / 2, y);
    }
    mpMovesLabel = CreateKitLabel(" " + std::to_string(GetYearLength()) + " ", kFontConfig30, 1, 0);
    if (mpMovesLabel) {
        mpMovesLabel->setColor(kiln::Color3B(110, 77, 56));
        mpMovesLabel->setPosition(mpEnterButton->getPositionX() + mpEnterButton->getContentSize().width / 2 + 40, y);
        addChild(mpMovesLabel, 11);
    }
    return true;
}

void EnterFieldPopup::OnBuyDoubleMovesWithRunes()
{
    if (mbLeaving || miMovesMultiplier > 1)
        return;
    Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    const int price = definitions ? std::max(0, definitions->magic_fields_cost) : 0;
    if (!profile || static_cast<long long>(profile->Runes) + profile->PendingRunesChange < price) {
        GetScene()->ShowPopupForMoreCurrency(2, "farm enter runes");
        return;
    }
    miRunesReserved = price;
    profile->PendingRunesChange -= price;
    miMovesMultiplier = definitions ? std::max(1, definitions->farm_more_moves) : 1;
    if (mpMovesLabel)
        mpMovesLabel->setString(std::to_string(GetYearLength() * miMovesMultiplier));
    if (mpDoubleButton)
        mpDoubleButton->setEnabled(false);
}

void EnterFieldPopup::BuyForMoneyCallback()
{
    if (mbLeaving)
        return;
    Profile* profile = Profile::getInstance();
    const int price = GetEnterPrice();
    if (!profile || static_cast<long long>(profile->Gold) + profile->PendingGoldChange < price) {
        GetScene()->ShowPopupForMoreCurrency(1, "farm enter coins");
        return;
    }
    // A board is entered once: the buttons go dead before anything is paid,
    // so a second tap during the fade pays nothing.
    mbLeaving = true;
    SetTouchEnabled(false);
    GetScene()->SetNotificationsEnabled(false);
    profile->AddGold(-price, "farm enter coins");
    profile->PendingRunesChange = std::min(0, profile->PendingRunesChange + miRunesReserved);
    if (miRunesReserved > 0)
        profile->AddRunes(-miRunesReserved, "double fields");
    mbEntered = true;
    if (FarmBoardSettings* farm = farmOf(mpVillage))
        farm->FieldsMultiplier = miMovesMultiplier;
    VillageDefinition* village = mpVillage;
    ReturnFactory back = mReturnFactory;
    auto factory = [village, back]() -> kiln::Scene* {
        BoardScene* board = BoardScene::createForVillage(1, -1, village, -1);
        if (board && back)
            board->SetReturnFactory(back);
        return board;
    };
    GetScene()->ClosePopup(3);
    if (auto* transition = TransitionDefferedFade::create(kiln::Color3B(0, 0, 0), factory, 0.6f))
        kiln::Director::getInstance()->replaceScene(transition);
}

void EnterFieldPopup::OnClose()
{
    if (!mbLeaving)
        Close();
}

void EnterFieldPopup::SetTouchEnabled(bool enable)
{
    if (mpMenu)
        mpMenu->setEnabled(enable && !mbLeaving);
}

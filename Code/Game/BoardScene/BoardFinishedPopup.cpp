#include "BoardScene/BoardFinishedPopup.h"

#include <algorithm>
#include <climits>

#include "BoardScene/BoardScene.h"
#include "Data/DefinitionsManager.h"
#include "Data/FarmBoardSettings.h"
#include "Data/MineBoardSettings.h"
#include "Data/SeaBoardSettings.h"
#include "Data/VillageRules.h"
#include "Profile/Profile.h"
#include "UI/KitText.h"
#include "UI/MWButton.h"
#include "UI/MWGUIBackground.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"

namespace {
constexpr float kInnerWidth = 374.0f;
} // namespace

int BoardFinishedPopup::RescuePrice(int boardType, const VillageRules* rules, int popupCounter)
{
    if (!rules)
        return 0;
    switch (boardType) {
    case 1:
        return rules->Farm && rules->Farm->BoardSwitch ? std::max(0, rules->GetSaveFieldsPrice()) : 0;
    case 2: {
        if (!rules->Mine || !rules->Mine->BoardSwitch)
            return 0;
        // Each finish of the same board asks once more the first price.
        const long long price = static_cast<long long>(std::max(0, rules->GetMineMoreMovesPrice())) *
                                (static_cast<long long>(std::max(0, popupCounter)) + 1);
        return static_cast<int>(std::min<long long>(price, INT_MAX));
    }
    case 3:
        return rules->Sea && rules->Sea->BoardSwitch && popupCounter == 0 ? std::max(0, rules->GetSaveSeaPrice()) : 0;
    default:
        return 0;
    }
}

BoardFinishedPopup* BoardFinishedPopup::createFromData(MWScene* scene, PopupData* data)
{
    auto* record = dynamic_cast<BoardFinishedData*>(data);
    if (!record)
        return nullptr;
    return create(scene, record->mpRules, record->miPopupCounter, record->mbNewRecord);
}

BoardFinishedPopup* BoardFinishedPopup::create(MWScene* scene, VillageRules* rules, int popupCounter, bool newRecord)
{
    if (!rules || !dynamic_cast<BoardScene*>(scene))
        return nullptr;
    auto* popup = new BoardFinishedPopup(scene);
    if (!popup->initPopup(rules, popupCounter, newRecord)) {
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool BoardFinishedPopup::initPopup(VillageRules* rules, int popupCounter, bool newRecord)
{
    if (!MWPopup::init())
        return false;
    auto* scene = static_cast<BoardScene*>(GetScene());
    mbNewRecord = newRecord;
    scene->SetNotificationsEnabled(false);
    mpRules = rules;
    miPopupCounter = popupCounter;
    miBoardType = scene->GetBoardType();
    miRescuePrice = RescuePrice(miBoardType, rules, popupCounter);
    mbRescueOffered = miRescuePrice > 0;

    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(0, 0);
    mpSkipButton = MWButton::create(2, "", KitText(mbRescueOffered ? "_SKIP" : "_CONTINUE").c_str(),
                                    [this](kiln::Ref*) { OnSkip(); }, 0);
    if (!mpSkipButton)
        return false;
    mpMenu->addChild(mpSkipButton);
    float m = mpSkipButton->getContentSize().height + 21 + 18;
    if (mbRescueOffered) {
        const std::string price = std::to_string(miRescuePrice);
        mpRescueButton = MWButton::create(1, "", price.c_str(), [this](kiln::Ref*) { OnBuyRescue(); }, 0);
        if (!mpRescueButton)
            return false;
        mpMenu->addChild(mpRescueButton);
        const float s = mpSkipButton->getContentSize().width;
        const float b = mpRescueButton->getContentSize().width;
        const float h = (s + b + 30) / 2;
        mpSkipButton->setPosition(kInnerWidth / 2 - h + s / 2, 21 + mpSkipButton->getContentSize().height / 2);
        mpRescueButton->setPosition(kInnerWidth / 2 + h - b / 2, 21 + mpRescueButton->getContentSize().height / 2);
        static const char* kQuestions[] = {"farm_finished_question", "mine_finished_question", "sea_finished_question"};
        if (kiln::Label* question = CreateKitLabel(KitText(kQuestions[miBoardType - 1]), kFontConfig20, 1,
                                                   static_cast<unsigned int>(0.8f * kInnerWidth))) {
            question->setColor(kiln::Color3B(99, 63, 39));
            question->setPosition(kInnerWidth / 2, m + question->getContentSize().height / 2);
            addChild(question, 2);
            m += question->getContentSize().height + 18;
        }
    } else {
        mpSkipButton->setPosition(kInnerWidth / 2, 21 + mpSkipButton->getContentSize().height / 2);
    }
    addChild(mpMenu, 2);

    // The result line: puzzles collected and, where the village grants it,
    // the experience gained.
    mpCollectedLabel = CreateKitLabel(std::to_string(scene->GetPuzzlesCollected()), kFontConfig30Bold, 1, 0);
    if (mpCollectedLabel) {
        mpCollectedLabel->setColor(kiln::Color3B(234, 151, 31));
        mpCollectedLabel->setPosition(kInnerWidth / 2 - 60, m + 20);
        addChild(mpCollectedLabel, 2);
    }
    if (rules->GrantsExperience) {
        if (kiln::Label* experience =
                CreateKitLabel("+" + std::to_string(scene->GetExperienceGained()), kFontConfig30Bold, 1, 0)) {
            experience->setColor(kiln::Color3B(234, 151, 31));
            experience->setPosition(kInnerWidth / 2 + 60, m + 20);
            addChild(experience, 2);
        }
    }
    m += 58;
    static const char* kTitles[] = {"FARM_FINISHED_H", "MINE_FINISHED_H", "SEA_FINISHED_H"};
    if (kiln::Label* title = CreateKitLabel(KitText(newRecord ? "BOARD_FINISHED_HIGHSCORE" : kTitles[miBoardType - 1]),
                                            kFontConfig30Bold, 1, static_cast<unsigned int>(kInnerWidth))) {
        title->setColor(kiln::Color3B(97, 62, 34));
        title->setPosition(kInnerWidth / 2, m + title->getContentSize().height / 2);
        addChild(title, 2);
        m += title->getContentSize().height + 18;
    }
    const float H = m + 20;
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png",
                                                   kiln::Size(kInnerWidth + 42, H + 42))) {
        frame->setPosition(-21, -21);
        addChild(frame, -5);
    }
    if (MWGUIBackground* background = MWGUIBackground::create(kiln::Size(kInnerWidth, H), true))
        addChild(background, 1);
    setContentSize(kiln::Size(kInnerWidth, H));
    return true;
}

void BoardFinishedPopup::OnSkip()
{
    if (!GetScene() || mbDecided)
        return;
    mbDecided = true;
    SetTouchEnabled(false);
    if (miBoardType == 3 && miPopupCounter > 0)
        mbBoardSaved = true;
    Close();
}

void BoardFinishedPopup::OnBuyRescue()
{
    if (!GetScene() || mbDecided || !mbRescueOffered)
        return;
    Profile* profile = Profile::getInstance();
    const long long balance = profile ? static_cast<long long>(profile->Runes) + profile->PendingRunesChange : 0;
    static const char* kShort[] = {"farm save", "mine extra moves", "sea save"};
    if (balance < miRescuePrice) {
        GetScene()->ShowPopupForMoreCurrency(2, kShort[miBoardType - 1]);
        return;
    }
    // Decided before paying, so a second tap during the fade pays nothing.
    mbDecided = true;
    SetTouchEnabled(false);
    const char* reason = "save fields";
    if (miBoardType == 3) {
        mbBoardSaved = true;
        reason = "save sea";
    } else if (miBoardType == 2) {
        mbExtraMovesBought = true;
        reason = "mine extra moves";
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        static_cast<BoardScene*>(GetScene())
            ->AddExtraMoves(definitions ? definitions->mine_extra_moves : 0, miRescuePrice);
    } else {
        mbBoardSaved = true;
    }
    profile->AddRunes(-miRescuePrice, reason);
    GetScene()->ClosePopup(7);
}

void BoardFinishedPopup::SetTouchEnabled(bool enable)
{
    if (mpMenu)
        mpMenu->setEnabled(enable && !mbDecided);
}

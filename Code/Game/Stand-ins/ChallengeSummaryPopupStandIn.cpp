/*
 * Builds the popup panel that reports how far a challenge got. createFromData() unpacks the
 * factory's record and joins create(), which constructs the popup, runs init() and returns it
 * autoreleased. The counts are read once, in init(), so later progress does not change a popup
 * that is already open. The menu starts disabled and takes taps only after SetTouchEnabled(true).
 */
#include "Stand-ins/ChallengeSummaryPopupStandIn.h"

#include <string>

#include "BoardScene/ChallengeSummaryPopupData.h"
#include "Data/ChallengeDefinition.h"
#include "Options/OptionsControls.h"
#include "Scenes/MWScene.h"
#include "Challenges/ChallengeManager.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"

ChallengeSummaryPopupStandIn::ChallengeSummaryPopupStandIn(MWScene* scene, ChallengeDefinition* challenge,
                                                           bool royalQuest)
    : MWPopup(scene, kType)
    , mpChallenge(challenge)
    , mbRoyalQuest(royalQuest)
{
}

ChallengeSummaryPopupStandIn* ChallengeSummaryPopupStandIn::create(MWScene* scene, ChallengeDefinition* challenge,
                                                                   bool royalQuest)
{
    if (!challenge)
        return nullptr;
    auto* popup = new ChallengeSummaryPopupStandIn(scene, challenge, royalQuest);
    if (!popup->init()) {
        popup->mbNotifyOnDestroy = false;
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

ChallengeSummaryPopupStandIn* ChallengeSummaryPopupStandIn::createFromData(MWScene* scene, PopupData* data)
{
    // The cast gives null both for a null record and for one of another type, so either ends in a
    // null popup.
    auto* record = dynamic_cast<ChallengeSummaryPopupData*>(data);
    return record ? create(scene, record->mpChallenge, record->mbRoyalQuest) : nullptr;
}

bool ChallengeSummaryPopupStandIn::init()
{
    if (!MWPopup::init())
        return false;
    miObjective = mpChallenge->targetCount;
    const ChallengeManager* manager = ChallengeManager::getInstance();
    // A royal quest takes its count from the challenge manager, or 0 when there is none, and not
    // from the challenge record. The target comes from the record in both cases, so 7 of 20 is
    // shown as "7 / 20".
    miCurrent = mbRoyalQuest ? (manager ? manager->GetActiveRoyalQuestUserProgress() : 0) : mpChallenge->CurrentCount;

    const kiln::Size size(416, 450);
    setContentSize(size);
    if (MWScale9Node* frame = MWScale9Node::create("popup_01.png", "popup_02.png", "popup_03.png", size))
        addChild(frame);
    if (kiln::Label* title = OptionsControls::CreateLabel(MWScene::GetText("social_finish_t"), 4,
                                                          kiln::TextHAlignment::CENTER, 380)) {
        title->setColor(kiln::Color3B(99, 63, 39));
        title->setPosition(size.width / 2, size.height - 90);
        addChild(title, 1);
    }
    mpProgress = OptionsControls::CreateLabel(std::to_string(miCurrent) + " / " + std::to_string(miObjective), 5,
                                              kiln::TextHAlignment::CENTER, 380);
    // The frame, title, progress label and OK button may each fail to be made without failing
    // init(); the popup then opens without that part, and GetProgressLabel() or GetOkButton()
    // returns null.
    if (mpProgress) {
        mpProgress->setColor(kiln::Color3B(0, 0, 0));
        mpProgress->setPosition(size.width / 2, size.height / 2);
        addChild(mpProgress, 1);
    }
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2::ZERO);
    mpMenu->setEnabled(false);
    addChild(mpMenu, 2);
    const std::string ok = MWScene::GetText("OK_BUTTON");
    mpOk = MWButton::create(2, nullptr, ok.c_str(), MWButton::CreateMenuCallbackWithSound([this](kiln::Ref*) {
                                OnOkClicked();
                            }),
                            0);
    if (mpOk) {
        mpOk->SetPadding(50);
        mpOk->setPosition(size.width / 2, 62);
        mpMenu->addChild(mpOk);
    }
    return true;
}

void ChallengeSummaryPopupStandIn::SetTouchEnabled(bool enabled)
{
    mbTouchEnabled = enabled;
    // Before init() has built the menu, a call only stores the flag.
    if (mpMenu)
        mpMenu->setEnabled(enabled);
}

void ChallengeSummaryPopupStandIn::OnOkClicked()
{
    if (mpScene)
        Close();
}

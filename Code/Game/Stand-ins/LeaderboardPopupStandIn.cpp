/*
 * Builds a book-framed popup that holds either the royal quests tab or, when no tab can be made, a
 * message. The quest id and tooltip flag wait in members from construction until init uses them on
 * the tab. Touch switching and closing then work on the menu and tab that init left behind, and
 * the tab may be null.
 */
#include "Stand-ins/LeaderboardPopupStandIn.h"

#include "Challenges/ChallengeManager.h"
#include "Challenges/RoyalQuestsTab.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Localisation/LocalisationManager.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"

LeaderboardPopupStandIn::LeaderboardPopupStandIn(MWScene* scene, std::string questId, bool showHelpTooltip)
    : MWPopup(scene, kType), msQuestId(std::move(questId)), mbShowHelpTooltip(showHelpTooltip)
{
}

LeaderboardPopupStandIn* LeaderboardPopupStandIn::create(MWScene* scene, const std::string& questId, bool showHelpTooltip)
{
    // Construction only stores the arguments; init can still fail, and the object is not yet
    // autoreleased then, so it is deleted directly.
    auto* popup = new LeaderboardPopupStandIn(scene, questId, showHelpTooltip);
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

bool LeaderboardPopupStandIn::init()
{
    if (!MWPopup::init())
        return false;
    setContentSize(kiln::Size(kWidth, kHeight));
    MWScale9Node* frame = MWScale9Node::createFromSixImages("gui_book_01.png", "gui_book_05.png", "gui_book_06.png",
                                                            "gui_book_02.png", "gui_book_12.png", "gui_book_09.png",
                                                            kiln::Size(kWidth, kHeight));
    if (!frame)
        return false;
    addChild(frame);
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2::ZERO);
    if (MWButton* close = CreateCloseButton()) {
        MWButton::SetCallbackWithSound(close, [this](kiln::Ref* sender) { OnCloseClicked(sender); });
        mpMenu->addChild(close);
    }
    addChild(mpMenu, 2);
    // The tab stays null both when royal quests are disabled and when its own create gives null,
    // so one check covers both cases.
    if (ChallengeManager::AreRoyalQuestsEnabled())
        mpTab = RoyalQuestsTab::create(750, 540);
    if (!mpTab) {
        LocalisationManager* texts = LocalisationManager::getInstance();
        kiln::Label* message = texts ? texts->CreateLabel(texts->GetText("hq_servernotresponding"), kFontConfig24,
                                                          kiln::TextHAlignment::CENTER, 700)
                                     : nullptr;
        if (message) {
            message->setColor(kiln::Color3B(97, 62, 34));
            message->setPosition(kWidth / 2, kHeight / 2);
            addChild(message, 1);
        }
        // Still a success: the book opens with its close button, but the entered event is not
        // dispatched.
        return true;
    }
    mpTab->setAnchorPoint(kiln::Vec2::ZERO);
    mpTab->setPosition(30, 12);
    addChild(mpTab, 1);
    dispatchEvent(new ORVEvent("EnteredRoyalQuestsTab", kORVEventEnteredRoyalQuestsTab));
    // Scrolling comes first, then either the help bubble or the prize bounce, never both. The id
    // is cleared afterwards, so it serves one opening only.
    if (!msQuestId.empty()) {
        mpTab->ScrollToQuest(msQuestId);
        if (mbShowHelpTooltip)
            mpTab->ShowHelpTooltipOnQuest(msQuestId);
        else
            mpTab->BoingFirstPlacePrize(msQuestId);
        msQuestId.clear();
    }
    return true;
}

void LeaderboardPopupStandIn::SetTouchEnabled(bool enabled)
{
    if (mpMenu)
        mpMenu->setEnabled(enabled);
    if (mpTab)
        mpTab->SetTouchEnabled(enabled);
}

void LeaderboardPopupStandIn::OnCloseClicked(kiln::Ref*)
{
    // Bubbles are closed while the popup still has its tab; in the message case there is none.
    if (mpTab)
        mpTab->CloseBubbles();
    Close();
}

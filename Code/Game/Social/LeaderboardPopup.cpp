/*
 * Shows a book whose page is an hourglass, a message or the content of the chosen tab. Once the
 * opening animation ends, the book asks for the social login and waits under a watchdog. The
 * answer reaches OnSocialStatus, which picks a display state or offers the Facebook login first.
 * ShowState then rebuilds the page through Reshow, SelectTab and ShowTabContent. Answers from the
 * server and the login popup may come after the book is gone, so their callbacks check IsStillOpen
 * first.
 */
#include "Social/LeaderboardPopup.h"

#include "Animation/SamAnimNode.h"
#include "Challenges/RoyalQuestsManager.h"
#include "Challenges/RoyalQuestsTab.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Scenes/LoginToFacebookPopupData.h"
#include "Scenes/MWScene.h"
#include "Server/ServerDataManager.h"
#include "Server/ServerManager.h"
#include "Settings/Settings.h"
#include "Social/LeaderboardTab.h"
#include "Social/LoginToFacebookPopup.h"
#include "UI/MWButton.h"
#include "UI/MWScale9Node.h"
#include "UI/PopupTab.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Menu.h"
#include "kiln/2d/SpriteFrameCache.h"
#include "kiln/kiln.h"
#include "kiln/platform/FileUtils.h"

namespace {

// Lets the watchdog be stopped by tag, with no pointer kept to an action that may have finished
// already.
constexpr int kLeaderboardPopupWatchdogTag = 0x1eadb0;

struct LeaderboardPopupTabDescription {
    const char* tabImage;
    const char* iconImage;
    int kind;
    bool flag;
};

// The tabs are placed from top to bottom in this order.
const LeaderboardPopupTabDescription kLeaderboardPopupTabs[] = {
    {"book_tab_04.png", "book_tab_icon_08.png", LeaderboardPopup::kTabLeaderboard, false},
    {"book_tab_02.png", "book_tab_icon_07.png", LeaderboardPopup::kTabRoyalQuests, false},
};

// Outlive every book: the last tab shown and whether a book has offered the
// Facebook login in this run.
int gLeaderboardPopupLastTab = LeaderboardPopup::kTabLeaderboard;
// Limits the offer made to a player with only the secondary network to once per run, so that later
// books go straight to the content.
bool gLeaderboardPopupFacebookOffered = false;

// Decides between two wordings of the message and, when no network is logged in, whether Facebook
// is offered at all. Without settings the answer is no.
bool leaderboardPopupChildSafe()
{
    const Settings* settings = Settings::getInstance();
    return settings && settings->meCoppaMode == 2;
}

} // namespace

LeaderboardPopup::LeaderboardPopup(MWScene* scene, std::string questId, bool showHelpTooltip)
    : MWPopup(scene, kType), msQuestId(std::move(questId)), mbShowHelpTooltip(showHelpTooltip)
{
}

LeaderboardPopup* LeaderboardPopup::create(MWScene* scene, std::string questId, bool showHelpTooltip)
{
    auto* book = new LeaderboardPopup(scene, std::move(questId), showHelpTooltip);
    if (!book->init()) {
        delete book;
        return nullptr;
    }
    book->autorelease();
    return book;
}

LeaderboardPopup::~LeaderboardPopup()
{
    *mpAlive = false;
    // The listener holds a bare this and must not outlive the book.
    if (SocialManager* social = SocialManager::getInstance())
        social->removeSocialStatusListener(this);
}

int LeaderboardPopup::GetLastTab()
{
    return gLeaderboardPopupLastTab;
}

// Other kinds are ignored, so the next book cannot open on a tab that does not exist.
void LeaderboardPopup::SetLastTab(int kind)
{
    if (kind == kTabRoyalQuests || kind == kTabLeaderboard)
        gLeaderboardPopupLastTab = kind;
}

void LeaderboardPopup::ResetRememberedStateForTests()
{
    gLeaderboardPopupLastTab = kTabLeaderboard;
    gLeaderboardPopupFacebookOffered = false;
}

bool LeaderboardPopup::RoyalQuestsOn()
{
    return RoyalQuestsManager::IsEnabled();
}

bool LeaderboardPopup::init()
{
    if (!MWPopup::init())
        return false;
    // Content built before SetTouchEnabled(true) takes no touches, since ShowTabContent hands this
    // flag on.
    mbBookTouch = false;
    // The rows' frames and the tabs' icons live in sheets of their own.
    kiln::SpriteFrameCache* frames = kiln::SpriteFrameCache::getInstance();
    // The sheets stay in the shared cache, so they are not read again for each book.
    for (const char* sheet : {"Atlases/royal_quests.plist", "Atlases/social.plist"})
        if (!frames->isFileLoaded(sheet))
            frames->addSpriteFramesWithFile(sheet);
    setContentSize(kiln::Size(kWidth, kHeight));
    MWScale9Node* frame = MWScale9Node::createFromSixImages("gui_book_01.png", "gui_book_05.png", "gui_book_06.png",
                                                            "gui_book_02.png", "gui_book_12.png", "gui_book_09.png",
                                                            kiln::Size(kWidth, kHeight));
    if (!frame)
        return false;
    addChild(frame, 0);
    mpMenu = kiln::Menu::create();
    mpMenu->setPosition(kiln::Vec2::ZERO);
    addChild(mpMenu, 2);
    if (MWButton* close = CreateCloseButton()) {
        MWButton::SetCallbackWithSound(close, [this](kiln::Ref*) { OnCloseClicked(); });
        mpMenu->addChild(close);
    }
    // Counts the tabs really built, so a skipped one leaves no gap.
    int i = 0;
    for (const LeaderboardPopupTabDescription& description : kLeaderboardPopupTabs) {
        if (description.kind == kTabRoyalQuests && !RoyalQuestsOn())
            continue;
        PopupTab* tab = PopupTab::create(description.tabImage);
        if (!tab)
            return false;
        addChild(tab, -1);
        tab->SetIcon(description.iconImage);
        tab->miTabIndex = description.kind;
        tab->mSelectionCallback = [this](int kind) { SelectTab(kind); };
        tab->SetTouchEnabled(true);
        tab->SetSelected(false);
        tab->setAnchorPoint(kiln::Vec2(0, 0.5f));
        const kiln::Size size = tab->getContentSize();
        // An unselected tab has 65% of its width outside the book's left edge and the rest behind
        // the frame. With a height of 100 the tabs stand at y 489.28 and 392.28.
        tab->setPosition(-0.65f * size.width, 489.28f - static_cast<float>(i) * 0.97f * size.height);
        mfTabsOffset = 0.65f * size.width;
        mTabs.push_back(tab);
        ++i;
    }
    // A given quest overrides the remembered tab. If Royal Quests is off, SelectTab falls back to
    // the leaderboard.
    SelectTab(msQuestId.empty() ? gLeaderboardPopupLastTab : kTabRoyalQuests);
    return true;
}

PopupTab* LeaderboardPopup::GetTab(int kind) const
{
    for (PopupTab* tab : mTabs)
        if (tab->miTabIndex == kind)
            return tab;
    return nullptr;
}

// Null while the page shows the hourglass, a message or the other tab, so callers also use it to
// ask what is on display.
LeaderboardTab* LeaderboardPopup::GetLeaderboardTab() const
{
    return dynamic_cast<LeaderboardTab*>(mpContent);
}

RoyalQuestsTab* LeaderboardPopup::GetRoyalQuestsTab() const
{
    return dynamic_cast<RoyalQuestsTab*>(mpContent);
}

// Returns false when nothing changes. The fallback comes before that test, so asking for a
// switched-off Royal Quests while on the leaderboard does nothing.
bool LeaderboardPopup::SelectTab(int kind)
{
    if (kind == kTabRoyalQuests && !RoyalQuestsOn())
        kind = kTabLeaderboard;
    if (kind == miCurrentTab)
        return false;
    for (PopupTab* tab : mTabs) {
        const bool selected = tab->miTabIndex == kind;
        tab->SetSelected(selected);
        // The selected tab moves right, to 48% outside, and in front of the frame. The others go
        // back behind it.
        tab->setPositionX((selected ? -0.48f : -0.65f) * tab->getContentSize().width);
        tab->setLocalZOrder(selected ? 1 : -1);
    }
    // Set before ShowTabContent, which reads it to choose the page.
    miCurrentTab = kind;
    ShowTabContent();
    // Sent once the new page is in place. At this point it may still be the hourglass or a
    // message.
    if (kind == kTabRoyalQuests)
        dispatchEvent(new ORVEvent("EnteredRoyalQuestsTab", kORVEventEnteredRoyalQuestsTab));
    // Stored after the fallback, so the tab remembered is the one shown.
    gLeaderboardPopupLastTab = kind;
    return true;
}

// Forgetting the current tab gets past the early return in SelectTab, so the same tab is built
// again. On Royal Quests this also repeats the event.
void LeaderboardPopup::Reshow()
{
    const int tab = miCurrentTab;
    miCurrentTab = -1;
    SelectTab(tab);
}

void LeaderboardPopup::ShowState(int state)
{
    miDisplayState = state;
    // Any state but waiting means the wait is over, and a watchdog left running would later
    // replace the page with the error message.
    if (state != kDisplayWaiting)
        StopWaitWatchdog();
    Reshow();
}

void LeaderboardPopup::ShowTabContent()
{
    // Bubbles are closed while their tab still exists. The pointer is cleared because removal may
    // destroy the node.
    if (mpContent) {
        if (RoyalQuestsTab* quests = GetRoyalQuestsTab())
            quests->CloseBubbles();
        mpContent->removeFromParentAndCleanup(true);
        mpContent = nullptr;
    }
    const kiln::Size size(kContentWidth, kContentHeight);
    if (miDisplayState == kDisplayContent) {
        if (miCurrentTab == kTabLeaderboard) {
            if (LeaderboardTab* tab = LeaderboardTab::create(kContentWidth, kContentHeight)) {
                // A new page takes over the book's touch state, so a rebuild while a login popup
                // is up stays without touch.
                tab->SetTouchEnabled(mbBookTouch);
                // The lesson outlasts the page, so a rebuilt leaderboard gets its highlight back.
                if (mbLeaderboardLesson)
                    tab->StartTutorialHighlight();
                mpContent = tab;
            }
        } else if (RoyalQuestsTab* tab = RoyalQuestsTab::create(kContentWidth, kContentHeight)) {
            tab->SetTouchEnabled(mbBookTouch);
            mpContent = tab;
        }
    } else {
        mpContent = kiln::Node::create();
        mpContent->setContentSize(size);
        kiln::Node* inside = nullptr;
        if (miDisplayState == kDisplayWaiting) {
            auto* hourglass = SamAnim::SamAnimNode::create(
                kiln::FileUtils::getInstance()->fullPathForFilename("Animations/clepsidra.sam"));
            if (hourglass)
                hourglass->PlaySection("01", true);
            inside = hourglass;
        } else {
            // The server message is the same for everyone. Only the one about no login differs in
            // child-safe mode.
            const char* key = miDisplayState == kDisplayServerNotResponding ? "hq_servernotresponding"
                              : leaderboardPopupChildSafe()                 ? "hq_nosocialframework_nofb"
                                                                            : "hq_nosocialframework";
            if (LocalisationManager* texts = LocalisationManager::getInstance()) {
                kiln::Label* label = texts->CreateLabel(texts->GetText(key), kFontConfig24,
                                                        kiln::TextHAlignment::CENTER, kContentWidth - 50);
                if (label)
                    label->setColor(kiln::Color3B(97, 62, 34));
                inside = label;
            }
        }
        // If the animation or the label could not be made, the page stays empty but still counts
        // as content to be removed later.
        if (inside) {
            inside->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
            inside->setPosition(size.width / 2, size.height / 2);
            mpContent->addChild(inside);
        }
    }
    if (!mpContent)
        return;
    mpContent->setAnchorPoint(kiln::Vec2::ZERO);
    mpContent->setPosition(30, 12);
    addChild(mpContent, 0);
    RoyalQuestsTab* quests = GetRoyalQuestsTab();
    // The quest id waits through the hourglass until a Royal Quests page is built, and is used
    // once. Later rebuilds do not scroll again.
    if (quests && !msQuestId.empty()) {
        quests->ScrollToQuest(msQuestId);
        if (mbShowHelpTooltip)
            quests->ShowHelpTooltipOnQuest(msQuestId);
        else
            quests->BoingFirstPlacePrize(msQuestId);
        msQuestId.clear();
    }
}

void LeaderboardPopup::HandleShowAnimationFinished()
{
    MWPopup::HandleShowAnimationFinished();
    if (Profile* profile = Profile::getInstance())
        profile->AddExperienceBonus(0);
    // The hourglass goes up before anything is asked, so an answer that comes at once replaces it
    // and not the other way round.
    ShowState(kDisplayWaiting);
    SocialManager* social = SocialManager::getInstance();
    if (!social) {
        ShowState(kDisplayServerNotResponding);
        return;
    }
    // The social manager answers once; a login that never does must not
    // keep the hourglass up for good.
    stopActionByTag(kLeaderboardPopupWatchdogTag);
    auto* watchdog = kiln::Sequence::create(kiln::DelayTime::create(kWaitLimitSeconds), kiln::CallFunc::create([this] {
                                                kiln::log("LeaderboardPopup: no answer from the login; given up");
                                                // The listener goes first, so a late answer cannot
                                                // change the page after the book has given up.
                                                if (SocialManager* manager = SocialManager::getInstance())
                                                    manager->removeSocialStatusListener(this);
                                                ShowState(kDisplayServerNotResponding);
                                            }),
                                            nullptr);
    watchdog->setTag(kLeaderboardPopupWatchdogTag);
    // Started before the login is asked for, so that even an immediate answer finds it running and
    // can stop it.
    runAction(watchdog);
    // Registered before the request, so an immediate answer is not missed.
    social->addSocialStatusListener(this, [this](SocialStatus status) { OnSocialStatus(status); });
    social->performSocialServerAuthentication(true, true, kSecondarySocialAny);
}

void LeaderboardPopup::StopWaitWatchdog()
{
    stopActionByTag(kLeaderboardPopupWatchdogTag);
}

// The order of the tests matters: the token says whether the book still exists, and only then is
// its pointer passed on.
bool LeaderboardPopup::IsStillOpen(const std::weak_ptr<bool>& alive, LeaderboardPopup* book)
{
    const std::shared_ptr<bool> token = alive.lock();
    return token && *token && MWScene::IsPopupOpen(book);
}

void LeaderboardPopup::OnSocialStatus(SocialStatus status)
{
    // Relies on the order of the enum: values after kSocialStatusNone are not handled, and the
    // hourglass stays.
    if (!MWScene::IsPopupOpen(this) || status > kSocialStatusNone)
        return;
    switch (status) {
    case kSocialStatusServerFacebookAndSecondary:
    case kSocialStatusServerFacebook:
        ShowState(kDisplayContent);
        break;
    case kSocialStatusServerSecondary:
        // The server already knows the player through the secondary network, so the Facebook login
        // is an extra here and the content does not depend on it.
        if (SocialManager::isFacebookAvailable() && !gLeaderboardPopupFacebookOffered) {
            gLeaderboardPopupFacebookOffered = true;
            OfferFacebookLogin();
        } else {
            ShowState(kDisplayContent);
        }
        break;
    // A network is logged in but the server is not among the answers, so the fault is shown as the
    // server's.
    case kSocialStatusFacebookAndSecondary:
    case kSocialStatusFacebookOnly:
    case kSocialStatusSecondaryOnly:
        ShowState(kDisplayServerNotResponding);
        break;
    case kSocialStatusNone: {
        // No login at all can also mean no connection. Asking for the server's time tells the two
        // apart before the player is asked to log in.
        std::weak_ptr<bool> alive = mpAlive;
        ServerDataManager::getInstance()->refreshServerTime(true, [this, alive](bool reachable) {
            if (!IsStillOpen(alive, this))
                return;
            if (!reachable)
                ShowState(kDisplayServerNotResponding);
            else if (leaderboardPopupChildSafe())
                ShowState(kDisplayNoSocialFramework);
            else
                OfferFacebookLogin();
        });
        break;
    }
    }
}

void LeaderboardPopup::OfferFacebookLogin()
{
    // The hourglass stays while the player decides.
    StopWaitWatchdog();
    // Keeps taps off the book while the popup is up. OnLoginResult and OnLoginClosed both turn
    // touch on again, so each way out must end in one of them.
    SetTouchEnabled(false);
    std::weak_ptr<bool> alive = mpAlive;
    auto* data = new LoginToFacebookPopupData(
        [this, alive](bool loggedIn) {
            if (IsStillOpen(alive, this))
                OnLoginResult(loggedIn);
        },
        [this, alive] {
            if (IsStillOpen(alive, this))
                OnLoginClosed();
        });
    MWScene* scene = GetScene();
    if (!scene) {
        // No scene took the data over, so it is freed here and the offer counts as closed.
        delete data;
        OnLoginClosed();
        return;
    }
    if (!scene->TryToAddPopup(LoginToFacebookPopup::kType, data, true) &&
        !scene->IsPopupTypeQueued(LoginToFacebookPopup::kType) && !scene->FindPopup(LoginToFacebookPopup::kType)) {
        // Neither shown nor waiting: nothing will answer, so answer here.
        OnLoginClosed();
    }
}

void LeaderboardPopup::OnLoginResult(bool loggedIn)
{
    SetTouchEnabled(true);
    if (!loggedIn) {
        // A refused Facebook login still leads to the content when another network is logged in.
        ShowState(SocialManager::isAnySocialFrameworkLoggedIn() ? kDisplayContent : kDisplayNoSocialFramework);
        return;
    }
    std::weak_ptr<bool> alive = mpAlive;
    // The server has to learn of the new login first. The page changes only with its answer.
    ServerManager::getInstance()->onSocialFrameworkStatusChanged([this, alive](bool ok) {
        if (IsStillOpen(alive, this))
            ShowState(ok ? kDisplayContent : kDisplayServerNotResponding);
    });
}

// Closing the popup without an answer is treated like a refused login.
void LeaderboardPopup::OnLoginClosed()
{
    SetTouchEnabled(true);
    ShowState(SocialManager::isAnySocialFrameworkLoggedIn() ? kDisplayContent : kDisplayNoSocialFramework);
}

void LeaderboardPopup::SetTouchEnabled(bool enabled)
{
    // Kept for pages built later. The tabs, the menu and the present page are switched directly
    // below.
    mbBookTouch = enabled;
    for (PopupTab* tab : mTabs)
        tab->SetTouchEnabled(enabled);
    if (mpMenu)
        mpMenu->setEnabled(enabled);
    if (LeaderboardTab* tab = GetLeaderboardTab())
        tab->SetTouchEnabled(enabled);
    else if (RoyalQuestsTab* quests = GetRoyalQuestsTab())
        quests->SetTouchEnabled(enabled);
}

void LeaderboardPopup::OnCloseClicked()
{
    if (RoyalQuestsTab* quests = GetRoyalQuestsTab())
        quests->CloseBubbles();
    Close();
}

// Works before the leaderboard page exists: the flag makes ShowTabContent start the highlight when
// it builds one.
void LeaderboardPopup::StartLeaderboardTutorial()
{
    mbLeaderboardLesson = true;
    if (LeaderboardTab* tab = GetLeaderboardTab())
        tab->StartTutorialHighlight();
}

// Unlike the leaderboard lesson this is not remembered, so it has an effect only while the Royal
// Quests page is showing.
void LeaderboardPopup::StartRoyalQuestsTutorial()
{
    if (RoyalQuestsTab* quests = GetRoyalQuestsTab())
        quests->ShowStartButtonPointer();
}

void LeaderboardPopup::StopTutorial()
{
    // Cleared whatever page is showing, so a leaderboard built later comes without the highlight.
    mbLeaderboardLesson = false;
    if (RoyalQuestsTab* quests = GetRoyalQuestsTab())
        quests->HideStartButtonPointer();
    else if (LeaderboardTab* tab = GetLeaderboardTab())
        tab->StopTutorialHighlight();
}

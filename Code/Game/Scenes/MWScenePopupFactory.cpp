// The popup factory of MWScene: admission, the queue of waiting popups, and
// the creation, placement and showing of each popup type.
#include "Challenges/ChooseNewRoyalQuestPopup.h"
#include "Almanac/Almanac.h"
#include "Almanac/AlmanacPopupData.h"
#include "Social/LeaderboardPopup.h"
#include "Social/StringIntData.h"
#include "Almanac/PuzzleDiscoveryPopup.h"
#include "Profile/PuzzleDiscoveryPopupData.h"
#include "App/AppVersion.h"
#include "Scenes/MWScene.h"
#include "Scenes/LoginToFacebookPopupData.h"
#include "Scenes/LoginToPlayGamesPopupData.h"
#include "Social/LoginToFacebookPopup.h"
#include "Social/LoginToPlayGamesPopup.h"
#include "Social/SharePopup.h"
#include "Social/SharePopupData.h"
#include "Notifications/PNManager.h"

#include <algorithm>

#include "BoardScene/EnterMinePopup.h"
#include "BoardScene/EnterSeaPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopup.h"
#include "BoardScene/EnterSeaResourceLoadPopupData.h"
#include "BoardScene/BoardFinishedPopup.h"
#include "Challenges/ChallengeSummaryPopup.h"
#include "Challenges/DailyRewardPopup.h"
#include "BoardScene/BoardScene.h"
#include "Board/Board.h"
#include "BoardScene/BoosterBoughtPopup.h"
#include "BoardScene/ChoosePuzzlePopup.h"
#include "Options/OptionsPopup.h"
#include "Profile/Profile.h"
#include "Scenes/InAppPopupData.h"
#include "Scenes/IntBoolData.h"
#include "Scenes/SpecialOfferPopupData.h"
#include "InAppShop/RateGamePopup.h"
#include "Kingdom/CaravanPopup.h"
#include "Kingdom/CaravanPopupData.h"
#include "Kingdom/CoatOfArmsPopup.h"
#include "Kingdom/EnterKingdomNamePopup.h"
#include "Kingdom/EnterVillageNameData.h"
#include "Kingdom/EnterVillageNamePopup.h"
#include "Kingdom/PortalPopup.h"
#include "Kingdom/StartEndGamePopup.h"
#include "InAppShop/InAppsPopup.h"
#include "InAppShop/SpecialOfferPopup.h"
#include "Shop/ShopPopup.h"
#include "Shop/VillageShopPopupData.h"
#include "Village/VillagePopupData.h"
#include "UI/ChestOpenedPopup.h"
#include "UI/ChestOpenedPopupData.h"
#include "UI/ChooseSexPopup.h"
#include "Settings/Settings.h"
#include "UI/ConfirmationPopup.h"
#include "UI/LevelUpPopup.h"
#include "UI/LoadingPopup.h"
#include "UI/MessagePopup.h"
#include "UI/WhatsNewPopup.h"
#include "Village/EndOfVillagePopup.h"
#include "Village/PaintPopup.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"

namespace {

// Types whose record names a village (VillagePopupData and its kin, with
// the village set).
bool HasVillageRecord(const PopupData* data)
{
    auto* record = dynamic_cast<const VillagePopupData*>(data);
    return record && record->mpVillage;
}

// The ship-loading popup's record with its village.
bool HasShipLoadingRecord(const PopupData* data)
{
    auto* record = dynamic_cast<const EnterSeaResourceLoadPopupData*>(data);
    return record && record->mpVillage;
}

// Types admitted only with a record of their own kind: a refusal for want
// of that record stands for good, so such a request never waits.
bool IsRecordRefusedForGood(MWPopupType type, const PopupData* data)
{
    switch (type) {
    case 2: case 3: case 4: case 5: case 6: case 8: case 11: case 29:
        return !HasVillageRecord(data);
    case 7:
        return dynamic_cast<const BoardFinishedData*>(data) == nullptr;
    case 14:
        return dynamic_cast<const EnterVillageNameData*>(data) == nullptr;
    case 1:
        return dynamic_cast<const VillageShopPopupData*>(data) == nullptr;
    case 9:
        return !HasShipLoadingRecord(data);
    default:
        return false;
    }
}

kiln::Vec2 WindowCentre()
{
    const kiln::Size size = kiln::Director::getInstance()->getWinSize();
    return kiln::Vec2(size.width / 2, size.height / 2);
}

kiln::Vec2 VisibleCentre()
{
    kiln::Director* director = kiln::Director::getInstance();
    const kiln::Size size = director->getVisibleSize();
    const kiln::Vec2 origin = director->getVisibleOrigin();
    return kiln::Vec2(origin.x + size.width / 2, origin.y + size.height / 2);
}

// Where the board's middle is drawn on the screen: what it draws (its
// background, grid and frame) scaled from its corner, so half its unscaled
// size from its position would miss it.
kiln::Vec2 DrawnCentreOf(const Board* board)
{
    const kiln::Rect drawn = board->GetDrawnBounds();
    return board->convertToWorldSpace(kiln::Vec2(drawn.getMidX(), drawn.getMidY()));
}

} // namespace

bool MWScene::IsStackFree() const
{
    return std::all_of(mPopups.begin(), mPopups.end(), [](const MWPopup* popup) { return popup->GetPopupType() == 2; });
}

bool MWScene::IsRecordQueued(const PopupData* data) const
{
    return data && std::any_of(mQueue.begin(), mQueue.end(), [data](const QueuedPopup& entry) { return entry.data == data; });
}

void MWScene::DeleteUnlessQueued(PopupData* data)
{
    if (data && !IsRecordQueued(data))
        delete data;
}

bool MWScene::IsPopupTypeQueued(MWPopupType type) const
{
    return std::any_of(mQueue.begin(), mQueue.end(), [type](const QueuedPopup& entry) { return entry.type == type; });
}

bool MWScene::CanAddPopup(MWPopupType type, PopupData* data)
{
    if (!CanShowPopup(type, data))
        return false;
    if (type < 1 || type > kMaxPopupType)
        return false;
    const MWPopup* top = GetTopPopup();
    const int topType = top ? top->GetPopupType() : 0;
    const bool empty = mPopups.empty();
    const bool free = IsStackFree();
    PNManager* notices = PNManager::getInstance();
    const bool noticeShown = notices && notices->IsNoticeShown();
    switch (type) {
    case 1: {
        if (empty)
            return true;
        // Another tab of an open shop is a tab switch.
        if (auto* shop = dynamic_cast<ShopPopup*>(FindPopup(1))) {
            auto* record = dynamic_cast<VillageShopPopupData*>(data);
            return record && record->miCategory != shop->GetMode() && ShopPopup::IsSoldCategory(record->miCategory);
        }
        return free;
    }
    case 2:
        return HasVillageRecord(data) && (free || topType == 1);
    case 3: case 4: case 5:
        return free && (!notices || notices->AreNotificationsFinished()) && HasVillageRecord(data);
    case 6:
        return free && !noticeShown && HasVillageRecord(data);
    case 7:
        return free && dynamic_cast<BoardFinishedData*>(data) != nullptr;
    case 8: case 11:
        return free && HasVillageRecord(data);
    case 9:
        return top && topType == 8 && HasShipLoadingRecord(data);
    case 10:
        return topType != 10;
    case 12: case 13: case 14: case 19: case 26: case 27: case 28: case 29: case 36:
        return free;
    case 15:
        return top && topType == 3;
    case 16:
        return !noticeShown && FindPopup(16) == nullptr;
    case 17:
        return empty || topType == 1 || topType == 2 || topType == 3 || topType == 4 || topType == 5 || topType == 8;
    case 18:
        return top && topType == 31;
    case 20: case 51:
        return topType != 20;
    case 23:
        return empty || topType == 17;
    case 31:
        return topType != 31;
    case 38:
        return !noticeShown && !mbNotificationShowing && topType != 6 && topType != 16 && topType != 38 &&
               topType != 39 && topType != 46;
    case 39:
        return topType != 38;
    case 40:
        // Once waiting in the queue, the isles' popup goes before the notices
        // (PNManager holds them for it): it waits only for a notice on the
        // screen, or it and the notices queued behind it would wait for each
        // other for as long as the scene lasts.
        if (IsPopupTypeQueued(type) || mbShowingQueuedPopup)
            return free && !noticeShown;
        return free && !(notices && notices->HasQueuedNotifications());
    case 41:
        return free && !(notices && notices->HasQueuedNotifications());
    case 44:
        return false;
    case 48:
        return free && !noticeShown;
    default:
        // 21, 22, 24, 25, 30, 32 to 35, 37, 42, 43, 45 to 47, 49, 50, 52.
        return true;
    }
}

bool MWScene::TryToAddPopup(MWPopupType type, PopupData* data, bool queueIfRefused)
{
    kiln::log("LOADING: %s", AppVersion::GetShortVersion().c_str());
    if (!CanAddPopup(type, data)) {
        // A type this build cannot make, or a record its type can never be
        // admitted with, would sit at the front of the queue for good and
        // hold up every popup behind it: drop it instead.
        // The in-app shop asked for without a tab while it is open (the
        // runes path turns its tab instead) has nothing to wait for: queued,
        // it would bring a second shop up once the player closed the first.
        const bool shopAgain = type == 10 && !data && FindPopup(10);
        if (queueIfRefused && CanCreatePopupType(type) && !IsRecordRefusedForGood(type, data) && !shopAgain &&
            !IsRecordQueued(data)) {
            mQueue.push_back({type, data});
            return false;
        }
        DeleteUnlessQueued(data);
        return false;
    }
    const bool opened = AddPopup(type, data) == AddResult::Opened;
    DeleteUnlessQueued(data);
    return opened;
}

bool MWScene::ShowNextQueuedPopup()
{
    // A popup opening from the queue may post events that come back here:
    // one queued popup at a time.
    if (mQueue.empty() || mbShowingQueuedPopup)
        return false;
    const QueuedPopup front = mQueue.front();
    if (!CanAddPopup(front.type, front.data))
        return false;
    // Admitted: the entry leaves the queue and the factory takes the record,
    // so it is deleted exactly once, whether or not the popup can be made.
    mQueue.pop_front();
    mbShowingQueuedPopup = true;
    const bool opened = TryToAddPopup(front.type, front.data, false);
    mbShowingQueuedPopup = false;
    return opened;
}

MWScene::AddResult MWScene::AddPopup(MWPopupType type, PopupData* data)
{
    // Effects that happen before the creation, whether or not it succeeds.
    const bool notificationsWereEnabled = mbNotificationsEnabled;
    if (type == 6)
        mbNotificationsEnabled = false;
    // The shop reports purchases against the screen that asked for it.
    if (type == 10)
        if (auto* record = dynamic_cast<InAppPopupData*>(data))
            if (Profile* profile = Profile::getInstance())
                profile->InAppPopupSource = record->msSource;
    if (type == 16) {
        mbNotificationsEnabled = false;
        SetInteractive(false);
    }
    // Purchases from the offer and the rating prompt count as the promo's.
    if (type == 38 || type == 39)
        if (Profile* profile = Profile::getInstance())
            profile->InAppPopupSource = "Popup promo";
    // A shop asked for over an open shop switches that shop's tab.
    if (type == 1)
        if (auto* shop = dynamic_cast<ShopPopup*>(FindPopup(1))) {
            auto* record = dynamic_cast<VillageShopPopupData*>(data);
            return record && shop->SetCategory(record->miCategory) ? AddResult::Opened : AddResult::NotCreated;
        }
    // The ship-loading popup opens just below the enter-sea popup it loads.
    MWPopup* below = GetTopPopup();
    MWPopup* popup = CreatePopup(type, data);
    if (!popup) {
        // A discovery that cannot be revealed (its animation does not load)
        // must not keep the notices held back and the scene untouchable with
        // nothing on screen that would ever give them back.
        if (type == 16) {
            kiln::log("MWScene: the discovery popup cannot be made; the scene goes on");
            mbNotificationsEnabled = notificationsWereEnabled;
            if (mPopups.empty())
                SetInteractive(true);
            if (PNManager* notices = PNManager::getInstance())
                notices->ShowNextNotification();
        }
        return AddResult::NotCreated;
    }

    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    kiln::Vec2 position = WindowCentre();
    switch (type) {
    case 1: position = kiln::Vec2(win.width / 2, 0.52f * win.height); break;
    case 12: case 23: position = VisibleCentre(); break;
    case 47: position = kiln::Vec2(win.width / 2, win.height / 2 - 31); break;
    case 19:
        // Over the board, a little below its centre.
        if (auto* boardScene = dynamic_cast<BoardScene*>(this); boardScene && boardScene->GetBoard())
            position = DrawnCentreOf(boardScene->GetBoard()) - kiln::Vec2(0, 30);
        break;
    case 48: position = kiln::Vec2(win.width / 2, win.height / 2 - 25); break;
    case 33:
        // The choice of a royal quest opens over the book it was asked from.
        if (MWPopup* book = FindPopup(31))
            position = book->getPosition();
        break;
    case 9:
        if (below)
            position = below->getPosition() + kiln::Vec2(0, -20);
        break;
    case 16:
        // Over the board's area on a board, unless the almanac is open there.
        if (auto* boardScene = dynamic_cast<BoardScene*>(this);
            boardScene && boardScene->GetBoard() && !FindPopup(17))
            position = DrawnCentreOf(boardScene->GetBoard());
        break;
    case 17: case 18:
        // The almanac's tab buttons stick out of its left edge.
        if (auto* book = dynamic_cast<Almanac*>(popup)) {
            const float overhang = book->GetTabOverhang();
            position = kiln::Vec2(win.width / 2 + overhang / 2, win.height / 2 - overhang / 2);
        }
        break;
    case 31:
        if (auto* book = dynamic_cast<LeaderboardPopup*>(popup)) {
            const float t = book->GetTabsOffset();
            position = kiln::Vec2(win.width / 2 + t / 2, win.height / 2 - t / 2);
        }
        break;
    case 10:
        // A book: its side tabs stick out to the left.
        if (auto* shop = dynamic_cast<InAppsPopup*>(popup)) {
            const float g = shop->GetTabOffset();
            position = kiln::Vec2(win.width / 2 + g / 2, win.height / 2 - g / 2);
        }
        break;
    default: break;
    }
    popup->setAnchorPoint(kiln::Vec2(0.5f, 0.5f));
    popup->setPosition(position);
    if (type != 9)
        SetInteractive(false);

    switch (type) {
    case 1: case 12: case 22: case 24: case 25: case 26: case 27: case 28: case 29: case 32:
    case 40: case 41: case 43: case 44: case 45: case 51: case 52:
        break;
    case 16: case 19:
        popup->mbBackgroundShadow = true;
        popup->miShadowOpacity = 191;
        popup->mfShadowFadeTime = 0.33f;
        popup->mbHideOtherPopups = type == 19;
        break;
    case 20: case 21: case 30:
        // The record's own shadow flag, given to the popup by its class.
        break;
    default:
        popup->mbBackgroundShadow = true;
        break;
    }
    mpPopupParent->addChild(popup, kFirstPopupZOrder + kPopupZOrderStep * GetPopupCount(), kPopupTag);
    PushPopup(popup);
    popup->Show(0.2f);
    return AddResult::Opened;
}

bool MWScene::CanCreatePopupType(MWPopupType type) const
{
    // The popup classes of the UI kit; the others arrive with the later
    // issues and join here and in CreatePopup as they land.
    switch (type) {
    case 1: case 5: case 6: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23: case 24: case 26:
    case 25: case 27: case 28: case 30: case 32: case 34: case 35: case 37: case 42: case 38: case 39: case 40: case 41: case 43: case 45:
    case 46: case 48: case 49: case 50: case 52: case 31: case 33: case 29:
        return true;
    default:
        return false;
    }
}

MWPopup* MWScene::CreatePopup(MWPopupType type, PopupData* data)
{
    // Every record is checked to be of the class the type takes: a record
    // of another class counts as a missing one, and these types need theirs.
    switch (type) {
    case 20: {
        auto* record = dynamic_cast<ConfirmationPopupData*>(data);
        if (!record || dynamic_cast<InAppConfirmationPopupData*>(data))
            return nullptr;
        ConfirmationPopup* popup = ConfirmationPopup::create(this, record->msTitle, record->msMessage, record->mOnConfirm,
                                                             record->mOnCancel, record->msConfirmText, record->msCancelText);
        if (popup)
            popup->mbBackgroundShadow = record->mbShowShadow;
        return popup;
    }
    case 21: {
        auto* record = dynamic_cast<InAppConfirmationPopupData*>(data);
        if (!record)
            return nullptr;
        ConfirmationPopup* popup =
            ConfirmationPopup::createInAppConfirmation(this, record->msTitle, record->msMessage, record->mbSuccess,
                                                       record->mpInAppDefinition, record->mOnConfirm, record->msConfirmText);
        if (popup)
            popup->mbBackgroundShadow = record->mbShowShadow;
        return popup;
    }
    case 22: {
        auto* record = dynamic_cast<PassBarrierConfirmationPopupData*>(data);
        if (!record)
            return nullptr;
        return ConfirmationPopup::createPassBarrierConfirmation(this, record->msTitle, record->msMessage, record->miCost,
                                                                record->mOnConfirm, record->mOnCancel);
    }
    case 6: {
        // The crests offered are the profile's choices for this level-up.
        auto* record = dynamic_cast<VillagePopupData*>(data);
        if (!record || !record->mpVillage)
            return nullptr;
        return LevelUpPopup::createWithProfileChoices(this);
    }
    case 32:
        // The choice of hero takes no record; one given is of another kind.
        if (data)
            return nullptr;
        return ChooseSexPopup::create(this);
    case 46: {
        auto* record = dynamic_cast<WhatsNewPopupData*>(data);
        if (!record || !record->mpEntry)
            return nullptr;
        return WhatsNewPopup::create(this, record->mpEntry);
    }
    case 19: {
        // A chest is opened on a board only.
        auto* record = dynamic_cast<ChestOpenedPopupData*>(data);
        if (!record || !record->mpTreasure || !dynamic_cast<BoardScene*>(this))
            return nullptr;
        return ChestOpenedPopup::create(this, record->mpTreasure, record->mpCollection, record->miItemIndex,
                                        record->miBoardMode);
    }
    case 7:
        return BoardFinishedPopup::createFromData(this, data);
    case 37:
        return BoosterBoughtPopup::createFromData(this, data);
    case 15:
        return ChoosePuzzlePopup::createFromData(this, data);
    case 36:
        return ChallengeSummaryPopup::createFromData(this, data);
    case 48:
        // The daily reward reads the profile, not a record.
        if (data)
            return nullptr;
        return DailyRewardPopup::create(this);
    case 24:
        // Reads no record.
        return OptionsPopup::create(this);
    case 13:
        // The kingdom's name: no record.
        if (data)
            return nullptr;
        return EnterKingdomNamePopup::create(this);
    case 14: {
        auto* record = dynamic_cast<EnterVillageNameData*>(data);
        if (!record)
            return nullptr;
        return EnterVillageNamePopup::create(this, record->villageId, record->onNamed);
    }
    case 25: {
        auto* record = dynamic_cast<CaravanPopupData*>(data);
        if (!record || !record->mpCaravan)
            return nullptr;
        return CaravanPopup::create(this, record->mpCaravan, record->miObstaclesPassed, record->miObstacleCount,
                                    record->mbWagon);
    }
    case 50:
        // The castle's story page: no record.
        if (data)
            return nullptr;
        return StartEndGamePopup::create(this);
    case 23:
        // The player's own coat: no record.
        if (data)
            return nullptr;
        return CoatOfArmsPopup::create(this);
    case 16: {
        auto* record = dynamic_cast<PuzzleDiscoveryPopupData*>(data);
        if (!record || !record->Puzzle)
            return nullptr;
        return PuzzleDiscoveryPopup::create(this, record->Puzzle, record->FromReward, GetVillageDefinition());
    }
    case 17: case 18: {
        // The own book needs no friend; a friend's book needs one.
        auto* record = dynamic_cast<AlmanacPopupData*>(data);
        if (type == 18 && (!record || !record->mpFriendData))
            return nullptr;
        if (type == 17 && record && record->mpFriendData)
            return nullptr;
        return Almanac::create(this, record);
    }
    case 38: {
        auto* record = dynamic_cast<SpecialOfferPopupData*>(data);
        if (!record)
            return nullptr;
        return SpecialOfferPopup::create(this, record->mpOffer, record->mbFlag);
    }
    case 1: {
        auto* record = dynamic_cast<VillageShopPopupData*>(data);
        if (!record)
            return nullptr;
        return ShopPopup::create(this, record->miCategory, record->miEntity);
    }
    case 10: {
        // Without a record, the first tab; the purchase source stays.
        auto* record = dynamic_cast<InAppPopupData*>(data);
        return InAppsPopup::create(this, record ? record->miTab : 0);
    }
    case 29: {
        // A village's portal.
        auto* record = dynamic_cast<VillagePopupData*>(data);
        if (!record || !record->mpVillage)
            return nullptr;
        return PortalPopup::create(this, record->mpVillage);
    }
    case 5: case 8: {
        // A village's ways down the mine and onto the sea.
        auto* record = dynamic_cast<VillagePopupData*>(data);
        if (!record || !record->mpVillage)
            return nullptr;
        if (type == 5)
            return EnterMinePopup::create(this, record->mpVillage);
        return EnterSeaPopup::create(this, record->mpVillage);
    }
    case 9: {
        // The box being loaded belongs to the enter-sea popup on top.
        auto* record = dynamic_cast<EnterSeaResourceLoadPopupData*>(data);
        auto* opener = dynamic_cast<EnterSeaPopup*>(GetTopPopup());
        if (!record || !opener)
            return nullptr;
        return EnterSeaResourceLoadPopup::create(this, opener, record->mpVillage, record->miGroup, record->mpCurrent,
                                                 record->miSlotMaxLevel, record->mbGuided);
    }
    case 39:
        // Reads no record.
        return RateGamePopup::create(this);
    case 11: {
        auto* record = dynamic_cast<VillagePopupData*>(data);
        if (!record || !record->mpVillage)
            return nullptr;
        return EndOfVillagePopup::create(this, record->mpVillage);
    }
    case 12:
        return PaintPopup::createFromData(this, data);
    case 49: {
        auto* record = dynamic_cast<IntBoolData*>(data);
        if (!record)
            return nullptr;
        return ConfirmationPopup::createInviteConfirmation(this, record->mbSuccess, [this] { ClosePopup(49); }, {});
    }
    case 26: case 27: case 28: case 40: case 41: case 43: case 45: case 52: {
        auto* record = dynamic_cast<MessagePopupData*>(data);
        if (!record)
            return nullptr;
        return MessagePopup::createForType(this, type, record);
    }
    case 42: {
        auto* record = dynamic_cast<SharePopupData*>(data);
        if (!record)
            return nullptr;
        Settings* settings = Settings::getInstance();
        if (settings && settings->mbPictureShareEnabled)
            return SharePopup::create(this, record->miShareType);
        // The player agrees to sharing pictures first.
        const int shareType = record->miShareType;
        return ConfirmationPopup::createSharingConsent(
            this,
            [this, shareType] {
                if (Settings* agreed = Settings::getInstance()) {
                    agreed->mbPictureShareEnabled = true;
                    agreed->Save();
                }
                ClosePopup(44);
                TryToAddPopup(42, new SharePopupData(shareType), true);
            },
            [this] { ClosePopup(44); });
    }
    case 34: {
        auto* record = dynamic_cast<LoginToFacebookPopupData*>(data);
        if (!record)
            return nullptr;
        return LoginToFacebookPopup::create(this, record->mOnFinished, record->mOnCancel);
    }
    case 35: {
        auto* record = dynamic_cast<LoginToPlayGamesPopupData*>(data);
        if (!record)
            return nullptr;
        return LoginToPlayGamesPopup::create(this, record->mOnFinished, record->mOnCancel);
    }
    case 31: {
        // Opened for a royal quest (its id, and whether to explain it), or
        // without a record.
        if (data && !dynamic_cast<StringIntData*>(data))
            return nullptr;
        auto* record = dynamic_cast<StringIntData*>(data);
        return LeaderboardPopup::create(this, record ? record->msText : std::string(), record && record->miValue != 0);
    }
    case 33:
        if (data)
            return nullptr;
        return ChooseNewRoyalQuestPopup::create(this);
    case 30: {
        auto* record = dynamic_cast<LoadingPopupData*>(data);
        if (!record)
            return nullptr;
        LoadingPopup* popup = LoadingPopup::createFromData(this, record);
        if (popup)
            popup->mbBackgroundShadow = record->mbShadow;
        return popup;
    }
    default:
        return nullptr;
    }
}

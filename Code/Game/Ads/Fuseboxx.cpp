/*
 * Passes ad queries, ads and analytics reports to one service object and keeps the state that
 * orders them. A zone goes from QueueAdQuery into a map, RefreshAdQueryQueue sends one query, and
 * AdCheck announces the answer and starts the next. ShowAdForZone holds the queue until OnAdClose,
 * which asks for the same zone again, and OnRewardedAdComplete pays at most once per ad shown.
 * Reports pass through Report, which buffers them until StartSession.
 */
#include "Ads/Fuseboxx.h"

#include "Ads/FuseboxxIOS.h"
#include "Audio/AudioManager.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Helpers/GameRandom.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "Settings/Settings.h"
#include "Time/TimeManager.h"
#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/Application.h"

namespace {
Fuseboxx* s_fuseboxx = nullptr;
const char* const kFuseboxxQueryTimeoutKey = "fuseboxx query timeout";

kiln::Scheduler* fuseboxxScheduler()
{
    kiln::Director* director = kiln::Director::getInstance();
    return director ? director->getScheduler() : nullptr;
}
} // namespace

void Fuseboxx::create()
{
    if (!s_fuseboxx)
        s_fuseboxx = new Fuseboxx();
}

void Fuseboxx::destroy()
{
    delete s_fuseboxx;
    s_fuseboxx = nullptr;
}

Fuseboxx* Fuseboxx::getInstance()
{
    return s_fuseboxx;
}

Fuseboxx::Fuseboxx()
{
    // The callback lets the service object restart the queue: zones queued before the session has
    // started stay in the map until something calls RefreshAdQueryQueue again.
    mpFuseboxx = std::make_unique<FuseboxxIOS>([this] { RefreshAdQueryQueue(); });
}

Fuseboxx::~Fuseboxx()
{
    // The time-out callback captures this object, so it must not outlive it.
    if (kiln::Scheduler* scheduler = fuseboxxScheduler())
        scheduler->unschedule(kFuseboxxQueryTimeoutKey, this);
}

void Fuseboxx::StartSession()
{
    // Set first, so that a report made from here on goes straight out instead of into the buffer.
    mbSessionRequested = true;
    mpFuseboxx->StartSession();
    // What the game reported while it waited for the terms answer.
    std::deque<std::function<void()>> held;
    // Taken out of the member before sending, so a second StartSession finds nothing to send
    // again.
    held.swap(mHeldReports);
    for (const std::function<void()>& report : held)
        report();
}

void Fuseboxx::QueueAdQuery(const std::string& zone, bool preload)
{
    if (zone.empty())
        return;
    // emplace leaves an existing entry alone: a zone already waiting as a preload stays one when
    // it is queued again as a plain query.
    mmAdQueries.emplace(zone, preload);
    RefreshAdQueryQueue();
}

void Fuseboxx::RefreshAdQueryQueue()
{
    if (mbQueryInProgress || mbAdShowing || mmAdQueries.empty() || !mpFuseboxx->IsSessionStarted())
        return;
    // The flag, the zone and the timer are all set before the service is called, so that an answer
    // given during the call is accepted by AdCheck and stops the timer.
    mbQueryInProgress = true;
    // The map yields zones in string order, not in order of arrival. The pair is copied because
    // AdCheck erases the entry, possibly while the call below still uses the zone.
    const auto [zone, preload] = *mmAdQueries.begin();
    msQueryZone = zone;
    if (kiln::Scheduler* scheduler = fuseboxxScheduler())
        scheduler->schedule(
            [this, queried = zone](float) {
                // Checked again when the timer fires, so that it gives up only on the query it was
                // set for.
                if (mbQueryInProgress && msQueryZone == queried) {
                    kiln::log("Fuseboxx: no answer for zone %s, taken as unavailable", queried.c_str());
                    AdCheck(false, queried);
                }
            },
            this, 0.0f, 0, static_cast<float>(kQueryTimeoutSeconds), false, kFuseboxxQueryTimeoutKey);
    auto answer = [this](bool available, const std::string& answered) { AdCheck(available, answered); };
    if (preload) {
        kiln::log("Fuseboxx::RefreshAdQueryQueue preloading=%s", zone.c_str());
        mpFuseboxx->PreloadAdForZone(answer, zone);
    } else {
        kiln::log("Fuseboxx::RefreshAdQueryQueue querying=%s", zone.c_str());
        mpFuseboxx->CheckAdAvailableForZone(answer, zone);
    }
}

bool Fuseboxx::IsGermanPlayer() const
{
    const Settings* settings = Settings::getInstance();
    // Either sign is enough: the stored setting, or German as the current language.
    if (settings && settings->mbIsGermanUser)
        return true;
    kiln::Application* application = kiln::Application::getInstance();
    return application && application->getCurrentLanguage() == kiln::LanguageType::GERMAN;
}

void Fuseboxx::AdCheck(bool available, const std::string& zone)
{
    kiln::log("Fuseboxx::AdCheck zone=%s, available=%d", zone.c_str(), available ? 1 : 0);
    // An answer for a query already given up on changes nothing.
    if (!mbQueryInProgress || zone != msQueryZone)
        return;
    bool announced = available;
    if (available && IsGermanPlayer()) {
        const Profile* profile = Profile::getInstance();
        const DefinitionsManager* definitions = DefinitionsManager::getInstance();
        // Without definitions the limit is 0, so a German player is offered no ad. With a limit of
        // 5, the ad is announced at 4 watched today and withheld at 5.
        const int limit = definitions ? definitions->ad_limit : 0;
        announced = profile && profile->WatchedRewardAdsToday < limit;
    }
    // Dispatched while the query still counts as in progress: a listener that queues another zone
    // only adds it to the map, and the last line of this method starts it.
    dispatchEvent(new ORVEvent("Ads Available", kORVEventAdsAvailable, new AdAvailabilityData(announced, zone)));
    mmAdQueries.erase(zone);
    mbQueryInProgress = false;
    msQueryZone.clear();
    // On a time-out, zone refers to a string inside the timer's own callback, which unscheduling
    // may release; nothing below may read it.
    if (kiln::Scheduler* scheduler = fuseboxxScheduler())
        scheduler->unschedule(kFuseboxxQueryTimeoutKey, this);
    RefreshAdQueryQueue();
}

void Fuseboxx::ShowAdForZone(const std::string& zone)
{
    kiln::log("Fuseboxx::ShowAdForZone zoneID=%s", zone.c_str());
    // A second call during an ad would save the muted levels and lose the player's own.
    if (mbAdShowing)
        return;
    mbAdShowing = true;
    mbRewardDue = true;
    msCurrentAdZone = zone;
    if (AudioManager* audio = AudioManager::getInstance()) {
        mfSavedMusicVolume = audio->GetMusicVolume();
        mfSavedSoundVolume = audio->GetSoundVolume();
        audio->SetMusicVolume(0.0f);
        audio->SetSoundVolume(0.0f);
    }
    mpFuseboxx->ShowAdForZone([this] { OnAdClose(); }, [this](FuseboxxReward reward) { OnRewardedAdComplete(reward); },
                              zone);
}

void Fuseboxx::OnAdClose()
{
    kiln::log("Fuseboxx::OnAdClose msCurrentAdZone=%s", msCurrentAdZone.c_str());
    // A close report without an ad on screen (a second report of the same
    // ad) would restore levels saved for another.
    if (!mbAdShowing)
        return;
    // Cleared before the zone is queued, because RefreshAdQueryQueue does nothing while an ad is
    // showing. The call also restarts any zones that waited during the ad.
    mbAdShowing = false;
    QueueAdQuery(msCurrentAdZone, true);
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->SetMusicVolume(mfSavedMusicVolume);
        audio->SetSoundVolume(mfSavedSoundVolume);
    }
    dispatchEvent(new ORVEvent("AdClosed", kORVEventAdClosed, new ORVEventData<std::string>(msCurrentAdZone)));
}

uint64_t Fuseboxx::RewardTag(int currency, int amount)
{
    // The casts to 16 bits keep each number inside its own field. Currency 2 with amount 50 gives
    // 0x0032000200000002.
    return uint64_t{kAdRewardEventKind} | (uint64_t{static_cast<uint16_t>(currency)} << 32) |
           (uint64_t{static_cast<uint16_t>(amount)} << 48);
}

void Fuseboxx::OnRewardedAdComplete(FuseboxxReward reward)
{
    // Paid once per ad shown, during it or after its close: a second report
    // of the same ad pays nothing.
    if (!mbRewardDue) {
        kiln::log("Fuseboxx: reward reported without an ad shown to pay; not paid");
        return;
    }
    // Cleared before the reward is examined, so a report that turns out unpayable uses up the ad's
    // one payment as well.
    mbRewardDue = false;
    int currency = 0;
    int amount = reward.rewardAmount;
    if (reward.rewardItem == "Influence")
        currency = 3;
    else if (reward.rewardItem == "Runes")
        currency = 2;
    else if (reward.rewardItem == "Money")
        currency = 1;
    Profile* profile = Profile::getInstance();
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (reward.rewardItem == "Random") {
        const AdRewardDefinition* chosen = nullptr;
        // A profile with no rewarded ad counted yet gets row 1 instead of a draw.
        if (profile && profile->WatchedRewardAds < 1) {
            chosen = definitions ? definitions->GetAdRewardDefinition(1) : nullptr;
        } else if (definitions) {
            // A weighted draw in one pass: each row replaces the choice so far with probability
            // chance / sum. With chances 1, 1 and 2 the rows are taken with 1, 1/2 and 2/4, which
            // leaves them final odds of 1/4, 1/4 and 1/2. Rows without a positive chance are never
            // chosen.
            float sum = 0.0f;
            for (const auto& [id, row] : definitions->GetAdRewards()) {
                sum += row->chance;
                if (row->chance > 0.0f && sum > 0.0f &&
                    GameRandom::Next() * (1.0 / 2147483648.0) <= static_cast<double>(row->chance / sum))
                    chosen = row.get();
            }
        }
        if (!chosen)
            return;
        currency = chosen->currency;
        amount = chosen->value;
    }
    // An item name not known above ends here unpaid.
    if (currency == 0)
        return;
    // The tag holds 16 bits of each: a larger amount would arrive cut.
    if (amount <= 0 || amount > 0xFFFF || currency < 1 || currency > 0xFFFF) {
        kiln::log("Fuseboxx: ad reward of currency %d amount %d is out of range; not paid", currency, amount);
        return;
    }
    // The reward and the counts in one write: a quit right after the ad
    // neither loses the reward nor forgets the ad (the daily cap counts it).
    CloudSaveManager* saves = CloudSaveManager::getInstance();
    saves->startSaveTransaction();
    if (TimeManager* time = TimeManager::getInstance()) {
        // An end time of 0 has already passed, so the event is due at once; the tag carries what
        // to pay.
        time->StartEventEndingAt(0, RewardTag(currency, amount));
        time->Save(false);
    }
    if (profile) {
        ++profile->WatchedRewardAds;
        profile->CountRewardedAdToday();
        profile->SaveWithAchievements();
    }
    saves->finishSaveTransaction();
    // Reported after the close, the count came after the zone's answer: it
    // is asked again, so that a German player's limit holds at once.
    if (!mbAdShowing)
        QueueAdQuery(msCurrentAdZone, false);
}

std::string Fuseboxx::GetGameConfigurationValue(const std::string& key)
{
    return s_fuseboxx ? s_fuseboxx->mpFuseboxx->GetGameConfigurationValue(key) : std::string();
}

bool Fuseboxx::IsGameConfigurationReceived() const
{
    return mpFuseboxx->IsGameConfigurationReceived();
}

void Fuseboxx::ClearGameConfigurationReceived()
{
    mpFuseboxx->ClearGameConfigurationReceived();
}

void Fuseboxx::Report(std::function<void()> report)
{
    if (mbSessionRequested) {
        report();
        return;
    }
    // At the limit the oldest report makes room: the 257th pushes out the first.
    if (mHeldReports.size() >= kHeldReportsLimit)
        mHeldReports.pop_front();
    mHeldReports.push_back(std::move(report));
}

void Fuseboxx::RegisterCurrency(int slot, int balance)
{
    // The numbers are captured by value, so a held report sends the balance as it was at the time
    // of the call.
    Report([this, slot, balance] { mpFuseboxx->RegisterCurrency(slot, balance); });
}

void Fuseboxx::RegisterLevel(int level)
{
    Report([this, level] { mpFuseboxx->RegisterLevel(level); });
}

void Fuseboxx::RegisterCustomEventWithInt(int id, int value)
{
    Report([this, id, value] { mpFuseboxx->RegisterCustomEventWithInt(id, value); });
}

void Fuseboxx::LogEvent(FuseboxxEvent* event)
{
    if (!event)
        return;
    // Shared ownership because std::function must be copyable. The event is freed once its report
    // has been sent or dropped from the buffer; the service gets only a borrowed pointer.
    std::shared_ptr<FuseboxxEvent> owned(event);
    Report([this, owned] { mpFuseboxx->LogEvent(owned.get()); });
}

#include "playthrough/Reach.h"

#include <sstream>

#include "BoardScene/BoardScene.h"
#include "Challenges/ChallengeManager.h"
#include "Data/ChallengeDefinition.h"
#include "Events/ORVEvent.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEventType.h"
#include "Notifications/Notification.h"
#include "Notifications/PNManager.h"
#include "Scenes/MWScene.h"
#include "Tutorial/TutorialManager.h"
#include "Tutorial/TutorialType.h"
#include "UI/MWPopup.h"
#include "game/support/ScreenReader.h"

namespace playthrough {

// Hears every event type the game knows and lets each go on.
class Reach::Ear : public ORVEventListener {
public:
    explicit Ear(Reach& reach) : reach_(reach) { StartListening(); }
    ~Ear() override { removeEventListenerFromAllTypes(this); }
    bool HandleEvent(const ORVEvent* event) override
    {
        reach_.heard(event->GetType());
        if (event->GetType() == kORVEventPopupOpened)
            if (auto* popup = event->GetDataAs<ORVEventData<MWPopup*>>(); popup && popup->GetValue()) {
                reach_.list("popup types").met.insert(popup->GetValue()->GetPopupType());
                ++reach_.popupsOpened_;
            }
        if (event->GetType() == kORVEventSceneChanged)
            ++reach_.scenesEntered_;
        // A challenge completed: its objective's kind was met.
        if (event->GetType() == kORVEventChallengeCompleted)
            if (auto* id = event->GetDataAs<ORVEventData<int>>(); id && ChallengeManager::getInstance())
                if (ChallengeDefinition* challenge = ChallengeManager::getInstance()->GetChallengeDefinition(id->GetValue()))
                    reach_.noteChallengeKind(challenge->objectiveKind);
        return false;
    }
    void RegisterEventTypes() override
    {
#define PLAYTHROUGH_LISTEN(value, constant) addEventListener(this, value);
        ORV_EVENT_TYPES(PLAYTHROUGH_LISTEN)
#undef PLAYTHROUGH_LISTEN
    }

private:
    Reach& reach_;
};

Reach::Reach()
{
    ReachList scenes{"scene kinds", {{0, "main menu"}, {1, "kingdom"}, {2, "village"}, {3, "farm"}, {4, "mine"}, {5, "sea"}}, {}};
    lists_.push_back(scenes);
    ReachList popups{"popup types", {}, {}};
    for (int type = 1; type <= MWScene::kMaxPopupType; ++type)
        popups.all[type] = "popup " + std::to_string(type);
    lists_.push_back(popups);
    ReachList tutorials{"tutorial types", {}, {}};
    for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type) {
        const std::string name = TutorialTypeName(type);
        tutorials.all[type] = name.empty() ? "tutorial " + std::to_string(type) : name;
    }
    lists_.push_back(tutorials);
    ReachList challenges{"challenge kinds", {}, {}};
    for (int kind = 0; kind <= 25; ++kind)
        challenges.all[kind] = "objective " + std::to_string(kind);
    lists_.push_back(challenges);
    ReachList notices{"notice kinds",
                      {{PNManager::kWorkerBought, "worker bought"},
                       {PNManager::kAchievementDone, "achievement done"},
                       {PNManager::kResearchComplete, "research complete"},
                       {PNManager::kChallengeCompleted, "challenge completed"},
                       {PNManager::kNewChallenge, "new challenge"},
                       {PNManager::kHeraldVillageTaxes, "herald: village taxes"},
                       {PNManager::kHeraldRunes, "herald: runes"},
                       {PNManager::kDialog, "dialog line"},
                       {PNManager::kHeraldHelp, "herald: help"},
                       {PNManager::kSocial, "social news"},
                       {PNManager::kRoyalQuestFinished, "royal quest finished"},
                       {PNManager::kAdRewardDialog, "ad reward"},
                       {PNManager::kHeraldAllTaxes, "herald: all taxes"}},
                      {}};
    lists_.push_back(notices);
    lists_.push_back({"board kinds", {{1, "farm"}, {2, "mine"}, {3, "sea"}}, {}});
    ReachList events{"event types", {}, {}};
#define PLAYTHROUGH_NAME(value, constant) events.all[value] = #constant;
    ORV_EVENT_TYPES(PLAYTHROUGH_NAME)
#undef PLAYTHROUGH_NAME
    lists_.push_back(events);
}

Reach::~Reach() = default;

ReachList& Reach::list(const std::string& name)
{
    for (ReachList& list : lists_)
        if (list.name == name)
            return list;
    lists_.push_back({name, {}, {}});
    return lists_.back();
}

void Reach::listen()
{
    ear_.reset();
    if (ORVEventDispatcher::getInstance())
        ear_ = std::make_unique<Ear>(*this);
}

void Reach::stopListening()
{
    ear_.reset();
}

void Reach::heard(int type)
{
    list("event types").met.insert(type);
}

void Reach::noteScreen(const gametest::Screen& screen)
{
    if (screen.sceneKind >= 0)
        list("scene kinds").met.insert(screen.sceneKind);
    for (int type : screen.popupTypes)
        list("popup types").met.insert(type);
    if (screen.notice)
        list("notice kinds").met.insert(screen.notice->GetTypeId());
    if (auto* board = dynamic_cast<BoardScene*>(screen.gameScene))
        noteBoardKind(board->GetBoardType());
}

void Reach::noteGameRecords()
{
    // The lessons the tutorial has played, as its own record keeps them.
    if (TutorialManager* tutorials = TutorialManager::getInstance())
        for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type)
            if (tutorials->wasTutorialPlayed(type))
                noteTutorialPlayed(type);
}

void Reach::noteTutorialPlayed(int type)
{
    list("tutorial types").met.insert(type);
}

void Reach::noteChallengeKind(int kind)
{
    list("challenge kinds").met.insert(kind);
}

void Reach::noteBoardKind(int kind)
{
    list("board kinds").met.insert(kind);
}

size_t Reach::metCount() const
{
    size_t met = 0;
    for (const ReachList& list : lists_)
        met += list.met.size();
    return met;
}

namespace {

// Why a player cannot meet a value here at all (the README's "Not there
// yet"); the others are unmet where the run ended.
std::string notHere(const std::string& list, int value)
{
    static const std::map<std::pair<std::string, int>, std::string> reasons{
        {{"popup types", 35}, "the Play Games sign-in: no such service on this platform"},
        {{"event types", 317}, "Play Games: no such service on this platform"},
    };
    const auto it = reasons.find({list, value});
    return it == reasons.end() ? std::string() : it->second;
}

} // namespace

std::string Reach::describe(const std::string& whyUnmet) const
{
    std::ostringstream out;
    for (const ReachList& list : lists_) {
        int met = 0;
        for (const auto& [value, name] : list.all)
            met += list.met.count(value) ? 1 : 0;
        out << list.name << ": met " << met << " of " << list.all.size() << "\n";
        std::string missing;
        std::string notHereAtAll;
        for (const auto& [value, name] : list.all) {
            if (list.met.count(value))
                continue;
            const std::string reason = notHere(list.name, value);
            (reason.empty() ? missing : notHereAtAll) +=
                "  " + std::to_string(value) + " " + name + (reason.empty() ? "" : ": " + reason) + "\n";
        }
        if (!missing.empty())
            out << " never met" << (whyUnmet.empty() ? "" : " (" + whyUnmet + ")") << ":\n" << missing;
        if (!notHereAtAll.empty())
            out << " never met, not here at all:\n" << notHereAtAll;
        for (int value : list.met)
            if (!list.all.count(value))
                out << "  met, not in the list: " << value << "\n";
    }
    return out.str();
}

} // namespace playthrough

// Production timers: the tags, which buildings produce, starting and
// dropping timers, finished events of this and other villages, and the
// speed-up that re-times each running production once.
#include <gtest/gtest.h>

#include "../save/ProfileTestSupport.h"
#include "Data/VillageDefinition.h"
#include "Village/VillageLayout.h"
#include "Village/VillageProduction.h"
#include "Village/VillageTimerTag.h"

namespace {

using namespace profiletest;

// Rewards as (kind, id or currency, amount): 500 bakery gold every 60 s,
// 501 toolshed only tool 900, 502 shrine influence every 120 s, 503 farm a
// resource every 30 s, 504 a barn without rewards.
const char* kEntities = "h\n"
                        "500,1,1,bakery,bakery,1,0,1,10,-1,-1,-1,1;1;5,60,-1,-1,2,0,0,0,1,0,0,-1\n"
                        "501,1,1,toolshed,toolshed,1,0,1,10,-1,-1,-1,3;900;1,60,-1,-1,2,0,0,0,1,0,0,-1\n"
                        "502,1,1,shrine,shrine,1,0,1,10,-1,-1,-1,1;3;2,120,-1,-1,2,0,0,0,1,0,0,-1\n"
                        "503,1,1,farm,farm,1,0,1,10,-1,-1,-1,2;7;3,30,-1,-1,2,0,0,0,1,0,0,-1\n"
                        "504,1,1,barn,barn,1,0,1,10,-1,-1,-1,-1,30,-1,-1,2,0,0,0,1,0,0,-1\n"
                        "900,1,3,saw,saw,1,0,1,10,-1,-1,-1,-1,0,-1,-1,0,0,0,0,1,0,0,-1\n";

// Village 3 with six occupied slots, its production timers and two recorders for what the
// production tells its scene. Finished events are handed to OnTimeEvent by the tests themselves,
// so a test decides which events arrive and in what order.
class VillageProductionTest : public ProfileTest {
protected:
    void SetUp() override
    {
        ProfileTest::SetUp();
        table("village.csv", "h\n3\n");
        table("entities.csv", kEntities);
        store().LoadVillages();
        store().LoadEntities();
        createProfile();
        // Makes village 3 the one played last, which decides what RestartProductionTimers keeps;
        // the closed-village test sets another id here.
        profile().LastActiveVillageID = 3;
        ASSERT_TRUE(layout.Parse(R"({"spots": [{"id": 1}, {"id": 2}, {"id": 3}, {"id": 4}, {"id": 5}, {"id": 6}]})",
                                 "six"));
        // Entity 500 is listed twice on purpose: it stands on slots 1 and 6, so the tests can tell
        // work done per slot from work done per entity.
        const int built[] = {500, 501, 502, 503, 504, 500};
        // Slot ids start at 1 and the array at 0: built[0] goes to slot 1, built[5] to slot 6.
        for (int i = 0; i < 6; ++i)
            layout.GetSlot(i + 1)->entityHistory = {built[i]};
        production = std::make_unique<VillageProduction>(village(), &layout);
        // The two recorders hold different numbers: marked takes slot ids, unmarked takes entity
        // ids.
        production->showReadyMark = [this](MapSlotDefinition* slot) { marked.push_back(slot->id); };
        production->removeExclamation = [this](const EntityDefinition* e) { unmarked.push_back(e->id); };
    }
    VillageDefinition* village() { return store().GetVillageDefinition(3); }
    Profile& profile() { return *Profile::getInstance(); }
    TimeManager& time() { return *TimeManager::getInstance(); }
    // Make returns an empty result for values that do not fit, and it is dereferenced unchecked
    // here, so pass only ids that fit. The slot is no part of the tag: both 500s share one timer.
    uint64_t tag(int entity, int villageId = 3)
    {
        return *VillageTimerTag::Make(VillageTimerTag::kProduction, villageId, entity);
    }
    // Moves the clock 100000 s past the start, far beyond the longest interval (120 s), then lets
    // the time manager see it. This marks no building; that takes a call of OnTimeEvent.
    void finishAll()
    {
        host::WallClock::set(1700000000 + 100000);
        time().update(0.016f);
    }

    // Declared before production, which is given its address, so that it is destroyed after it.
    VillageLayout layout;
    std::unique_ptr<VillageProduction> production;
    std::vector<int> marked;
    std::vector<int> unmarked;
};

TEST(VillageTimerTagTest, SixtyFourBitTagsRefuseValuesThatDoNotFit)
{
    const uint64_t tag = *VillageTimerTag::Make(VillageTimerTag::kProduction, 3, 2130);
    // The kind fills the low 32 bits, the first value starts at bit 32, the second at bit 48. The
    // operands must be 64 bits wide before the shift, as an int cannot be shifted that far.
    EXPECT_EQ(tag, 1u | uint64_t{3} << 32 | uint64_t{2130} << 48);
    EXPECT_EQ(VillageTimerTag::KindOf(tag), 1u);
    EXPECT_EQ(VillageTimerTag::FirstOf(tag), 3);
    EXPECT_EQ(VillageTimerTag::SecondOf(tag), 2130);
    // The largest second value, all 16 bits set, must come back as 65535 and not as -1.
    EXPECT_EQ(VillageTimerTag::SecondOf(*VillageTimerTag::Make(2, 1, 0xFFFF)), 0xFFFF);
    // One more than 0xFFFF needs a 17th bit, which would be lost off the top of the tag and leave
    // it naming entity 0.
    EXPECT_FALSE(VillageTimerTag::Make(1, 3, 0x10000));
    EXPECT_FALSE(VillageTimerTag::Make(1, -1, 5));
    EXPECT_FALSE(VillageTimerTag::Make(1, 3, -2));
}

TEST_F(VillageProductionTest, WhichBuildingsProduce)
{
    // Tool 900 is the only reward of 501, so a limit of 0 keeps 501 out of the lists below.
    village()->SetEntityLimit(900, 0);
    // The state only moves forward: 1, then 3, then 4.
    struct Case {
        int state;
        std::vector<int> producing;
    };
    const Case cases[] = {{1, {500, 502, 503}}, {3, {503}}, {4, {503}}};
    for (const Case& c : cases) {
        village()->SetVillageState(c.state);
        std::vector<int> producing;
        for (int entity : {500, 501, 502, 503, 504})
            if (VillageProduction::CanEntityProduce(village(), store().GetEntityDefinition(entity)))
                producing.push_back(entity);
        EXPECT_EQ(producing, c.producing) << "state " << c.state;
    }
    // The state is still 4 from the last case, so the raised limit alone turns 501 into a
    // producer.
    village()->SetEntityLimit(900, 2);
    EXPECT_TRUE(VillageProduction::CanEntityProduce(village(), store().GetEntityDefinition(501)));
    EXPECT_FALSE(VillageProduction::CanEntityProduce(village(), nullptr));
}

TEST_F(VillageProductionTest, TimersStartOnceForProducersAndFinishedOnesMarkTheirBuilding)
{
    production->RestartProductionTimers();
    EXPECT_TRUE(time().IsEventRunning(tag(500)));
    EXPECT_FALSE(time().HasEvent(tag(501))) << "a tool the village may not hold";
    EXPECT_FLOAT_EQ(time().GetRemainingTime(tag(502)), 120);
    EXPECT_FLOAT_EQ(time().GetRemainingTime(tag(503)), 30);
    EXPECT_FALSE(time().HasEvent(tag(504)));

    // Restarting leaves a running timer as it is.
    host::WallClock::set(1700000000 + 10);
    time().update(0.016f);
    production->RestartProductionTimers();
    // 30 s less the 10 that passed; a timer started anew would show 30.
    EXPECT_FLOAT_EQ(time().GetRemainingTime(tag(503)), 20);

    finishAll();
    // The farm's event goes first, so marked follows the order of the events (slot 4, then 1) and
    // not that of the slots. Entity 500 also stands on slot 6, which gets no mark.
    EXPECT_TRUE(production->OnTimeEvent(TimeManager::TimeEvent{tag(503)}));
    EXPECT_TRUE(production->OnTimeEvent(TimeManager::TimeEvent{tag(500)}));
    EXPECT_EQ(marked, (std::vector<int>{4, 1})) << "the first slot of the entity";
    // Starting a finished timer again here would lose a production the player has not collected.
    production->RestartProductionTimers();
    EXPECT_TRUE(time().IsEventFinished(tag(500))) << "a finished timer waits to be collected";

    // Another village's production is not ours; kinds of other screens neither.
    EXPECT_FALSE(production->OnTimeEvent(TimeManager::TimeEvent{tag(500, 4)}));
    EXPECT_FALSE(production->OnTimeEvent(TimeManager::TimeEvent{*VillageTimerTag::Make(4, 1)}));
    EXPECT_EQ(marked.size(), 2u);
}

TEST_F(VillageProductionTest, AClosedVillagePlayedBeforeKeepsOnlyItsInfluence)
{
    production->RestartProductionTimers();
    // In slot order: 501 on slot 2, 504 on slot 5.
    EXPECT_EQ(unmarked, (std::vector<int>{501, 504})) << "the village played last drops what does not produce";
    unmarked.clear();
    village()->SetVillageState(3);
    profile().LastActiveVillageID = 1;
    production->RestartProductionTimers();
    EXPECT_FALSE(time().HasEvent(tag(500)));
    EXPECT_FALSE(time().HasEvent(tag(503)));
    EXPECT_TRUE(time().IsEventRunning(tag(502)));
    // The walk goes by slot, so 500 is reported for slot 1 and again for slot 6; only 502 on slot
    // 3 is left out.
    EXPECT_EQ(unmarked, (std::vector<int>{500, 501, 503, 504, 500}));
}

TEST_F(VillageProductionTest, ASpeedUpRetimesEveryRunningProductionOnce)
{
    production->RestartProductionTimers();
    // Set after the timers started, so they still run at their full 60, 120 and 30 s until the
    // re-timing event comes.
    profile().EntityTimerSpeedFactor = 2;
    const uint64_t retiming = *VillageTimerTag::Make(VillageTimerTag::kProductionRetiming, 0);
    // Started so that there is an event to drop; without it the HasEvent check below would pass by
    // itself.
    time().StartEvent(0, retiming, false);
    EXPECT_TRUE(production->OnTimeEvent(TimeManager::TimeEvent{retiming}));
    EXPECT_FALSE(time().HasEvent(retiming));
    // Halving once per slot instead of once per timer would give 15.
    EXPECT_FLOAT_EQ(time().GetRemainingTime(tag(500)), 30) << "two bakeries, one timer, halved once";
    EXPECT_FLOAT_EQ(time().GetRemainingTime(tag(502)), 60);
    EXPECT_FLOAT_EQ(time().GetRemainingTime(tag(503)), 15);
    EXPECT_EQ(VillageProduction::GetProductionInterval(store().GetEntityDefinition(502)), 60);

    // A factor below 1 is taken as 1: nothing runs slower or divides by zero.
    profile().EntityTimerSpeedFactor = 0;
    // The running timer keeps its 15 s, while the interval for new timers is back at the table's
    // 120.
    production->Retime(0);
    EXPECT_FLOAT_EQ(time().GetRemainingTime(tag(503)), 15);
    EXPECT_EQ(VillageProduction::GetProductionInterval(store().GetEntityDefinition(502)), 120);

    profile().EntityTimerSpeedFactor = 2;
    // A second re-timing at the same factor leaves every timer as it is; a
    // higher factor re-times by what it adds (2 to 4: halved once more).
    time().StartEvent(0, retiming, false);
    // This also shows that the call at factor 0 did not reset the factor already applied:
    // otherwise 30 would be halved to 15 here.
    EXPECT_TRUE(production->OnTimeEvent(TimeManager::TimeEvent{retiming}));
    EXPECT_FLOAT_EQ(time().GetRemainingTime(tag(500)), 30) << "not halved twice";
    EXPECT_FLOAT_EQ(time().GetRemainingTime(tag(503)), 15);
    profile().EntityTimerSpeedFactor = 4;
    time().StartEvent(0, retiming, false);
    EXPECT_TRUE(production->OnTimeEvent(TimeManager::TimeEvent{retiming}));
    EXPECT_FLOAT_EQ(time().GetRemainingTime(tag(500)), 15);
    // Half of 15 is cut to whole seconds, 7 and not 7.5.
    EXPECT_FLOAT_EQ(time().GetRemainingTime(tag(503)), 7);
}

TEST_F(VillageProductionTest, TheOtherTimedEventsReachThePlayerOnceAndAreDropped)
{
    std::vector<ORVEvent*> posted;
    // Events caught here are not dispatched, so the test owns them and deletes them at the end.
    production->post = [&](ORVEvent* event) { posted.push_back(event); }; // the scene has not entered yet
    int bonusEnds = 0;
    production->experienceBonusEnded = [&] { ++bonusEnds; };
    // The reward's spawn does not go through post (posted still holds one event after collecting),
    // so a recorder counts it.
    EventRecorder spawned({kORVEventSpawnAdReward});
    auto finished = [&](uint32_t kind, int first, int second) {
        const uint64_t tag = *VillageTimerTag::Make(kind, first, second);
        time().StartEvent(0, tag, false);
        EXPECT_TRUE(production->OnTimeEvent(TimeManager::TimeEvent{tag})) << kind;
        // Every kind but the ad reward must be gone once handled.
        EXPECT_FALSE(time().HasEvent(tag) && kind != VillageTimerTag::kAdReward) << kind;
        return tag;
    };

    // An ad reward waits for its dialog; collecting it twice pays once.
    const uint64_t ad = finished(VillageTimerTag::kAdReward, 1, 250);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->GetType(), kORVEventDisplayAdRewardDialog);
    const auto* dialog = posted[0]->GetDataAs<DisplayAdRewardDialogData>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->mValue1, 1);
    EXPECT_EQ(dialog->mValue2, 250);
    EXPECT_TRUE(time().HasEvent(ad)) << "kept until collected";
    // One call goes through a copy and one through the dialog's own callback, so paying once must
    // hold across copies.
    std::function<void()> collect = dialog->mCallback;
    collect();
    dialog->mCallback();
    EXPECT_EQ(spawned.count(kORVEventSpawnAdReward), 1);
    EXPECT_FALSE(time().HasEvent(ad));
    EXPECT_TRUE(village()->IsStateLoaded()) << "the village's document is written";

    // Taxes of a land spot that is not defined: dropped, nothing posted.
    finished(VillageTimerTag::kTaxes, 77, 0);
    EXPECT_EQ(posted.size(), 1u);
    finished(VillageTimerTag::kCastleTaxes, 40, 0);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1]->GetType(), kORVEventCastleTaxesReady);
    EXPECT_EQ(posted[1]->GetDataAs<ORVEventData<int>>()->GetValue(), 40);
    finished(VillageTimerTag::kExperienceBonusEnd, 0, 0);
    EXPECT_EQ(bonusEnds, 1);
    // Built by hand because finished() expects the event to be taken, and this kind is declined.
    EXPECT_FALSE(production->OnTimeEvent(TimeManager::TimeEvent{*VillageTimerTag::Make(3, 1, 1)}));
    // Deleted only now, since dialog points into the first event.
    for (ORVEvent* event : posted)
        delete event;
}

} // namespace

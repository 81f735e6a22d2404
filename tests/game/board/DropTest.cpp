// Bonus drops (building, throw, flight, reward, saved records) and the
// rising experience drop, also where a chain on the board gains experience.
#include "Board/BonusDrop.h"
#include "Board/ExperienceDrop.h"
#include "BoardFixture.h"
#include "Events/ORVEvents.h"
#include "Helpers/JsonHelpers.h"
#include "UI/ORVParticle.h"
#include "Localisation/LocalisationManager.h"
#include "game/uikit/RecordingAudio.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/SpriteFrameCache.h"

using boardtest::BoardFixture;
using boardtest::EventLog;

// Drops are built from a heap-allocated record, placed in the scene and driven by ChangeState,
// while the clock is advanced by hand to look at them before, during and after a flight. A bounce
// leads into a flight by itself, and the arrival grants the reward and removes the drop. The
// profile, the recorded sounds and the event log show what was granted and how often. Saved
// records and the throw arithmetic are tested without a scene, and the rising amount is tested on
// its own as well.
class DropTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        Profile::create();
        LocalisationManager::create();
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/gui.plist");
        kiln::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Atlases/board.plist");
    }
    void TearDown() override
    {
        LocalisationManager::destroyForTests();
        BoardFixture::TearDown();
    }
    // Returns null, with nothing added to the scene, when the drop is refused. Otherwise the scene
    // holds the drop, and the pointer must not be used once the drop has removed itself. The point
    // goes into both the record and the node.
    BonusDrop* drop(int type, int count, kiln::Vec2 at = kiln::Vec2(300, 200), int extra = -1, int showAmount = 0)
    {
        BonusDrop* made = BonusDrop::create(nullptr, new BonusDropData(type, count, at, "bonus drop test", extra, 0),
                                            showAmount);
        if (made) {
            made->setPosition(at);
            _scene->addChild(made, 5);
        }
        return made;
    }
    // Gives the first label directly under the content node, or an empty string when there is
    // none; an icon beside it is passed over.
    static std::string text(ExperienceDrop* drop)
    {
        for (kiln::Node* child : drop->GetContent()->getChildren())
            if (auto* label = dynamic_cast<kiln::Label*>(child))
                return label->getString();
        return "";
    }
};

TEST_F(DropTest, ADropThatCannotBeBuiltIsRefusedAndTakesItsRecordAlong)
{
    // Two cases use identifier 1 and are refused for want of a village, while 987654 is refused as
    // unknown. The record is handed over to create, so nothing here deletes it, even after a
    // refusal.
    struct {
        const char* what;
        int type;
        int extra;
    } cases[] = {{"type outside 0-6", 7, -1},       {"negative type", -1, -1},
                 {"resource without a village", kBonusDropResource, 1},
                 {"unknown resource", kBonusDropResource, 987654},
                 {"tool without a village", kBonusDropTool, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(BonusDrop::create(nullptr, new BonusDropData(c.type, 5, {}, "", c.extra, 0), 0), nullptr) << c.what;
    // Every other type builds with its icon over the glow.
    for (int type : {kBonusDropGold, kBonusDropRunes, kBonusDropExperience, kBonusDropInfluence,
                     kBonusDropPuzzleDiscovery}) {
        BonusDrop* made = drop(type, 3);
        ASSERT_NE(made, nullptr) << type;
        EXPECT_EQ(made->GetIcon()->getLocalZOrder(), 1);
        EXPECT_EQ(made->GetGlow()->getLocalZOrder(), 0);
        EXPECT_EQ(made->getContentSize(), made->GetIcon()->getContentSize());
        EXPECT_EQ(made->GetState(), kBonusDropIdle);
    }
}

TEST_F(DropTest, TheThrowStaysOnScreenAndComesBackByItsOvershoot)
{
    // Worked example for the fourth case: from 900, a throw of 120 with half the width (20)
    // reaches 1040, which is 40 past 1000. The first part is cut to 120 - 40 = 80 and the second
    // runs back by 40, ending at 940. When the start itself is too near an edge, the throw changes
    // sign and grows by 10 instead, so 120 becomes -130, split into two halves of -65.
    struct {
        const char* what;
        float u, w, h;
        float wantH, wantM, wantL;
    } cases[] = {
        {"room both ways", 500, 40, 120, 120, 60, 60},
        {"past the right edge: thrown left", 990, 40, 120, -130, -65, -65},
        {"past the left edge: thrown right", 10, 40, -100, 110, 55, 55},
        {"lands beyond the right edge", 900, 40, 120, 120, 80, -40},
        {"lands beyond the left edge", 100, 40, -150, -150, -80, 70},
    };
    for (const auto& c : cases) {
        // The throw goes in through h and may come back reversed; m and l are pure results.
        float h = c.h, m = 0, l = 0;
        BonusDrop::ComputeThrow(c.u, c.w, 1000, h, m, l);
        EXPECT_FLOAT_EQ(h, c.wantH) << c.what;
        EXPECT_FLOAT_EQ(m, c.wantM) << c.what;
        EXPECT_FLOAT_EQ(l, c.wantL) << c.what;
    }
}

TEST_F(DropTest, AGoldDropFliesOnceGrantsItsGoldAndRemovesItself)
{
    uikittest::ScopedRecordingAudio audio({39, 40, 41});
    EventLog log({kORVEventMoneyCollectedFromBonus});
    Profile* profile = Profile::getInstance();
    const int gold = profile->Gold;
    BonusDrop* gift = drop(kBonusDropGold, 25);
    ASSERT_NE(gift, nullptr);
    int removed = 0;
    // Counting the calls shows that removal is reported once, even though collecting is asked for
    // twice.
    gift->SetRemovedCallback([&](BonusDrop* which) {
        EXPECT_EQ(which, gift);
        ++removed;
    });
    gift->ChangeState(kBonusDropCollect);
    EXPECT_FLOAT_EQ(gift->GetRemainingFlightTime(), 0.8f);
    EXPECT_NE(gift->GetTrail(), nullptr) << "a trail follows the flight";
    // 0.3 seconds leave about 0.5 of the 0.8 second flight. The later 0.7 brings the total to 1.0,
    // past the arrival, so the gold must be unchanged before that step and granted after it.
    advance(0.3);
    const float left = gift->GetRemainingFlightTime();
    EXPECT_LT(left, 0.8f);
    gift->ChangeState(kBonusDropCollect); // asked again mid-flight: nothing new starts
    EXPECT_FLOAT_EQ(gift->GetRemainingFlightTime(), left);
    EXPECT_EQ(profile->Gold, gold) << "granted on arrival";
    advance(0.7);
    EXPECT_EQ(profile->Gold, gold + 25);
    EXPECT_EQ(log.count(kORVEventMoneyCollectedFromBonus), 1);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(audio.count(40), 1);
    EXPECT_EQ(audio.count(41), 1);
    EXPECT_EQ(audio.count(39), 0) << "a reward drop never bounced";
    // The search goes by type and leaves the old pointer alone, since the drop may already be
    // freed.
    for (kiln::Node* child : _scene->getChildren())
        EXPECT_EQ(dynamic_cast<BonusDrop*>(child), nullptr) << "the drop left its layer";
}

TEST_F(DropTest, ADropTakenAwayMidFlightLeavesItsTrailBehindUnharmed)
{
    BonusDrop* gift = drop(kBonusDropGold, 5);
    ASSERT_NE(gift, nullptr);
    gift->ChangeState(kBonusDropCollect);
    ORVParticle* trail = gift->GetTrail();
    ASSERT_NE(trail, nullptr);
    // This must come before the drop is removed, or the trail could be freed along with its last
    // owner; the release at the end balances it.
    trail->retain(); // kept to look at after it has gone
    gift->removeFromParentAndCleanup(true); // a scene clearing its layer
    // One second is longer than the whole flight, so whatever the flight had still scheduled would
    // have come due by now.
    advance(1.0);                           // the trail must not follow a freed drop
    EXPECT_FALSE(trail->isActive()) << "it stopped emitting";
    trail->release();
}

TEST_F(DropTest, ABouncedDropLandsAndThenFliesByItself)
{
    uikittest::ScopedRecordingAudio audio({39, 40, 41});
    // A fixed seed makes the random part of the bounce repeat, which the time checks below depend
    // on.
    GameRandom::Seed(5);
    Profile* profile = Profile::getInstance();
    const int runes = profile->Runes;
    BonusDrop* gift = drop(kBonusDropRunes, 2);
    ASSERT_NE(gift, nullptr);
    gift->ChangeState(kBonusDropBounce);
    EXPECT_FALSE(gift->isVisible()) << "shown when it jumps";
    advance(0.2);
    EXPECT_TRUE(gift->isVisible());
    EXPECT_EQ(audio.count(39), 1);
    // The clock stands at 1.2 seconds here and at 1.7 after the next step, so the landing falls
    // between the two. A flight of 0.8 begun by 1.7 ends by 2.5, before the last check at 2.7.
    advance(1.0);
    EXPECT_EQ(gift->GetState(), kBonusDropBounce) << "still bouncing";
    advance(0.5);
    EXPECT_EQ(gift->GetState(), kBonusDropCollect) << "landed and flying";
    advance(1.0);
    EXPECT_EQ(profile->Runes, runes + 2);
}

TEST_F(DropTest, AnExperienceDropShowsItsAmountAndANegativeCountGrantsNothing)
{
    Profile* profile = Profile::getInstance();
    // Experience counts only in a village that grants it.
    ASSERT_FALSE(DefinitionsManager::getInstance()->GetVillages().empty());
    // The profile borrows the definition; the manager keeps ownership of it.
    profile->CurrentVillageDefinition = DefinitionsManager::getInstance()->GetVillages().begin()->second.get();
    ASSERT_TRUE(profile->CurrentVillageDefinition->GetRules()->GrantsExperience);
    const auto experience = profile->ExpTotal;
    BonusDrop* gift = drop(kBonusDropExperience, 40, {300, 200}, -1, 1);
    ASSERT_NE(gift, nullptr);
    gift->ChangeState(kBonusDropCollect);
    // The amount is already in the scene when ChangeState returns, so it is looked for before any
    // time passes.
    ExperienceDrop* shown = nullptr;
    for (kiln::Node* child : _scene->getChildren())
        if (auto* rising = dynamic_cast<ExperienceDrop*>(child))
            shown = rising;
    ASSERT_NE(shown, nullptr) << "the amount rises where the drop was";
    EXPECT_EQ(text(shown), "+40");
    advance(1.0);
    EXPECT_EQ(profile->ExpTotal, experience + 40);

    // A negative count does not stop the drop from being built or from flying; just the grant is
    // left out. Taken as an unsigned 32-bit number, -5 would be 4294967291.
    BonusDrop* broken = drop(kBonusDropExperience, -5);
    ASSERT_NE(broken, nullptr);
    broken->ChangeState(kBonusDropCollect);
    advance(1.0);
    EXPECT_EQ(profile->ExpTotal, experience + 40) << "unsigned experience never takes a negative count";
}

TEST_F(DropTest, RecordsRoundTripAndElementsWithoutFiveNumbersAreSkipped)
{
    rapidjson::Document document;
    document.SetArray();
    // Both coordinates are exact in binary, so the position can be compared with == and the
    // written text matches digit for digit. The text and the last argument are set to non-default
    // values to show that neither survives the round trip.
    BonusDropData kept(kBonusDropResource, 7, {12.5f, -3.25f}, "not saved", 31, 1);
    document.PushBack(kept.ToJson(document.GetAllocator()), document.GetAllocator());
    rapidjson::Document broken;
    // Three elements must be dropped: one with text for a number, one without PosX and one that is
    // no object. The last has five numbers and is kept although two of them do not fit an int as
    // they stand.
    broken.Parse(R"([{"DropType":2,"Count":1,"PosX":"5","PosY":1,"AdditionalParameter":-1},
                     {"DropType":2,"Count":1,"PosY":1,"AdditionalParameter":-1}, 7,
                     {"DropType":3.9,"Count":1e12,"PosX":1,"PosY":2,"AdditionalParameter":-1}])");
    // The values live in the other document's allocator, so they are copied into this one instead
    // of being moved.
    for (rapidjson::Value& element : broken.GetArray())
        document.PushBack(rapidjson::Value(element, document.GetAllocator()), document.GetAllocator());
    const auto records = BonusDropData::ReadAll(document);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->type, kBonusDropResource);
    EXPECT_EQ(records[0]->count, 7);
    EXPECT_EQ(records[0]->additionalParameter, 31);
    EXPECT_EQ(records[0]->position, kiln::Vec2(12.5f, -3.25f));
    EXPECT_EQ(records[0]->grantAll, 0) << "not saved";
    EXPECT_EQ(records[0]->sourceText, "");
    // The fraction is cut off, not rounded: 3.9 becomes 3.
    EXPECT_EQ(records[1]->type, 3);
    EXPECT_EQ(records[1]->count, INT_MAX) << "clamped, not overflowed";
    const std::string written = jsonToString(document);
    // Index 1 is right behind the array's opening bracket, so this also pins the order of the
    // fields and the absence of further ones.
    EXPECT_EQ(written.find("{\"DropType\":0,\"Count\":7,\"PosX\":12.5,\"PosY\":-3.25,\"AdditionalParameter\":31}"), 1u)
        << written;
}

TEST_F(DropTest, TheRisingAmountShowsItsSignItsIconAndGoesAfterTwoAndAHalfSeconds)
{
    // The plus sign is put in front whatever the amount, so -5 reads "+-5" and zero still gets a
    // sign.
    struct {
        int amount;
        int icon;
        const char* text;
    } cases[] = {{0, ExperienceDrop::kNoIcon, "+0"}, {-5, ExperienceDrop::kNoIcon, "+-5"},
                 {12, ExperienceDrop::kExperienceStar, "+12"}, {3, ExperienceDrop::kInfluenceIcon, "+3"}};
    std::vector<ExperienceDrop*> drops;
    for (const auto& c : cases) {
        ExperienceDrop* rising = ExperienceDrop::create(c.amount, c.icon);
        ASSERT_NE(rising, nullptr);
        _scene->addChild(rising);
        rising->retain(); // kept to look at after it has gone
        EXPECT_EQ(text(rising), c.text);
        // The label is always there and an icon adds one more child.
        EXPECT_EQ(rising->GetContent()->getChildrenCount(), c.icon == ExperienceDrop::kNoIcon ? 1u : 2u);
        EXPECT_EQ(rising->GetContent()->getScale(), 0.0f);
        drops.push_back(rising);
    }
    advance(1.1);
    EXPECT_FLOAT_EQ(drops[0]->GetContent()->getScale(), 1.0f);
    // The content has risen 100 points from -35 to 65, with one point of tolerance.
    EXPECT_GE(drops[0]->GetContent()->getPositionY(), -35 + 100 - 1);
    // This makes 2.6 seconds in all, just past the drop's lifetime. The extra reference keeps the
    // pointers valid for the parent check.
    advance(1.5);
    for (ExperienceDrop* rising : drops) {
        EXPECT_EQ(rising->getParent(), nullptr);
        rising->release();
    }
}

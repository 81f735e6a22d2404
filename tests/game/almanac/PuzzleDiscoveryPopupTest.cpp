// The puzzle discovery popup (type 16): the reveal ignores touches until its
// first section has played, its sounds and bursts follow the variant, and
// the discovery is recorded and saved exactly once.
#include "game/almanac/AlmanacFixture.h"

#include "Almanac/PuzzleDiscoveryPopup.h"
#include "Animation/SamAnimNode.h"
#include "Data/DefinitionsManager.h"
#include "Data/PuzzleDefinition.h"
#include "Profile/PuzzleDiscoveryPopupData.h"
#include "game/uikit/RecordingAudio.h"
#include "kiln/platform/FileUtils.h"

namespace {

using almanactest::AlmanacFixture;
using gametest::EventLog;

class PuzzleDiscoveryPopupTest : public AlmanacFixture {
protected:
    PuzzleDefinition* puzzle(int id) { return DefinitionsManager::getInstance()->GetPuzzleDefinition(id); }

    PuzzleDiscoveryPopup* open(int id, int variant)
    {
        return openPopup<PuzzleDiscoveryPopup>(16, new PuzzleDiscoveryPopupData(puzzle(id), variant, "Bush"));
    }
};

TEST_F(PuzzleDiscoveryPopupTest, TouchesWaitForTheRevealThenOneRecordsAndSavesTheDiscoveryOnce)
{
    ASSERT_NE(openVillage(), nullptr);
    EventLog log({kORVEventPuzzleDiscoveryPopupClosed});
    PuzzleDiscoveryPopup* popup = open(9, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetState(), PuzzleDiscoveryPopup::kShown);
    // During the first section a touch does nothing.
    tap(worldCentre(popup));
    EXPECT_EQ(popup->GetState(), PuzzleDiscoveryPopup::kShown);
    EXPECT_FALSE(Profile::getInstance()->IsPuzzleUnlocked(9));
    advance(3.0);
    ASSERT_EQ(popup->GetState(), PuzzleDiscoveryPopup::kWaitingForTouch);
    ASSERT_NE(popup->GetPuzzleSprite(), nullptr);
    // The picture sits where the animation draws its placeholder.
    EXPECT_NE(popup->GetPuzzlePosition(), kiln::Vec2::ZERO);

    tap(worldCentre(popup));
    EXPECT_EQ(popup->GetState(), PuzzleDiscoveryPopup::kLeaving);
    EXPECT_TRUE(Profile::getInstance()->IsPuzzleUnlocked(9));
    tap(worldCentre(popup)); // a second touch while leaving is ignored
    advance(3.0);
    EXPECT_EQ(_villageScene->FindPopup(16), nullptr);
    EXPECT_EQ(log.count(kORVEventPuzzleDiscoveryPopupClosed), 1);
    EXPECT_TRUE(Profile::getInstance()->IsNewlyUnlockedObject(0, 9, -1));

    // Saved: a fresh start reads the discovery and its mark.
    Profile* reread = reloadProfile();
    EXPECT_TRUE(reread->IsPuzzleUnlocked(9));
    EXPECT_TRUE(reread->IsNewlyUnlockedObject(0, 9, -1));
}

TEST_F(PuzzleDiscoveryPopupTest, TheSoundsFollowTheVariant)
{
    ASSERT_NE(openVillage(), nullptr);
    struct Case {
        int variant;
        int revealSound;
        int otherSound;
    };
    for (const Case& c : {Case{0, 55, 100}, Case{1, 100, 55}}) {
        uikittest::ScopedRecordingAudio audio({55, 100, 89});
        PuzzleDiscoveryPopup* popup = open(10, c.variant);
        ASSERT_NE(popup, nullptr) << c.variant;
        EXPECT_EQ(popup->GetVariant(), c.variant);
        advance(3.0);
        EXPECT_EQ(audio.count(c.revealSound), 1) << c.variant;
        EXPECT_EQ(audio.count(c.otherSound), 0) << c.variant;
        EXPECT_EQ(audio.count(89), 0) << c.variant;
        tap(worldCentre(popup));
        EXPECT_EQ(audio.count(89), 1) << c.variant;
        advance(3.0);
        EXPECT_EQ(_villageScene->FindPopup(16), nullptr) << c.variant;
    }
}

TEST_F(PuzzleDiscoveryPopupTest, WithoutItsAnimationThePopupIsNotCreatedAndBlocksNothing)
{
    ASSERT_NE(openVillage(), nullptr);
    // The bundle without its Animations folder.
    const std::vector<std::string> paths = kiln::FileUtils::getInstance()->getSearchPaths();
    testsupport::TempDir bare{"almanac-bare-bundle"};
    kiln::FileUtils::getInstance()->setSearchPaths({bare.path().string() + "/"});
    kiln::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_EQ(PuzzleDiscoveryPopup::create(_villageScene, puzzle(9), 0, nullptr), nullptr);
    kiln::FileUtils::getInstance()->setSearchPaths(paths);
    kiln::FileUtils::getInstance()->purgeCachedEntries();
    // The factory makes nothing of a record without a puzzle, and nothing waits.
    EXPECT_FALSE(_villageScene->TryToAddPopup(16, new PuzzleDiscoveryPopupData(nullptr, 0, "Bush"), true));
    EXPECT_EQ(_villageScene->GetQueuedPopupCount(), 0);
}

} // namespace

// The story intro of the main menu: timed ribbon texts, sounds and music, the
// curtain, and the rocking skip sign.
#include "Scenes/MainMenuScene.h"

#include "Animation/SamAnimNode.h"
#include "Profile/Profile.h"
#include "UI/RibbonLabel.h"
#include "Audio/AudioManager.h"
#include "kiln/2d/ActionEase.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionInterval.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Label.h"
#include "kiln/2d/Sprite.h"

#include <cmath>

namespace {


// Entries with play false stop a sound instead of starting one. Both looped sounds have such an
// entry: 81 loops from frame 50 to 540 (about 1.7 s to 18 s) and 82 from 284 to 570 (19 s), so
// neither outlasts the intro. A new looped entry needs its own stop entry.
const IntroSoundStruct kIntroSounds[] = {
    {80, true, false, 19},   {149, true, false, 39},  {81, true, true, 50},    {138, true, false, 231},
    {138, true, false, 242}, {138, true, false, 258}, {82, true, true, 284},   {83, true, false, 540},
    {81, false, false, 540}, {82, false, false, 570},
};

// The waits between the intro's ribbon texts.
const float kTextWaits[] = {3.3f, 2.73f, 2.77f, 2.63f, 1.5f, 2.67f, 2.67f};
// Pairs by index with kTextWaits, whose length drives the loop, so there must be at least as many
// keys as waits. Each wait comes before its text and the waits add up: intro_01 shows at 3.3 s,
// intro_02 at 6.03 s, intro_07 at 18.27 s.
const char* const kTextKeys[] = {"intro_01", "intro_02", "intro_03", "intro_04", "intro_05", "intro_06", "intro_07"};

// Must stay below kCurtainTime: once the sign starts to slide out, a click on it is ignored, so a
// late skip cannot end the intro a second time.
constexpr float kSkipHideTime = 22.0f;
constexpr float kCurtainTime = 22.23f;
// Counted from the curtain step, so the removal falls at about 24.83 s.
constexpr float kIntroRemoveDelay = 2.6f;
constexpr float kSkipSlideTime = 0.3f;
constexpr float kSkipRockDegrees = 3.75f;

} // namespace

void MainMenuScene::startPlayingIntro()
{
    AudioManager* audio = AudioManager::getInstance();
    // Remembers the player's volume while the intro plays at full; -1 means there is nothing to
    // restore.
    mfIntroSoundVolume = audio ? audio->GetSoundVolume() : -1.0f;
    if (audio)
        audio->SetSoundVolume(1.0f);
    mbIntroPlaying = true;
    showSkip();

    if (mpMenuAnimation) {
        SamAnim::SamAnimNode* menu = mpMenuAnimation;
        menu->PlaySectionWithCallback("07", [menu] {
            menu->SetFinishCallback(nullptr);
            menu->PlaySection("08", false);
        }, false);
    }
    if (mpCurtainAnimation)
        mpCurtainAnimation->PlaySection("01", false);
    if (mpIntroAnimation)
        mpIntroAnimation->PlaySection("01", false);

    // Keeps the ribbon empty until the first text is due.
    SetRibbonText("", true);
    kiln::Vector<kiln::FiniteTimeAction*> texts;
    for (size_t i = 0; i < std::size(kTextWaits); ++i) {
        texts.pushBack(kiln::DelayTime::create(kTextWaits[i]));
        // Copied into the callback, which runs long after this loop has ended; the text itself is
        // looked up only when it is shown.
        const std::string key = kTextKeys[i];
        texts.pushBack(kiln::CallFunc::create([this, key] { SetRibbonText(GetText(key), true); }));
    }
    // This and the other timed steps run side by side on the scene node, which lets onSkipClicked
    // cancel them all with one call.
    runAction(kiln::Sequence::create(texts));
    runAction(kiln::Sequence::create(kiln::DelayTime::create(kSkipHideTime), kiln::CallFunc::create([this] { hideSkip(); }),
                                     nullptr));
    runAction(kiln::Sequence::create(
        kiln::DelayTime::create(kCurtainTime), kiln::CallFunc::create([this] {
            // Comes before sound 86, so that this sound already plays at the player's own volume.
            RestoreIntroVolume();
            MWScene::PlayGameSound(86, false);
            EndIntro();
            if (mpIntroAnimation)
                mpIntroAnimation->setVisible(false);
        }),
        kiln::DelayTime::create(kIntroRemoveDelay), kiln::CallFunc::create([this] {
            if (mpIntroAnimation) {
                mpIntroAnimation->removeFromParentAndCleanup(true);
                mpIntroAnimation = nullptr;
            }
        }),
        nullptr));
    ScheduleIntroSounds();
}

void MainMenuScene::RestoreIntroVolume()
{
    // A saved volume of 0 is restored too, since only negative values mean none. Resetting to -1
    // afterwards makes a repeated call do nothing.
    if (mfIntroSoundVolume >= 0.0f) {
        if (AudioManager* audio = AudioManager::getInstance())
        audio->SetSoundVolume(mfIntroSoundVolume);
        mfIntroSoundVolume = -1.0f;
    }
}

// The curtain closes; then the sky fades and the game is entered.
void MainMenuScene::EndIntro()
{
    // Runs once the curtain section has finished, or at once without a curtain. With or without a
    // cloud background, the game is entered half a second later.
    auto enter = [this] {
        auto go = kiln::CallFunc::create([this] {
            goToGame();
            // The first entry into the game: a new player no more.
            if (Profile* profile = Profile::getInstance()) {
                profile->IsFreshStart = false;
                profile->SaveWithAchievements();
            }
        });
        if (mpCloudBackground)
            mpCloudBackground->runAction(
                kiln::Sequence::create(kiln::EaseSineInOut::create(kiln::FadeOut::create(0.5f)), go, nullptr));
        else
            runAction(kiln::Sequence::create(kiln::DelayTime::create(0.5f), go, nullptr));
    };
    if (mpCurtainAnimation)
        mpCurtainAnimation->PlaySectionWithCallback("03", enter, false);
    else
        enter();
}

void MainMenuScene::ScheduleIntroSounds()
{
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlayMusic(kIntroMusic, true, true);
    // The delays add up: sound 20 plays at 3.5 s, sound 173 at 11.73 s.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(3.5f),
                                     kiln::CallFunc::create([] { MWScene::PlayGameSound(20, false); }),
                                     kiln::DelayTime::create(8.23f),
                                     kiln::CallFunc::create([] { MWScene::PlayGameSound(173, false); }), nullptr));
    for (const IntroSoundStruct& sound : kIntroSounds)
        ScheduleSingleSoundForIntro(sound, 0, 30.0f);
}

void MainMenuScene::ScheduleSingleSoundForIntro(const IntroSoundStruct& sound, int frameOffset, float framesPerSecond)
{
    // The callback fires after this call has returned, so it holds its own copy and not the
    // caller's reference. The delay is the shifted frame over the rate: frame 284 with offset 0 at
    // 30 a second gives about 9.47 s.
    const IntroSoundStruct entry = sound;
    runAction(kiln::Sequence::create(
        kiln::DelayTime::create(static_cast<float>(frameOffset + entry.frame) / framesPerSecond),
        kiln::CallFunc::create([entry] {
            if (entry.play)
                MWScene::PlayGameSound(entry.soundId, entry.loop);
            else
                MWScene::StopGameSound(entry.soundId);
        }),
        nullptr));
}

float MainMenuScene::SkipRockReach(const kiln::Size& sign)
{
    // The sign rocks 3.75 degrees each way about its lower middle.
    return 0.5f * sign.width * std::sin(kSkipRockDegrees * 3.14159265f / 180.0f) + 1.0f;
}

float MainMenuScene::SkipLift(const kiln::Size& sign)
{
    // From just below the bottom edge (its anchor a tenth up from its foot)
    // to its foot a little above the edge, however it leans.
    return 1.1f * sign.height + SkipRockReach(sign) + 4.0f;
}

// Does nothing while the sign is already up or rising, so repeated calls cannot lift it twice.
// Clicks count only after the slide has ended and the state is kSkipShown.
void MainMenuScene::showSkip()
{
    if (miSkipState != kSkipSlidingOut && miSkipState != kSkipHidden)
        return;
    miSkipState = kSkipSlidingIn;
    const float distance = SkipLift(mpSkipBackground->getContentSize());
    mpSkipBackground->runAction(kiln::Sequence::create(
        kiln::EaseInOut::create(kiln::MoveBy::create(kSkipSlideTime, kiln::Vec2(0, distance)), 3),
        kiln::CallFunc::create([this] { miSkipState = kSkipShown; }), nullptr));
}

void MainMenuScene::hideSkip()
{
    if (miSkipState != kSkipSlidingIn && miSkipState != kSkipShown)
        return;
    miSkipState = kSkipSlidingOut;
    // The move is relative, so it has to use the same distance as showSkip to bring the sign back
    // to where it started.
    const float distance = SkipLift(mpSkipBackground->getContentSize());
    mpSkipBackground->runAction(kiln::Sequence::create(
        kiln::EaseInOut::create(kiln::MoveBy::create(kSkipSlideTime, kiln::Vec2(0, -distance)), 3),
        kiln::CallFunc::create([this] { miSkipState = kSkipHidden; }), nullptr));
}

void MainMenuScene::onSkipClicked()
{
    if (miSkipState != kSkipShown)
        return;
    // The pending stop entries are cancelled below, so running loops must be silenced here. After
    // a skip at 10 s, sounds 81 and 82 would otherwise play on.
    if (AudioManager* audio = AudioManager::getInstance())
        audio->StopAllSounds();
    hideSkip();
    // Cancels the texts, the pending sounds and the timed steps of the scene
    // node itself; the children's actions go on.
    stopAllActions();
    // The cancelled curtain step would have done this.
    RestoreIntroVolume();
    if (mpRibbonLabel)
        mpRibbonLabel->setText("", kFontConfig30Bold);
    // Has to follow stopAllActions: without a cloud background or curtain, EndIntro queues the
    // entry on the scene node, where it would be cancelled too.
    EndIntro();
    // Replaces the cancelled removal step, and takes the menu animation straight to section 08,
    // which it otherwise reaches after 07.
    runAction(kiln::Sequence::create(kiln::DelayTime::create(0.6f), kiln::CallFunc::create([this] {
                                         if (mpIntroAnimation) {
                                             mpIntroAnimation->removeFromParentAndCleanup(true);
                                             mpIntroAnimation = nullptr;
                                         }
                                         if (mpMenuAnimation)
                                             mpMenuAnimation->PlaySection("08", false);
                                     }),
                                     nullptr));
}

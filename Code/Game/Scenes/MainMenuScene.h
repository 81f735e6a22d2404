#pragma once
// The title screen (scene kind 0). Started with initialization on (after the
// splash, or after a save-source switch) it first runs the loading chain
// behind its loading popup; then it shows the title with its start/continue
// and options buttons, plays the story intro for a new player, and enters
// the first game scene the saved progress names, through dissolving clouds.
#include <string>

#include "Scenes/MWScene.h"

namespace kiln {
class ClippingNode;
class Label;
class Menu;
class MenuItemLabel;
class MenuItemSprite;
class ParticleSystem;
class Sprite;
} // namespace kiln

namespace SamAnim {
class SamAnimNode;
} // namespace SamAnim

class ORVEventListenerFunctional;
class RibbonLabel;

// One timed sound of the intro (frames at 30 a second).
struct IntroSoundStruct {
    int soundId;
    bool play;
    bool loop;
    int frame;
};

class MainMenuScene : public MWScene {
public:
    // Skip sign states.
    static constexpr int kSkipSlidingIn = 0;
    static constexpr int kSkipSlidingOut = 1;
    static constexpr int kSkipShown = 2;
    static constexpr int kSkipHidden = 3;
    static constexpr int kMusic = 7;
    static constexpr int kIntroMusic = 9;
    // The ad zone preloaded on the way into the game: the village's
    // rewarded ad.
    static constexpr const char* kGameEntryAdZone = "5c816d16";
    // Longest start or options text before both are scaled down.
    static constexpr float kMaxButtonWidth = 152.0f;

    static MainMenuScene* create(bool runInitialization);
    ~MainMenuScene() override;

    virtual bool init(bool runInitialization);
    void onEnter() override;

    void startInitialization();
    void startDisplayingMenu();
    void startPlayingIntro();
    void goToGame();
    // The road of goToGame into one board of the village (a run's --board):
    // resumed when it is the one left unfinished.
    void goToBoard(int boardType);

    void showSkip();
    void hideSkip();
    void onSkipClicked();
    void onStartClicked();
    void onOptionsClicked();
    void onKingdomNameClicked();
    void RefreshTexts();
    void ShowMenuExtras();
    void HideMenuExtras();
    void ShowCrossPromo();
    kiln::MenuItemSprite* CreateCrossPromoBanner(kiln::Sprite* sprite);
    // Opens the other product, else its web page; only http(s) addresses
    // from the remote configuration are ever opened.
    void onCrossPromoClicked();
    // The game-services button, bottom right, made (or remade, keeping its
    // opacity) when the player signs out of Play Games.
    kiln::MenuItemSprite* CreatePlayGamesButton();
    // Nothing unless Play Games is offered (never on this platform): then
    // the achievements for a signed-in player, else the sign-in popup.
    void onGPGSClicked();
    // The sign-in popup's answers.
    void OnPlayGamesLoginFinished(bool success);
    void OnPlayGamesLoginCancelled();
    void ScheduleIntroSounds();
    void ScheduleSingleSoundForIntro(const IntroSoundStruct& sound, int frameOffset, float framesPerSecond);

    // MWScene
    VillageDefinition* GetVillageDefinition() override { return nullptr; }
    void SetInteractive(bool interactive) override;
    void OnPopupWillOpen(MWPopup* popup) override;
    void OnPopupClosed(MWPopup* popup) override;
    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;
    void OnKeyboardKey(kiln::EventKeyboard::KeyCode key, kiln::Event* event) override;
    void onEnterTransitionDidFinishBeforeAchievementCheck() override;
    int GetSceneMusic() override { return kMusic; }

    // For tests and the screenshot: what the screen shows.
    bool IsMenuShown() const { return mbMenuShown; }
    bool IsIntroPlaying() const { return mbIntroPlaying; }
    int GetSkipState() const { return miSkipState; }
    kiln::MenuItemLabel* GetStartItem() const { return mpStartItem; }
    kiln::MenuItemLabel* GetOptionsItem() const { return mpOptionsItem; }
    RibbonLabel* GetRibbonLabel() const { return mpRibbonLabel; }
    kiln::Label* GetLevelLabel() const { return mpLevelLabel; }
    kiln::Menu* GetMainMenu() const { return mpMainMenu; }
    kiln::Menu* GetKingdomNameMenu() const { return mpKingdomNameMenu; }
    kiln::Sprite* GetSkipBackground() const { return mpSkipBackground; }
    kiln::MenuItemLabel* GetSkipItem() const { return mpSkipItem; }
    kiln::MenuItemSprite* GetCrossPromoBanner() const { return mpCrossPromoBanner; }
    kiln::MenuItemSprite* GetPlayGamesButton() const { return mpPlayGamesButton; }
    kiln::Menu* GetExtrasMenu() const { return mpExtrasMenu; }
    // The common scale of the start and options items for these text widths.
    static float ButtonScaleFor(float startWidth, float optionsWidth);

private:
    // How far a corner of the rocking skip sign swings past its upright
    // outline; and how far the sign rises to stand wholly on screen.
    static float SkipRockReach(const kiln::Size& sign);
    static float SkipLift(const kiln::Size& sign);

    MainMenuScene();

    // The ribbon's text in font 9 (the banner's), or with a fade in font 7
    // (the intro's story lines).
    void SetRibbonText(const std::string& text, bool fade = false);
    // The ribbon text, the buttons and the level follow the banner's sprites.
    void InstallSpriteFollowers(bool fresh);
    void EndIntro();
    void RestoreIntroVolume();

    bool mbRunInitialization = false;
    kiln::Sprite* mpCloudBackground = nullptr;
    SamAnim::SamAnimNode* mpMenuAnimation = nullptr;
    SamAnim::SamAnimNode* mpIntroAnimation = nullptr;
    SamAnim::SamAnimNode* mpCurtainAnimation = nullptr;
    kiln::Label* mpLevelLabel = nullptr;
    RibbonLabel* mpRibbonLabel = nullptr;
    kiln::Menu* mpMainMenu = nullptr;
    kiln::Label* mpStartLabel = nullptr;
    kiln::Label* mpOptionsLabel = nullptr;
    kiln::MenuItemLabel* mpStartItem = nullptr;
    kiln::MenuItemLabel* mpOptionsItem = nullptr;
    int miSkipState = kSkipHidden;
    kiln::Label* mpSkipLabel = nullptr;
    kiln::Menu* mpSkipMenu = nullptr;
    kiln::MenuItemLabel* mpSkipItem = nullptr;
    kiln::Sprite* mpSkipBackground = nullptr;
    kiln::ClippingNode* mpClippingNode = nullptr;
    kiln::Menu* mpKingdomNameMenu = nullptr;
    kiln::Menu* mpExtrasMenu = nullptr;
    kiln::MenuItemSprite* mpCrossPromoBanner = nullptr;
    kiln::MenuItemSprite* mpPlayGamesButton = nullptr;
    kiln::Node* mpSnow = nullptr;
    bool mbIntroPlaying = false;
    // A new player's hero was chosen in this run: until then the greeting
    // names no lord and no lady.
    bool mbHeroChosen = false;
    int miRequestedBoard = -1;
    bool mbMenuShown = false;
    float mfIntroSoundVolume = -1.0f;
    ORVEventListenerFunctional* mpPopupWaiter = nullptr;
};

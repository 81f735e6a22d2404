#pragma once
// The playthrough's player: marlwick2's own launch in a fresh data folder,
// played by touches alone from what the screen shows (ScreenReader), step
// after step, until the goal of the run is reached or no way on is found.
// A dead end is the game's fault: the run stops naming the screen, with a
// screenshot. It may move the game's wall clock on (a player who comes
// back later) and quits and relaunches at chosen points, checking that
// what the screen showed before is still there.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/support/GameSession.h"
#include "game/support/ScreenReader.h"
#include "kiln/math/Color.h"
#include "playthrough/Reach.h"
#include "playthrough/TheWorld.h"

class EntityTableCell;
class Almanac;
class MWButton;
namespace host {
class UrlOpener;
}
namespace kiln {
class Label;
}
namespace kiln::extension {
class ControlSlider;
class TableView;
}
class InAppsPopup;
class OptionsPopup;
class SpecialOfferPopup;
class Board;
class ChooseNewRoyalQuestPopup;
class ConfirmationPopup;
class LeaderboardPopup;
class LeaderboardTab;
class LeaderboardTableRow;
class MWRewardButton;
class LoginToFacebookPopup;
class RoyalQuestsTab;
class TradeOffersPopup;
class EnterMinePopup;
class EnterFieldPopup;
class BoardFinishedPopup;
class ChoosePuzzlePopup;
class ChooseSexPopup;
class PuzzlepediaDescriptionTab;
class InfoNode;
class PaintPopup;
class CoatOfArmsPopup;
class PortalPopup;
class EnterSeaPopup;
class EnterSeaResourceLoadPopup;
class EndOfVillagePopup;
class MWPopup;
class MWScene;
class ShopPopup;
class BoardScene;
class CaravanPopup;
class KingdomScene;
class MainMenuScene;
class VillageDefinition;
class VillageScene;
class Puzzle;

namespace playthrough {

// The board mode of a royal quest's board.
constexpr int kRoyalQuestBoardMode = 4;
// The board mode of the caravan's boards.
constexpr int kCaravanBoardMode = 3;
// The castle shop's tiles as the driver counts them: a castle part's (or
// decoration's) is this plus its id, apart from the village entities' ids.
constexpr int kCastleTile = 1000000;
// The country the world's geo-IP service answers the warden's phone: China,
// whose rules ask for the health advisory.
constexpr const char* kWardensCountry = "CN";

// The puzzlepedia's page of a piece in research: its speed-up button, when
// it shows its price in runes and takes a touch, and that price.
kiln::Node* researchSpeedUpShown(PuzzlepediaDescriptionTab* page, int* price);
// The number a label shows ("1,250" is 1250); -1 for none.
int numberShown(const std::string& text);
// The largest number the texts under a node show (a price on a button); -1
// for none.
int largestNumberOn(kiln::Node* node);

// A tile of the board's tool list as it shows: where to touch it, its
// picture (the last of those asked about that it shows; empty for none),
// whether it is the take-back's, and what it asks: gold or runes (a price)
// or nothing (the count owned); its number -1 where it shows none. Locked
// tiles are left out.
struct ToolTile {
    EntityTableCell* cell = nullptr;
    kiln::Vec2 middle;
    std::string picture;
    bool takeBack = false;
    bool forGold = false;
    bool forRunes = false;
    int number = -1;
};
std::vector<ToolTile> toolTilesShown(BoardScene* scene, const std::vector<const char*>& pictures = {});
// The texts under a node, each in quotes, for the log.
std::string saidBy(kiln::Node* node);
// Whether a finger can press the node: an enabled menu item, shown.
bool pressableShown(kiln::Node* node);
// Whether the node is drawn on the screen at all (a button, a row).
bool drawnOnScreen(kiln::Node* node);
// Whether the node is the ancestor or stands somewhere under it.
bool nodeUnder(kiln::Node* node, kiln::Node* ancestor);
// The store, as a player sees it: its runes tab by its bookmark's place, a
// price in runes by the rune beside it, and the seconds the store is given
// to show its prices (its answer).
constexpr int kStoreRunesTab = 1;
constexpr const char* kRunePricePicture = "gui_rune_02.png";
constexpr double kStorePatienceSeconds = 10.0;
// The middle of a node inside the view of a list (a tile half out of the
// view takes no touch there), if it is drawn there.
std::optional<kiln::Vec2> middleInTheList(kiln::Node* node, kiln::extension::TableView* table);
// Whether a price button shows what it asks (a price, or the action of a
// free offer), not the store's waiting dots.
bool pricedShown(kiln::Node* button);
// Whether a node is drawn well inside the window, clear of the bars (a
// building the player taps without dragging the map).
bool drawnWellInside(kiln::Node* node);
// The game's text for a key in the language it shows (the key itself
// without the texts), to find a button or a line by what it says.
std::string text(const char* key);
// Whether a --player name is one of the players the playthrough knows.
bool knownCharacter(const std::string& who);
// Where a piece is drawn, in the window.
kiln::Vec2 pieceMiddle(const Puzzle* piece);
// The count a label of the sea's bar shows, -1 when it shows none
// (PlaySailor.cpp).
int countShown(kiln::Label* label);
// The pieces drawn on a board, by cell (a search over them runs in the same
// order every time).
std::map<std::pair<int, int>, Puzzle*> drawnByCell(Board* board);
// Every chain a finger could draw on from `chain` over pieces drawn, depth
// first in the board's own order of candidates: `visit` is shown each one
// (the start included) and says whether to draw it on (PlayBoard.cpp).
void growChains(Board* board, std::vector<Puzzle*>& chain, const std::set<Puzzle*>& drawn,
                const std::function<bool(const std::vector<Puzzle*>&)>& visit);
// The unlocked tile of a board's tool list that shows the tool's picture
// and a number (its count owned or its price), if one is drawn.
kiln::Node* toolTileShowing(BoardScene* scene, const std::string& picture);
// The player's browser: the documents the game opens are noted, not shown.
host::UrlOpener& browser();

// How far a run goes.
enum class Goal {
    // The first village to its end (its end-of-village popup answered).
    FirstVillage,
    // The whole content.
    Everything,
};

struct Options {
    uint32_t seed = 7;
    Goal goal = Goal::Everything;
    std::filesystem::path out;
    // The player's data folder (fresh), and whether the world has a game
    // server (the tests' model, in this process).
    std::filesystem::path home;
    bool withServer = true;
    // A screenshot after every step, and the steps logged.
    bool verbose = false;
    // Verbose: a screenshot of each of the first steps.
    int shotsFrom = 0;
    int shotsUntil = 0;
    // The most steps and virtual days the run may take.
    int maxSteps = 60000;
    // Steps that change nothing the screen shows before the run calls it
    // a dead end.
    int stallSteps = 120;
    // Steps that meet nothing the run had not met before (no scene kind,
    // popup, lesson, notice, board kind or event type) before the run calls
    // it going round in circles: a first-village farm board takes about 120.
    int newsSteps = 1500;
    int maxDays = 60;
    // The player: the age given at the terms' gate (0: the slider's top,
    // "30+") and the phone's locale (its language, and its region, which
    // answers the terms' country lookup).
    int age = 0;
    std::string locale = "en_US.UTF-8";
    // Who plays: the main road's player (empty), or another player who makes
    // other choices at the moments the main road takes one way (the names
    // are in PlaythroughMain.cpp). The main road never asks.
    std::string character;
};

// Where a run ended.
struct Outcome {
    bool reachedGoal = false;
    std::string screen; // the screen it stopped at
    std::string reason;
    std::filesystem::path screenshot;
    double virtualDays = 0;
    double wallSeconds = 0;
    int steps = 0;
    // What looked wrong on the way without stopping the run, each with its
    // screenshot.
    std::vector<std::string> findings;
    // The road's milestones passed, and the relaunches' checks.
    std::vector<std::string> milestones;
    std::vector<std::string> relaunches;
};

class Player : public gametest::GameSession {
public:
    explicit Player(Options options);
    ~Player() override;

    Outcome play();
    const Reach& reach() const { return reach_; }

private:
    void onLaunched() override;
    void onFrame() override;

    // One look at the screen and the one thing the player does about it;
    // false when there was nothing to do but wait.
    bool step();

    // Each role's part of the strategy: true when it did something.
    bool answerTheTermsGate(const gametest::Screen& screen);
    bool readTheLine(const gametest::Screen& screen);
    bool followTheFinger(const gametest::Screen& screen);
    bool followTheArrow(const gametest::Screen& screen);
    bool playTheMenu(const gametest::Screen& screen, MainMenuScene* menu);
    bool answerThePopup(const gametest::Screen& screen);
    bool playTheVillage(const gametest::Screen& screen, VillageScene* village);
    bool playTheBoard(const gametest::Screen& screen, BoardScene* board);
    bool playTheKingdom(const gametest::Screen& screen, KingdomScene* kingdom);
    bool answerTheSiteBubble(KingdomScene* kingdom);
    std::set<int> lockedSites(KingdomScene* kingdom) const;

    // The button of the popup or panel that goes on (continue, OK, claim,
    // ...), read by its text; the close button (its cross).
    std::optional<gametest::SeenNode> goOnButton(kiln::Node* root) const;
    std::optional<gametest::SeenNode> closeButton(kiln::Node* root) const;
    // A button pressed where it shows, when it shows and is enabled.
    bool pressButton(kiln::Node* button, const std::string& what);
    bool closePopup(MWPopup* popup, const std::string& why);
    bool answerThisPopup(const gametest::Screen& screen, MWPopup* popup);
    bool answerTheQuestion(ConfirmationPopup* question);
    bool leaveQuestionOpen(ConfirmationPopup* question) const;

    // The settlement's book: the leaderboard's presents and the royal
    // quests; the log-in it offers; the almanac's tabs.
    bool socialLeftToDo() const;
    bool socialWorthALook() const;
    bool ownQuestsLeft() const;
    bool ownQuestPaidForNow() const;
    std::pair<int, int> questPriceShown(kiln::Node* button) const;
    bool questPaidFor(std::pair<int, int> price, bool first) const;
    bool laterQuestsOpen() const;
    bool buyAnotherQuest(RoyalQuestsTab* page);
    bool answerTheCallForHelp(const gametest::Screen& screen);
    bool openTheSocialBook(VillageScene* village);
    bool answerTheSocialBook(LeaderboardPopup* book);
    bool playTheLeaderboard(LeaderboardTab* page);
    bool playTheRoyalQuests(RoyalQuestsTab* page);
    bool chooseTheRoyalQuest(ChooseNewRoyalQuestPopup* choice);
    bool logInToFacebook(LoginToFacebookPopup* login);
    void noteTheQuestsBoard(BoardScene* board);
    bool openTheAlmanac(VillageScene* village);
    bool turnTheAlmanacsTabs(Almanac* book);
    bool openTheTradePort(VillageScene* village);
    bool tradeAtThePort(TradeOffersPopup* port);
    // Trade for gold and runes where it no longer changes the road: the
    // market's sale and purchase and the mine's tier once the store has
    // filled the purse, the port's offers priced in gold or runes and its
    // redraw from a purse many times their price (PlayTrade.cpp).
    bool tradeLate(VillageScene* village);
    bool tradeAtTheMarket(ShopPopup* shop);
    bool raiseTheMinesTier(MWPopup* popup);
    bool tradeForCurrencyAtThePort(TradeOffersPopup* port);
    struct Trade {
        // The market's looks of their own (by village), its tiles looked
        // at on this look, the resource sold and bought back.
        bool marketLook = false;
        std::set<int> marketTriedIn;
        std::set<int> marketTilesSeen;
        bool sold = false;
        bool bought = false;
        int soldResource = -1;
        int goldBeforeSale = -1;
        // The village's stock the panel showed before the sale's touch, and
        // the touches on the sell button so far.
        int stockBeforeSale = -1;
        int saleTouches = 0;
        // The mine's lift looked at for its tier (by village), and a tier
        // raised.
        bool tierLook = false;
        std::set<int> tierTriedIn;
        bool tierRaised = false;
        // The port: offers paid in gold or runes, and its offers redrawn.
        int currencyOffersBought = 0;
        bool redrawn = false;
    };
    Trade trade_;
    // The book's own pages (PlayBook.cpp): its marks read, a piece
    // researched, a museum collection's reward taken, the rewards of the
    // achievements and badges done taken; and a friend's book, a picture of
    // each of its pages touched and its bubble read.
    bool openTheMarkedBook(VillageScene* village);
    bool playTheBook(Almanac* book);
    bool playThePuzzlepedia(Almanac* book);
    bool playTheMuseum(Almanac* book);
    bool playTheAchievements(Almanac* book);
    bool playTheBadges(Almanac* book);
    bool playTheFriendsPage(Almanac* book);
    bool touchTheResearchNotice(const gametest::Screen& screen);
    // The reader's touches of what a page explains when touched: the
    // puzzlepedia's picture of the piece, its research's costs and its
    // research's mark (and the research sped up for runes from a purse many
    // times its price); an achievement's Game Center button; a friend's
    // kingdom page read.
    bool readThePuzzlepediaPage(PuzzlepediaDescriptionTab* page);
    bool readTheAchievementsPage(Almanac* book);
    void readTheFriendsKingdomPage(Almanac* book);

    // The store (the top bar's plus buttons, the bottom bar's store button),
    // the share button, the options and the village's challenges page, each
    // met where it no longer changes the road before the content's end
    // (PlayStore.cpp, PlayOptions.cpp, PlayChallengesPage.cpp).
    bool visitTheStoreAndShare(MWScene* scene);
    bool answerAnExtraPopup(const gametest::Screen& screen, MWPopup* popup);
    bool shopInTheStore(InAppsPopup* shop);
    bool buyTheSpecialOffer(SpecialOfferPopup* offer);
    bool openTheOptions(MainMenuScene* menu);
    bool setTheOptions(OptionsPopup* options);
    bool touchTheLevels(std::array<MWButton*, 2> icons, std::array<kiln::extension::ControlSlider*, 2> sliders,
                        const std::string& where, const std::function<bool(const std::string&)>& once);
    bool playTheAlmanacsPage(Almanac* book);
    bool lookAtTheChallengesPage(VillageScene* village);
    bool lookAtTheCaravansPage(BoardScene* board);
    bool lastVillageNow() const;
    bool everyVillageEnded() const;
    bool storeVisited() const;
    bool playTheChallengesPage(Almanac* book);
    bool playTheOptionsTab(Almanac* book);
    struct StoreAndOptions {
        // The store's ways in taken (all of them: the step past the last),
        // what the runes' visit did, and the tabs turned to.
        int storeStep = 0;
        std::set<int> storeWaysTaken;
        int wayTapped = -1;
        std::string storeFirstWay;
        std::string storeOpenedBy;
        std::set<int> storeTabsSeen;
        bool shortOfferTried = false;
        bool runesBought = false;
        bool coinsBought = false;
        double shopShownSince = -1;
        // The share button: the services tried.
        int shareOpenings = 0;
        bool sharing = false;
        std::set<int> servicesTried;
        // The options: the controls touched (by name) and the page done.
        bool optionsDone = false;
        bool optionsOpened = false;
        std::set<std::string> optionsTouched;
        std::string languageAtFirst;
        int languageTaps = 0;
        // The almanac's options tab and the credits.
        bool optionsTabDone = false;
        // The challenges page, looked at in the last village still played
        // (by village id); what was touched there.
        std::set<int> challengesLookedIn;
        bool challengesLook = false;
        std::set<std::string> challengesTouched;
        // The ended villages' pages looked at after each visit of the hunt
        // (by the visits made), and the caravan's page read on its board.
        int endlessLookedAtVisit = 0;
        bool caravanPageRead = false;
        bool specialOfferBought = false;
    };
    StoreAndOptions storeAndOptions_;

    // The warden (PlayWarden.cpp): her phone asks the world's geo-IP
    // service (kWardensCountry); she puts the phone down at the age gate
    // once, and comes back to it later.
    bool putThePhoneDownAtTheGate();
    bool phoneWasPutDown_ = false;
    // At the end of the first village she leaves the game open on the
    // kingdom's map for days, as long as the phone's first play reminder
    // takes to fall due: the phone delivers it to the running game.
    void leaveTheGameOpen();
    bool gameLeftOpen_ = false;

    // The regular (PlayRegular.cpp): comes back day after day. Once the
    // day's reward has shown since the last return, and the village is
    // quiet a while later, she leaves and comes back the next morning, by
    // turns leaving the game open in the background and closing it (a
    // relaunch), until she has come back on kRegularDays days; the day's
    // reward shows as the next scene opens. In the store's visit she also
    // buys the experience boost the runes shown pay for. She leaves the game
    // open over her next board for the boost's hour, buys it again from the
    // offer its end brings, and leaves the game open in the village for that
    // hour too.
    bool comeBackTheNextDay();
    bool leaveTheBoostRunningOut(const gametest::Screen& screen);
    bool buyTheBoostAgain(MWPopup* popup);
    // Once, the top bar's workers counter touched for what it tells.
    bool readTheWorkersCounter();
    void noteTheDaysReward(const gametest::Screen& screen);
    int64_t secondsToTheNextMorning() const;
    struct Regular {
        int daysBack = 0;
        int stepOfLastReturn = 0;
        // The day's reward shown since the last return, and the claims
        // seen in all.
        bool rewardShown = false;
        int rewardsShown = 0;
        bool boostTried = false;
        bool workersRead = false;
        // The boost's mark seen in the top bar, and gone again.
        bool boostShown = false;
        bool boostEnded = false;
        // The boost's hour left to run out over a board, the boost bought
        // again from the offer its end brought, and the second one's hour
        // left to run out in the village.
        bool hourOnABoard = false;
        bool boughtAgain = false;
        bool hourInTheVillage = false;
    };
    Regular regular_;

    // The prodder (PlayProdder.cpp): in the shop a lesson opens on the
    // building it asks for, she touches that building's tile (already
    // chosen) before the panel's purchase the finger points at.
    bool prodTheLessonsShop(const gametest::Screen& screen);
    // Before that, on the first board at rest with no lesson about, the back
    // key pressed, and the question it brings touched away from its buttons
    // before the road's answer.
    bool prodTheBoard(const gametest::Screen& screen);
    bool prodTheQuestion(const gametest::Screen& screen, MWPopup* popup);
    struct Prodder {
        bool lessonsTileTouched = false;
        bool backPressed = false;
        bool questionTouched = false;
    };
    Prodder prodder_;

    // The pupil (PlayPupil.cpp): a learner who leaves a lesson's way. On the
    // first board, where the badge's lesson puts its finger on the book and
    // lets no touch but the book's through, she presses the back key and
    // answers the board's leaving question yes; then plays on as the road.
    bool pupilLeavesUnderTheBook(const gametest::Screen& screen);
    // Whether the lesson's finger has settled on the bottom bar's book.
    static bool fingerOnTheBook(BoardScene* board, const gametest::Screen& screen);
    // Back in the village, with the badge's reward taken as the lesson asks,
    // she turns the book to the achievements' page and takes the reward that
    // waits there herself, before its own lesson comes.
    bool pupilTakesTheAchievement(Almanac* book);
    struct Pupil {
        // The back key pressed under the book's finger, and the board left.
        bool asked = false;
        bool boardLeft = false;
        // The achievements' page seen to (its reward taken, or none there).
        bool achievementSeen = false;
    };
    Pupil pupil_;

    // The snatcher (PlaySnatcher.cpp): on the first board, with the badge's
    // lesson's finger on the book, she quits the game; back on the board,
    // while the calendar's page still flies to the bar (the lessons start
    // again as it lands), she opens the book with quick touches and takes
    // the badge's reward on its page herself.
    bool snatcherQuitsUnderTheBook(const gametest::Screen& screen);
    bool snatcherBeatsThePage(const gametest::Screen& screen);
    struct Snatcher {
        // The game quit under the book's finger, and her quick touches made
        // as the board came back.
        bool quit = false;
        bool tried = false;
    };
    Snatcher snatcher_;

    // The apprentice (PlayApprentice.cpp): plays the first board as the road
    // does a few chains past the pupil's, and leaves it by the back key (its
    // question answered yes), short of the second level by less than the
    // camp's drop.
    bool apprenticeLeavesTheFirstBoard(const gametest::Screen& screen);
    // In the village, the influence lesson's finger on the top bar's
    // counter: she waits for the camp's star to fly into the bar first.
    bool apprenticeWatchesTheStar(const gametest::Screen& screen);
    struct Apprentice {
        bool asked = false;
        bool boardLeft = false;
        // The camp's star looked for, seen, and watched into the bar.
        int looks = 0;
        bool starSeen = false;
        bool starWatched = false;
    };
    Apprentice apprentice_;

    // The stroller (PlayStroller.cpp): gains her first points slowly. She
    // leaves the first village's first two boards by the back key early (the
    // first before a chain, the second after its first), and shops only after
    // them; the first building she buys then she leaves at once as it goes
    // up, and over the ship's box the road opens next she waits for the bar
    // to show her second level (its popup waiting behind the ship's), then
    // presses the back key.
    bool strollerLeavesTheBoard(const gametest::Screen& screen);
    bool strollerLeavesOverTheShip(const gametest::Screen& screen);
    // Whether she keeps her purse for now (the shop waits).
    bool strollerKeepsHerPurse() const { return plays("stroller") && stroller_.boardsLeft < 2; }
    struct Stroller {
        bool asked = false;
        int boardsLeft = 0;
        // After her second board: the building bought (left as it goes up),
        // the looks taken over the ship's box, and the back key pressed.
        bool bought = false;
        int looks = 0;
        bool done = false;
    };
    Stroller stroller_;

    // The gleaner (PlayBook.cpp): reads the book at moments the road does
    // not. On the first board, where the badge's lesson has opened the book
    // before the board's long chains of barley have brought spelt, she turns
    // to the puzzlepedia, looks at the pieces the book sells until one shows
    // its discovery under way (spelt: the barley's long chains it still
    // needs) and touches its picture, whose bubble she leaves to go by
    // itself. Later, with the fields' entry popup up and a group offering a
    // choice of pieces, she opens the bottom bar's book over it and makes
    // the group's other piece its active one in the puzzlepedia, then puts
    // the first back, and closes the book on the fields' popup. (Only a row
    // whose active piece shows its box on its page is changed: one chosen
    // on the fields' popup before its research could not be put back.)
    bool gleanerInThePopup(const gametest::Screen& screen, MWPopup* popup);
    // And on a board that shows it is blocked (no chain left: it collects all
    // its pieces a second later), the bottom bar's book opened at once and
    // turned to the badges' page, which follows the counts as they move.
    bool gleanerOpensTheBookOnABlockedBoard(const gametest::Screen& screen);
    bool watcherOpensTheBookOnABlockedBoard(const gametest::Screen& screen);
    bool gleanerReadsAnUnfoundPiece(Almanac* book);
    bool gleanerTogglesOverTheFields(Almanac* book);
    // Swipes the puzzlepedia's list up to its top, then down; false once it
    // has gone both ways to their ends.
    bool gleanerSwipesTheList(Almanac* book, const std::string& what);
    struct Gleaner {
        // The unfound piece's picture touched (or no such piece found), and
        // the book opened over the fields' popup: 0 not yet, 1 open, 2 done.
        bool unfoundRead = false;
        int fields = 0;
        // The popups opened when the book last opened over the fields' entry,
        // and how many times it has.
        int fieldsTriedAt = -2;
        int fieldsTries = 0;
        // The books opened on a blocked board, and whether the last is still
        // to be turned to a page that counts.
        int blockedBooks = 0;
        bool blockedBookOpen = false;
        // The place in the list of the piece whose page shows, the piece its
        // group has on the boards (to be put back), the piece beside it to be
        // made active, and the active-piece boxes ticked.
        std::string lookingAt;
        std::string former;
        std::string candidate;
        int toggles = 0;
        bool pictureTouched = false;
        std::set<std::string> looked;
        // The list's swipes in the look under way: up to its top, then down.
        std::string swipesIn;
        int swipesUp = 0;
        int swipesDown = 0;
        std::string shownBeforeSwipe;
    };
    Gleaner gleaner_;
    struct Watcher {
        // The blocked boards she has opened the book on; whether the book
        // she opened is still to be turned to its page (and has been
        // turned), the half seconds still to watch the page, and what she
        // touched there.
        int blockedBooks = 0;
        bool turning = false;
        bool turned = false;
        int watching = 0;
        bool leaving = false;
        int looksAgain = 0;
        int trophiesTouched = 0;
        int badgesTaken = 0;
    };
    Watcher watcher_;

    // The shopper (PlayStore.cpp): the store opened in the first village
    // and from a board, where it buys what the main road never buys: a
    // boost (first dearer than the runes shown, which offers more runes),
    // runes packs, every extra the list shows (its bundle, the
    // non-consumables, the workers, the one-time offers, the restore), and
    // the offer a level brings.
    bool openTheStoreAsShopper(MWScene* scene);
    bool shopAsTheShopper(InAppsPopup* shop);
    bool buyTheLevelsOffer(SpecialOfferPopup* offer);
    void setUpTheShoppersStore() const;
    struct Shopper {
        // The store's visits: from the village, from a board (done), and
        // the one on screen ("village", "board"; empty for none).
        bool villageVisited = false;
        bool boardVisited = false;
        std::string visit;
        double shownSince = -1;
        // The stages of the village's visit done.
        bool shortOfRunes = false;
        bool bubbleRead = false;
        bool boostBought = false;
        int boostPrice = -1;
        int runesPacksBought = 0;
        bool extrasDone = false;
        // The extras' tiles (by their titles) whose price was touched, and
        // the swipes down their list.
        std::set<std::string> extrasTried;
        int extrasSwipes = 0;
        // 0: those that reward, 1: those that do not.
        int extrasPass = 0;
        // The fields entered again for the board's visit.
        bool fieldsEntered = false;
        std::string extrasSeenBeforeSwipe;
        // The level's offer bought.
        bool offerBought = false;
        // The looks in a row the village showed no popup, line or hand.
        int quietLooks = 0;
    };
    Shopper shopper_;
    // The browser (PlayBrowser.cpp, and the book's part in PlayBook.cpp):
    // once the first village's lessons are over, she looks round what the
    // village offers before she goes on: the market (the pane's picture of
    // the resource held, a tile of its list dragged), every tab of the store
    // read tile by tile where its way in shows, and every piece the
    // puzzlepedia's list shows looked at, its picture and research mark
    // touched and their bubbles left to go by themselves, a piece it sells
    // bought.
    bool browseInTheVillage(VillageScene* village);
    bool browseTheMarket(ShopPopup* shop);
    bool browseTheStore(InAppsPopup* shop);
    bool browseTheBook(Almanac* book);
    bool browseTheBadges(Almanac* book);
    struct Browser {
        // 0: not yet, 1: on the look, 2: done.
        int market = 0;
        int store = 0;
        int book = 0;
        bool paneTouched = false;
        int tileDrags = 0;
        // The store's tabs read, the tiles read (tab | title | description),
        // since when the tab shows.
        std::set<int> storeTabsRead;
        std::set<int> bookmarksTouched;
        std::set<std::string> tilesRead;
        double tabShownSince = -1;
        // The puzzlepedia's pieces looked at (their places), the piece whose
        // page shows and what of it was touched.
        std::set<std::string> piecesLooked;
        std::string pageOf;
        std::set<std::string> pageTouched;
        int bubblesSeen = 0;
        bool pieceBought = false;
        bool piecesDone = false;
        // The pieces the list showed before its last swipe.
        std::string shownBeforeSwipe;
    };
    Browser browser_;
    // The scholar (PlayScholar.cpp): a popup opened under the influence
    // lesson's finger, the book closed under the research lesson's finger
    // and opened again, a research sped up for runes (a runes pack bought
    // first where the purse falls short), the kingdom page's paint button,
    // a colour bought from the coat of arms' add cell.
    bool studyAsTheScholar(const gametest::Screen& screen);
    bool addAColourToTheCoat(CoatOfArmsPopup* coat);
    struct Scholar {
        bool influenceLeft = false;
        bool bookToClose = false;
        bool researchLessonLeft = false;
        int speedUpPresses = 0;
        bool spedUp = false;
        bool coatAddTouched = false;
        int coatSwipes = 0;
        bool coatPackBought = false;
        std::set<std::string> costsTouched;
        std::set<std::string> marketTouched;
        bool touchCancelled = false;
        bool friendsBookLeftOnBadges = false;
        bool researchMarkRead = false;
    };
    Scholar scholar_;
    // The fumbler (PlayFumbler.cpp): a touch on the lesson's book that the
    // phone cancels, a tap where two buildings' pictures overlap, a
    // building swapped onto a free spot, the
    // notice board's ad declined at its question while the influence
    // lesson's finger waits.
    bool fumbleTheTouches(const gametest::Screen& screen);
    bool declineTheAdAsTheFumbler(ConfirmationPopup* question);
    bool swapOntoAFreeSpot(const gametest::Screen& screen, VillageScene* village);
    struct Fumbler {
        int bookTouchesCancelled = 0;
        bool overlapTapped = false;
        bool noticeBoardTapped = false;
        bool adDeclined = false;
        int menusClosed = 0;
        // The swap onto a free spot: 0 not begun, 1 a building tapped for
        // its menu, 2 its swap mode open, 3 done.
        int swapStage = 0;
        int swapTaps = 0;
        std::set<std::string> swapTapped;
        kiln::Vec2 swapFrom;
    };
    Fumbler fumbler_;
    // The minor (PlayStore.cpp): the store asked for by the coins' "+"
    // twice, its question for a grown-up answered no, then yes.
    bool askForTheStoreAsMinor(VillageScene* village);
    bool answerTheGrownUpsQuestion(ConfirmationPopup* question);
    struct Minor {
        int storeAsked = 0;
        int questionsAnswered = 0;
    };
    Minor minor_;

    // The village's parts.
    bool shopInTheVillage(const gametest::Screen& screen, ShopPopup* shop);
    // The market: what the castle's next part still wants (the tiles its
    // mark shows on) sent to the castle from the village's stock.
    bool sendToTheCastle(ShopPopup* shop);
    bool placeTheBuilding(VillageScene* village);
    // (buildSeconds: the wait after the build's tap, for its animation.)
    bool tapAMarkedSpot(kiln::Node* map, const std::function<bool()>& placed, double buildSeconds = 4.0);
    bool collectInTheVillage(VillageScene* village);
    // (onlyTag: that board's icon alone, a kVillageScene icon tag.)
    bool enterTheFields(VillageScene* village, int onlyTag = 0);
    bool sailTheWatchedSea(VillageScene* village);
    // The ways down the mine and out to sea: the mine's moves filled with
    // the village's food (or bought), the ship's boxes loaded.
    bool fillTheMine(EnterMinePopup* mine);
    bool loadTheShip(EnterSeaPopup* sea);
    bool pickTheCargo(EnterSeaResourceLoadPopup* cargo);
    // The village's side roads once the first village has ended: the
    // portal's shop, a worker hired, another piece chosen for the fields,
    // the coat of arms and a building painted, the mine dug for what a
    // building still wants (PlayVillageExtras.cpp).
    bool pastTheFirstVillage();
    bool playTheVillagesExtras(VillageScene* village);
    bool answerAnExtrasPopup(const gametest::Screen& screen, MWPopup* popup);
    void noteWhatATileWants(InfoNode* panel);
    bool visitThePortal(VillageScene* village);
    bool answerThePortal(PortalPopup* portal);
    bool openTheWorkersShop(VillageScene* village);
    bool hireAWorker(ShopPopup* shop);
    bool sendTheSurfer(VillageScene* village);
    bool openTheCoatOfArms(Almanac* book);
    bool paintTheCoatOfArms(CoatOfArmsPopup* coat);
    bool chooseTheCoatByHand(CoatOfArmsPopup* coat);
    // A lesson's hand that leads back to what the player has done already.
    bool leaveALoopingHand(const gametest::Screen& screen);
    // The leaver's other ways out of screens (PlayLeaver.cpp), each once:
    // the back key on a scene, a popup or a notice; crosses and "no".
    bool leaveTheScene(const gametest::Screen& screen);
    bool leaveTheVillageByKey();
    bool leaveTheKingdom(KingdomScene* kingdom);
    bool leaveTheMenu(const gametest::Screen& screen, MainMenuScene* menu);
    bool leaveTheBoard(BoardScene* scene);
    bool leaveTheWorkersNotice(const gametest::Screen& screen);
    bool leaveThePopup(const gametest::Screen& screen, MWPopup* popup);
    bool answerTheQuestionNo(ConfirmationPopup* question);
    bool closeByTheBackKey(MWPopup* popup);
    // The fidget's touches on what the main road leaves alone
    // (PlayFidget.cpp), each once.
    bool fidgetWithTheScene(const gametest::Screen& screen);
    bool fidgetInTheVillage(VillageScene* village);
    bool fidgetWithThePopup(const gametest::Screen& screen, MWPopup* popup);
    bool leaveTheDropLying(int dropsShown);
    void lookForTheDropLeft(int dropsShown);
    // The back key pressed and let go, as the window sends it.
    void pressTheBack(const std::string& what);
    bool chooseTheFieldsPiece(EnterFieldPopup* fields);
    bool pickAnotherPiece(ChoosePuzzlePopup* choice);
    bool paintABuilding(VillageScene* village);
    bool answerThePainter(PaintPopup* painter);
    bool digForABuilding(VillageScene* village);
    // The builder's own ways (PlayBuilder.cpp): a building swapped, painted
    // on both parts with colours bought from the painter, a cost's bubble,
    // the notice board's dialog and a walker's quest bubble.
    bool swapAsTheBuilder(VillageScene* village);
    bool buildAsTheBuilder(VillageScene* village);
    bool answerAsTheBuilder(const gametest::Screen& screen, MWPopup* popup);
    int goldShown() const;
    std::string purseShown() const;
    // The runes the top bar shows, -1 when it shows none.
    int runesShown() const;

    // The spender's purchases (PlaySpender.cpp): the board's rescue, the
    // fields' doubled year, the mine's moves and deeper tier, the take-back
    // and a tool put back, and the store's runes where the purse falls short.
    bool spendInThePopup(const gametest::Screen& screen, MWPopup* popup);
    bool payInRunes(kiln::Node* button, int popupType, const std::string& what);
    bool spendAtTheBoardsEnd(BoardFinishedPopup* finished);
    bool doubleTheFieldsMoves(EnterFieldPopup* fields);
    bool deepenTheMine(EnterMinePopup* mine);
    bool spenderLeavesTheLiftsLesson(const gametest::Screen& screen, MWPopup* popup);
    bool buyRunesInTheStore(InAppsPopup* store);
    bool spendOnTheBoard(BoardScene* scene, Board* board);
    // A look in the puzzlepedia for the pieces not found yet that it sells
    // for gold (PlayBook.cpp): 0 not looked, 1 looking, 2 done; the piece
    // whose page shows and the pieces bought.
    struct PieceBuying {
        int look = 0;
        std::string pieceAt;
        std::set<std::string> bought;
        std::string shownBeforeSwipe;
    };
    bool buyPiecesInTheBook(Almanac* book, PieceBuying& buying, const std::string& who, size_t most);
    struct Spender {
        // The popup on top and since when (the spender's own look), and
        // whether the mine's lift has shown yet.
        std::string popupSeen;
        double popupSeenAt = 0;
        bool liftSeen = false;
        // The popup whose purchase the runes shown fell short of (0: none),
        // the presses made for it, the packs bought on the run, since when the store shows
        // and whether a pack was bought on this look.
        int wantFrom = 0;
        int pressesForThisWant = 0;
        int packsBought = 0;
        double storeSince = -1;
        bool packBoughtHere = false;
        // What was bought: rescues (by board kind), years doubled, the mine's
        // moves and tiers (one on this look of the lift, when, the runes
        // topped up over it and the lift closed once after one).
        int rescues = 0;
        std::set<int> rescuedKinds;
        int fieldsDoubled = 0;
        int mineMovesBought = 0;
        int tiersRaised = 0;
        bool raisedOnThisLook = false;
        // The lavaman's tiers raised on this look of the lift.
        int tiersOnThisLook = 0;
        double raisedAt = 0;
        bool runesToppedUp = false;
        bool liftClosed = false;
        // The lift's lesson waiting: the book opened over the lift, a piece
        // bought there, and the village left by the back key.
        PieceBuying liftBook;
        bool leftTheLift = false;
        // The boards: the take-back's tries, the tool taken up (where its
        // tile is) and those put back, and the step of the last such try.
        int takeBackTries = 0;
        int toolTries = 0;
        int toolsPutBack = 0;
        bool toolTakenUp = false;
        kiln::Vec2 toolTile;
        int lastBoardTry = -1000;
    };
    Spender spender_;

    // The sailor's seas (PlaySailor.cpp): the first village's sea sailed
    // before its story ends, its voyages chosen for what a sea holds (a
    // chest to sail through, the isles' moves used first so that the bonus
    // island comes), a chain drawn back by a piece, a relaunch mid-voyage
    // and the rescue bought at the sea's end.
    // The players who sail the first village's sea before its story ends.
    bool sailsTheFirstSeaEarly() const;
    bool firstSeaWanted(int here);
    bool sailBeforeTheEnd(const gametest::Screen& screen);
    bool holdTheVillageForTheSea(EndOfVillagePopup* end);
    bool sailTheSea(BoardScene* scene, Board* board);
    bool rescueTheVoyage(BoardFinishedPopup* finished);
    bool rescueEachBoardKindOnce(BoardFinishedPopup* finished);
    std::vector<kiln::Vec2> fingerAlong(const std::vector<Puzzle*>& chain);
    bool relaunchMidVoyage(BoardScene* scene);
    // The voyages from the ship that sail through a chest drawn on the sea,
    // or past a pirate (a cell beside it, and on), longest first.
    enum class VoyageAim { ThroughAChest, PastAPirate };
    std::vector<std::vector<Puzzle*>> voyagesTo(Board* board, VoyageAim aim) const;
    // A chain drawn to its end, then the finger back onto the piece before
    // its last, where it lifts.
    void drawChainBack(const std::vector<Puzzle*>& chain);
    // An island chain begun with the isles' moves used: the finger held over
    // two pieces for the bubble, then lifted.
    void holdARefusedIsland(const std::vector<Puzzle*>& chain);
    struct Sailor {
        // The first village's seas sailed before its end.
        int seasBeforeTheEnd = 0;
        // The first village's mines dug before its end (each counted as
        // its board shows, not as its icon is tapped: a level reached over
        // the tap may keep the lift shut), and the scene last counted.
        int minesDug = 0;
        int mineCountedOnScene = -1;
        int mineTaps = 0;
        // The sea board looked at (its own choices once on each), and what
        // was done on it.
        BoardScene* board = nullptr;
        bool resumed = false;
        bool voyageDrawnBack = false;
        bool islandDrawnBack = false;
        bool refusedIslandHeld = false;
        // On the run: voyages sailed, chests sailed through, the bonus
        // island seen, rescues bought.
        int voyages = 0;
        int chestsSailedThrough = 0;
        bool bonusIslandSeen = false;
        int rescues = 0;
        // Chains of the sailor's that changed nothing on the screen (by
        // start and length), not drawn again on that board.
        std::set<std::string> refused;
    };
    Sailor sailor_;
    // The traveller's own ways over the map (PlayTraveller.cpp): the intro
    // watched through, the caravan's popup closed once and an obstacle
    // skipped for runes, a village's end cancelled once to play on, the
    // herald's notice of the taxes touched, the kingdom renamed later, and
    // relaunches mid-board on a mine and a sea and on the map mid-route.
    bool travellerInThePopup(const gametest::Screen& screen, MWPopup* popup);
    bool travellerOnTheMap(KingdomScene* kingdom);
    bool touchTheHeraldsNotice(const gametest::Screen& screen);
    bool playOnAfterTheEnd(const gametest::Screen& screen);
    bool relaunchAsTraveller(const gametest::Screen& screen);
    // The delver's quit mid-mine as a rune stone shows (PlayDelver.cpp).
    bool relaunchAtARuneStone(const gametest::Screen& screen);
    bool openTheCaravansBook(BoardScene* scene);
    void checkTheSkipsPrice();
    struct Traveller {
        bool caravanClosed = false;
        bool caravanSkipped = false;
        int runesBeforeSkip = -1;
        int skipPrice = -1;
        bool endCancelled = false;
        int cancelledIn = -1;
        bool playedOn = false;
        bool heraldTouched = false;
        bool nameTyped = false;
        bool nameRead = false;
        int bookTries = 0;
        bool bookAnswered = false;
    };
    Traveller traveller_;
    // The bailiff's hour away as the kingdom asks the fifth village's name,
    // and his answer to the herald's call for the taxes as that village
    // opens: its scroll touched, to the map (PlayBailiff.cpp).
    bool bailiffWaitsAtTheName(const gametest::Screen& screen);
    bool bailiffFollowsTheHerald(const gametest::Screen& screen);
    struct Bailiff {
        bool waitedAtTheName = false;
        bool heraldFollowed = false;
    };
    Bailiff bailiff_;
    // The surveyor's moments (PlaySurveyor.cpp): relaunches while the
    // caravan waits at the castle's stop with its lesson said, on a site it
    // has just reached and with a later name popup up; the first village's
    // name typed anew key by key; the map shared while the caravan calls;
    // the hint bar closed while a part waits for its spot; a touch the phone
    // cancels.
    bool surveyTheMap(const gametest::Screen& screen);
    bool surveyorInThePopup(MWPopup* popup);
    bool surveyTheActiveVillage(const gametest::Screen& screen);
    struct Surveyor {
        int siteReached = -1;
        bool boardPlayedSinceTheSite = false;
        bool backToTheMap = false;
        bool nameTyped = false;
        std::string fieldShows;
        bool shareTapped = false;
        bool sharing = false;
        bool barShown = false;
        int placings = 0;
        bool barClosed = false;
        std::string purseBeforeTheCross;
        bool touchCancelled = false;
    };
    Surveyor surveyor_;

    // The reason a run stops at a fault the game is known to have.
    std::string roadSoFar() const;
    std::string roundInCircles() const;
    static std::string knownFault(const std::string& fault, const std::string& observed);

    // Touches, as a finger makes them, with the frames after them run.
    void tapPoint(kiln::Vec2 at, const std::string& what);
    bool tapSeen(const gametest::SeenNode& seen, const std::string& what);
    bool tapShown(kiln::Node* node, const std::string& what);
    void holdPoint(kiln::Vec2 at, double seconds, const std::string& what);
    void swipe(kiln::Vec2 from, kiln::Vec2 by, const std::string& what);
    // A chain drawn by one finger through the pieces' cells.
    // The finger lifted at the chain's end, or (cancelled) taken away by the
    // phone while it lies there.
    void drawChain(Board* board, const std::vector<Puzzle*>& chain, bool cancelled = false);
    // A chain a player's own turn drew, counted as the road counts its own
    // (the board's, the scene's, since the goals were read), the board no
    // longer still.
    void countOwnChain();

    bool useTheTool(BoardScene* scene, Board* board);
    // A tool taken from the side panel's list for a goal of the tools: one
    // the player has, or else one the gold shown pays for.
    bool takeATool(BoardScene* scene);
    // The wanderer's own tool on a board whose goals ask for none: a few
    // chains in, one it has not taken yet (those that wait for their
    // targets first), owned or paid for with gold it can spare. The
    // tinkerer takes its tools the same way, one not yet taken on this
    // kind of board first.
    bool wanderWithATool(BoardScene* scene);
    // The toolmaker's tools of the later villages' mines and seas: a few
    // chains in, one not yet taken on this kind of board, when the board
    // shows what it works on (the spyglass a sea map without its chest,
    // the lantern first to bring one; the grappling hook a chest); the list
    // swiped on where its last tiles lie below its edge.
    bool useTheLaterTools(BoardScene* scene, Board* board);
    // The huntsman takes a tool the wanderer's way on the first village's
    // hunt boards, until its endless tier's goal of tools is met.
    bool huntsmanWantsATool();
    // Whether the huntsman has taken every tool his first tier asks for.
    bool huntsmanToolsAllTaken() const;
    // The falconer (PlayFalconer.cpp): the game quit on the board while
    // the notice of his first endless tier's last goal shows, before it
    // claims itself; the castle's lone parts bought and placed with quick
    // touches, its shop opened again by the bar's button before the bar has
    // slid away, and the empty shop's panel's buy button pressed.
    bool falconerQuitsOverTheNotice(const gametest::Screen& screen);
    bool falconerPlacesTheLastPart(ShopPopup* shop, kiln::Node* button, const std::string& what);
    bool falconerInTheEmptyShop(ShopPopup* shop);
    struct Falconer {
        // Parts placed with quick touches, the shop opened again by them
        // (not yet looked at), and its empty list's buy button pressed.
        int quickPlacements = 0;
        bool shopReopened = false;
        bool emptyShopPressed = false;
    };
    Falconer falconer_;
    // What the challenges of the side panel ask (goalsSeen_), each read as
    // the panel shows it; true when it touched the panel to see the next.
    bool readTheGoals(BoardScene* scene, Board* board);
    // The chains the drawn pieces offer, best first for the goals unmet
    // (own search over the pieces on the board: neighbours on the grid that
    // join).
    std::vector<std::vector<Puzzle*>> findChains(Board* board) const;

    // The frames run until the screen settles (no transition, the touched
    // thing's actions done) or the time is up.
    void settle(double most = 2.0);
    // Waiting: the frames of the time, nothing touched.
    void wait(double seconds);
    // The player comes back later: the game's wall clock moved on, the
    // game sent to the background and back as a phone does.
    void comeBackLater(int64_t seconds, const std::string& why);

    // Quit and launched again, checking that what the screen showed before
    // is still there.
    // The player may stay away a while between the quit and the launch.
    bool relaunchAndCheck(const std::string& point, int64_t awaySeconds = 0);
    bool relaunchHere(const gametest::Screen& screen);
    bool goalReached(const gametest::Screen& screen);
    bool checkAfterRelaunch(const gametest::Screen& screen);
    // What the screen shows of the player's progress: counters, the board,
    // the village, for a relaunch's check.
    std::map<std::string, std::string> progressShown() const;

    // The run ends.
    Outcome stop(const std::string& reason);
    std::filesystem::path screenshot(const std::string& name);
    void log(const std::string& line);
    // A finding, once per kind (the key).
    void note(const std::string& key, const std::string& finding);
    void checkTheTexts(const gametest::Screen& screen);
    bool progressed();
    std::string progressMark() const;

    // Whether this run's player is the one named (never the main road's).
    bool plays(const char* who) const { return options_.character == who; }
    // The socialite's ways through the book, which the gadabout takes too.
    bool playsTheSocialite() const { return plays("socialite") || plays("gadabout"); }
    // The huntsman's road through the first village's hunt, which the
    // falconer takes too.
    bool playsTheHuntsman() const { return plays("huntsman") || plays("falconer"); }
    // The quester, and the farmhand who plays his road in his world.
    bool playsTheQuester() const { return plays("quester") || plays("farmhand"); }
    // The spender's purchases at the mine's lift (its deeper tier, runes
    // from the store where short), which the lavaman makes too.
    bool buysTheMinesTier() const { return plays("spender") || playsTheLavaman(); }
    // The prospector's choices on a mine's board (its treasure left in the
    // lava's way, its gas and lava left alone), which the lavaman makes too.
    bool leavesTheTreasureToTheLava() const { return plays("prospector") || playsTheLavaman(); }
    // The lavaman's road, which the collier takes too.
    bool playsTheLavaman() const { return plays("lavaman") || plays("collier"); }

    Options options_;
    Reach reach_;
    std::mt19937 random_;
    Outcome outcome_;
    bool done_ = false;
    int steps_ = 0;
    int stalled_ = 0;
    std::set<std::string> seenMarks_;
    int64_t firstWallClock_ = 0;
    std::set<std::string> relaunched_;
    std::map<std::string, int> tries_;
    std::string lastAction_;
    std::ofstream log_;
    std::set<std::string> noted_;
    std::unique_ptr<TheWorld> world_;
    // A relaunch whose check waits for the player to be back.
    struct Relaunch {
        std::string point;
        int sceneKind = -1;
        std::map<std::string, std::string> before;
    };
    std::optional<Relaunch> pendingCheck_;
    int relaunches_ = 0;
    // The road so far: chains drawn on the board shown, purchases made,
    // end-of-village popups answered, the milestones passed.
    int chainsOnThisBoard_ = 0;
    // The pieces a tool was touched on, the whole run over.
    int toolTouches_ = 0;
    int purchases_ = 0;
    int endOfVillageAnswered_ = 0;
    bool firstVillageEnded_ = false;
    // The villages whose end the player accepted (by id).
    std::set<int> endedVillages_;
    // A shop's panel named a collection among what a building or castle part
    // still wants: the player, with nothing else to do on the kingdom's map,
    // goes back to an ended village and plays its boards for the chests that
    // hold the collection's pieces (the village's endless play), a few boards
    // at a time before looking at the shops again. The map's villages by the
    // times they were entered so, and the boards left in this visit.
    bool collectionWanted_ = false;
    // A castle part's panel showed a resource it wants ("0/20"): the
    // village's market is looked at once for each purse shown, and the
    // resources it has tried on this look.
    bool castleWantsResources_ = false;
    // The end of the content, as the screen shows it: every village on the
    // kingdom's map ended, every castle part the castle's shop lists bought
    // (its tiles seen on the last look, and those bought), and a barrier
    // that only tells the road is not open yet read after that.
    int villagesOnTheMap_ = 0;
    std::set<int> castleTilesSeen_;
    std::set<int> castleTilesBought_;
    bool castleComplete_ = false;
    bool roadsEndRead_ = false;
    std::string marketLookedAtFor_;
    std::set<int> marketTilesTried_;
    std::map<int, int> huntVisits_;
    // The village (its place on the map) hunted in now, and the collection's
    // pieces its chests have given: once each has been tried, the richest
    // is hunted in.
    int huntingAt_ = -1;
    std::map<int, int> piecesFoundAt_;
    // The collection wanted, as the museum shows it: its name, the board
    // kind its row pictures and the villages it lists; and the village each
    // place on the map turned out to be.
    std::string wantedCollection_;
    int wantedBoardKind_ = 0;
    std::set<int> wantedVillages_;
    std::map<int, int> spotVillage_;
    int huntBoardsLeft_ = 0;
    int chestsOpened_ = 0;
    // Boards of the hunt played since the last chest opened: a chest comes
    // every few boards, so each such board is the road's progress, up to a
    // bound past which the chests have stopped coming.
    int huntBoardsSinceAChest_ = 0;
    // The chest on screen has been read (what it held).
    bool chestRead_ = true;
    // The village whose end was accepted, and since when its caravan drives.
    VillageDefinition* leavingVillage_ = nullptr;
    double leavingSince_ = 0;
    // What the player last tapped on the kingdom's map.
    std::string lastKingdomTap_;
    // The last line the lessons said on the kingdom's map, and where the run last met something new.
    std::string lastLineSaid_;
    std::string lastPopupSaid_;
    size_t metSoFar_ = 0;
    int lastNewsStep_ = 0;
    // Where the site's bubble showed at the last look (it grows in).
    std::string siteBubbleBox_;
    // The sites locked before a bubble's button was pressed, the looks left
    // for the one it opened, and the site so opened.
    std::set<int> lockedBeforeTheButton_;
    int lookForTheOpenedSite_ = 0;
    int openedSite_ = -1;
    std::vector<std::string> milestones_;
    std::vector<std::string> checkedRelaunches_;

    // The boards entered from each village's map icons (village id and
    // icon tag): the least entered is played next.
    std::map<std::pair<int, int>, int> boardsEntered_;
    // What the player did in the mine's or the ship's popup on screen
    // (forgotten once it has gone).
    struct EntryTries {
        int mineFoodTaps = 0;
        bool mineMovesBought = false;
        std::set<size_t> shipBoxesTapped;
    };
    EntryTries entryTries_;
    // The villages whose ship stayed in harbour, its load short (it sails
    // with the fields' and the mine's goods both aboard).
    std::set<int> shipStayedIn_;
    // The village's shop, looked at once for each purse shown.
    std::string shopLookedAtFor_;
    std::set<int> shopTilesTried_;
    // The runes the kingdom's barrier last asked for and the purse did not hold.
    int runesWanted_ = 0;
    // The building last bought with gold, until the village shows whether a
    // spot takes it; those no spot of a village takes (village and entity id).
    int boughtLast_ = -1;
    std::set<std::pair<int, int>> noRoomFor_;
    // The tiles shown when the shop's grid was last swiped on, and the swipes.
    std::string shopPageSwipedFrom_;
    int shopSwipes_ = 0;
    // The board: what each challenge of its side panel asks, by its words
    // (its text up to the count), as last read; the pieces the unmet ones
    // ask for; the chains the board refused, since when it has offered none.
    struct GoalSeen {
        enum class Ask { Pieces, UseTools, BuyTools, Pirates, OneMove, Level, Other };
        Ask ask = Ask::Other;
        bool done = false;
        // A piece of this board its picture shows, -1 for none.
        int wantedPiece = -1;
        // The number its text names (how many, or the level).
        int count = -1;
    };
    std::map<std::string, GoalSeen> goalsSeen_;
    // Taps on the panel left in this look round its list, and the chains
    // drawn since the last look round.
    int goalTapsLeft_ = 0;
    int chainsSinceGoalsRead_ = 0;
    std::set<int> wantedPieces_;
    bool wantsPirates_ = false;
    int wantsInOneMove_ = 0;
    // What a goal shown asks of the tools, and the tools taken on this board.
    enum class ToolGoal { None, Use, Buy };
    ToolGoal toolGoal_ = ToolGoal::None;
    int toolsTriedOnThisBoard_ = 0;
    // The chains drawn on the board the goals were last read on.
    int chainsOnThisScene_ = 0;
    // The wanderer's tools: taps on this board's list, and the tools it
    // has taken so far (by picture), and whether it has put one back.
    int wanderToolOnScene_ = -1;
    int wanderToolTaps_ = 0;
    std::set<std::string> wanderToolsTaken_;
    bool wanderToolPutBack_ = false;
    std::string wanderToolInHand_;
    std::set<std::string> wanderTilesTried_;
    // The tinkerer has drawn a chain from a joker back to the joker
    // (once in the run).
    bool drawnBackToTheStart_ = false;
    // The one tool the tinkerer has paid runes for.
    bool tinkerPaidRunes_ = false;
    // The toolmaker's tools: the board they were last tried on, the taps
    // and swipes of its list there, the tiles tried there and the tools
    // taken so far (by picture and kind of board).
    int toolmakerOnScene_ = -1;
    int toolmakerTaps_ = 0;
    int toolmakerSwipes_ = 0;
    int toolmakerSwipesBack_ = 0;
    std::set<std::string> toolmakerTried_;
    std::set<std::string> toolmakerTaken_;
    // The tools the huntsman has taken in the first village's hunt.
    int huntsmanToolsTaken_ = 0;
    BoardScene* goalsReadOn_ = nullptr;
    std::set<std::string> refusedChains_;
    // The lesson's lines read and fingers followed: a chain refused while a
    // lesson held the board is tried again once the lesson has moved on.
    int lessonTouches_ = 0;
    int refusedAtLessonTouches_ = 0;
    // The longest map's chain to its chest the board refused since the map
    // came: the path wants more pieces than that (forgotten on a new board
    // and once a chest opens).
    size_t mapChainTooShort_ = 0;
    double boardStillSince_ = -1;
    bool wantsToLeaveTheBoard_ = false;
    // The settlement's book: the looks taken (one per scene entered, by the
    // count of scenes entered then, and when the look began; -1 between
    // looks), the pages done on this look, and what the player did in it.
    struct SocialBook {
        int looks = 0;
        int lookedAtScenes = -1;
        double lookStartedAt = -1;
        bool leaderboardDone = false;
        bool questsDone = false;
        std::set<std::string> presentsSent; // friend's name | virtual day
        int presentsCollected = 0;
        int questsStarted = 0;
        // The royal quests the choice offered (their words, and their price:
        // amount and currency), those chosen, the own rewards collected; a
        // friend's call for help answered, his quest joined and its reward
        // collected.
        std::map<std::string, std::pair<int, int>> questOffers;
        std::set<std::string> questsChosen;
        int questsCollected = 0;
        bool helpAsked = false;
        bool friendsQuestJoined = false;
        bool friendsQuestCollected = false;
        bool friendsAlmanacOpened = false;
        bool onQuestBoard = false;
        // The reader: the friends whose books she opened (by the name on
        // their row), and whose book is open now.
        std::set<std::string> friendsBooksRead;
        std::string friendsBookOf;
    };
    SocialBook social_;
    // The socialite's own ways through the book (PlaySocial.cpp): the
    // Facebook log-in the book first offers closed, a friend invited (the
    // log-in that asks for), the friends' lesson followed to a friend's
    // almanac, a participant's picture touched and the first quest
    // abandoned while it waits; in the options, Facebook logged out and in
    // again, its log-in closed once on the way.
    bool socialiteInTheBook(LeaderboardTab* page);
    bool socialiteInTheQuests(RoyalQuestsTab* page);
    bool socialiteAtTheLogIn(LoginToFacebookPopup* login);
    bool socialiteInTheOptions(OptionsPopup* options);
    bool socialiteKeepsTheQuest(ConfirmationPopup* question);
    // The options' log-in again, slow to answer: she waits on its waiting
    // popup as long as it shows (two minutes at most).
    bool socialiteWaitsForTheLogIn(const gametest::Screen& screen);
    struct Socialite {
        bool offerClosed = false;
        bool invited = false;
        bool participantTouched = false;
        bool abandoned = false;
        // The abandon's question: answered no the first time (the quest
        // kept), yes the next.
        bool abandonDeclined = false;
        // The friends' lesson ("tap one to read their almanac") read, and
        // followed on the leaderboard.
        bool friendsLessonRead = false;
        bool friendsLessonFollowed = false;
        // The quests' lesson's finger on the own slot's start followed.
        bool startFingerFollowed = false;
        // The options' Facebook button: logged out, its log-in closed, logged in.
        int optionsFacebook = 0;
        // Waited on that log-in's waiting popup.
        bool logInWaited = false;
    };
    Socialite socialite_;
    // The courtier (PlaySocial.cpp): the road's book, but he waits where it
    // goes on: a messenger on his way, he comes back shortly before he is
    // home and watches the counter; once a royal quest's reward is in, he
    // comes back just before the quests' day turns and stays in the book
    // while it does; the bubble a friend's call for help brings is read
    // until it goes.
    bool courtierComesBackAtDaysEnd();
    bool courtierStaysInTheBook(LeaderboardPopup* book);
    bool courtierWatchesTheMessenger(LeaderboardTab* page);
    MWRewardButton* friendsPresentToCollect(LeaderboardTableRow* row);
    struct Courtier {
        // 0: not yet; 1: back before the day's end; 2: the day turned in the book.
        int daysEnd = 0;
        // The messenger on his way, as the own row's counter shows: 0 not
        // seen yet; 1 the courtier comes back shortly before he is home
        // (in messengerBackIn seconds); 2 back, the book to be opened; 4
        // the book shown; 5 watched until shortly before he is home, a
        // friend's present to collect then; 3 watched coming home.
        int messenger = 0;
        int64_t messengerBackIn = 0;
        // The book opened by a friend's call for help: its bubble over the
        // friend's quest read until it goes.
        bool helpBubbleRead = false;
    };
    Courtier courtier_;
    // The quester (PlayQuester.cpp): once the road's quests are done, he
    // comes back the next quests' day, joins a friend's quest that is gone
    // as he joins (the tab's warning), joins her next one, which the server
    // is slow to answer (the tab's waiting popup), quits while it waits, and
    // plays it once the tab asks him to; its reward collected.
    bool questerComesBackTomorrow(VillageScene* village);
    bool questerWantsALook() const;
    bool questerInTheQuests(RoyalQuestsTab* page);
    bool questerGivesUpOnTheServer(const gametest::Screen& screen);
    void questerReadsTheQuestion(ConfirmationPopup* question);
    bool questerLogsOut(OptionsPopup* options);
    struct Quester {
        // 0: the road's quests still to play; 1: back the next day, the
        // first friend's quest to join; 2: her next to join; 3: its join on
        // its way; 4: quit while it waited, its board still to play; 5: its
        // board played, its reward to collect; 6: done.
        int stage = 0;
        // A board played since he came back (the village's notice then
        // tells of the friend's quest), and the look he joined her first in.
        bool boardPlayed = false;
        int firstJoinAtScene = -1;
        int looks = 0;
        int lookedAtScene = -1;
        // Facebook logged out from the options (his phone has no Game
        // Center: every social login gone); the book offers it again.
        bool loggedOut = false;
    };
    Quester quester_;
    // The farmhand (PlayQuester.cpp): back the next quests' day, the ended
    // village's fields played, kFarmhandBoards boards, before his first look
    // into the book (and while his friend's second quest is still to join).
    bool farmhandPlaysTheFields(VillageScene* village, int here);
    bool farmhandStillInTheFields() const;
    struct Farmhand {
        int boards = 0;
        int countedAtScene = -1;
    };
    Farmhand farmhand_;
    // The stray (PlayQuester.cpp): once the quests' page has shown a
    // friend's quest (before she has played any), she quits to the menu,
    // whose options log her out of Facebook; the quests' page read once
    // more after her log-in again (its rows drawn while the server has no
    // id of hers), and nothing done on it in that look (true).
    bool strayQuitsToLogOut();
    bool strayReadsTheQuests(RoyalQuestsTab* page);
    struct Stray {
        bool friendsQuestSeen = false;
        bool quit = false;
        bool rowsReadAfterTheLogOut = false;
        int readAtScene = -1;
    };
    Stray stray_;
    // The almanac's tabs turned to (own or friend's | mode | "ended" for the
    // challenges' tab of an ended village).
    std::set<std::string> almanacTabsSeen_;
    // The villages the almanac was opened in by the bottom bar (id, and
    // "|ended" after the village's story ended).
    std::set<std::string> almanacOpenedIn_;
    // The book's own pages: the looks its button's mark opened (by scene
    // entry), the tabs turned to for their marks (mode | look), the piece
    // looked at in the puzzlepedia (its place in the list) in which look,
    // the piece in research and its group's former piece (their places).
    struct BookRoad {
        std::set<int> markedLookAt;
        int markedLooks = 0;
        std::set<std::string> tabsTurned;
        int marksRead = 0;
        std::string lookingAt;
        std::string lookingAtIn;
        std::set<std::string> looked;
        std::string researching;
        std::string formerActive;
        std::string buying;
        int piecesBought = 0;
        std::set<std::string> progressRead;
        std::set<std::string> listRead;
        std::set<std::string> pagesRead;
        int researchesStarted = 0;
        int researchesDone = 0;
        int rewardsTaken = 0;
        int noticesTouched = 0;
        // A piece the list showed with its question mark (its place), and
        // the visits (village | scene entry) the book was opened for it; the
        // collection the chests made whole, and the look taken for its
        // reward.
        std::string researchableAt;
        std::set<std::string> researchLooks;
        std::string wholeCollection;
        bool rewardLookTaken = false;
        // The shop's tiles (village, tile) whose panel named a collection among
        // what they want.
        std::set<std::pair<int, int>> tilesWantingCollection;
        // The pieces the puzzlepedia showed before its last swipe.
        std::string shownBeforeSwipe;
        // The rewards of achievements and of badges taken, the trophies
        // touched (place | look), and the friend's pages whose picture was
        // touched (mode).
        int achievementRewardsTaken = 0;
        int badgeRewardsTaken = 0;
        std::set<std::string> trophiesTouched;
        std::set<int> friendPagesTouched;
        // The reader's touches on the pages (what was touched | the page's
        // title), and how many of each kind.
        std::set<std::string> pageTouches;
        std::map<std::string, int> pageTouchCounts;
        bool researchSpedUp = false;
        bool gameCenterOpened = false;
    };
    BookRoad book_;
    // The trade port: the scene entry it was last looked at in (by the count
    // of scenes entered), and the offers tried.
    std::string portLookedAtFor_;
    int tradesTried_ = 0;
    // The popup on top and since when it shows.
    std::string popupSeen_;
    double popupSeenAt_ = 0;
    // The side roads of PlayVillageExtras.cpp: what the player did there.
    struct Extras {
        // The first village (its id), once its end was accepted, and the
        // villages the player has been in since.
        int firstVillage = -1;
        std::set<int> villagesPast;
        // The portal's looks (village | purse) and what was bought there.
        std::set<std::string> portalLooks;
        std::set<int> boostersBoughtIn;
        bool portalWorkerBought = false;
        // The barriers' passes paid for with runes.
        int passesPaid = 0;
        // The villages a worker was hired in, and the workers' shop's looks.
        std::set<int> workerHiredIn;
        std::map<int, int> workerHiredAt; // village id -> step
        bool surferSent = false;
        std::set<std::string> workersShopLooks;
        // The fields' popup whose piece button was tried (by popups opened).
        int fieldsPieceTriedAt = -1;
        bool pieceChosen = false;
        // The reader: the choice of pieces left by a touch beside them.
        bool choiceLeftBeside = false;
        // The painter: buildings tapped for their menu, and a paint bought.
        std::set<std::string> buildingsTapped;
        int paintTries = 0;
        std::set<std::string> paintedIn;
        bool painterOpened = false;
        // The coat of arms: opened from the book, and painted.
        bool coatOpened = false;
        bool coatDone = false;
        // The coat chosen by hand before its random pick: the touches made
        // (tabs, colours, crests, its shape), and a locked crest touched.
        int coatByHand = 0;
        bool coatLockedTouched = false;
        // The colour touched last, still to be seen on the coat; where the
        // crest touched last shows.
        bool coatColourTouched = false;
        kiln::Color3B coatColour;
        kiln::Vec2 coatCrestAt;
        // Villages whose shop shows a building short of what the mine digs,
        // and the mine's boards played for it there.
        std::set<int> digFor;
        std::map<int, int> dugBoards;
    };
    Extras extras_;
    // What the builder has done: the buildings tapped for their menus (where
    // they stand | what was done by then), where it tapped last, the swaps,
    // the painter's stages, the colour pack bought, a cost's bubble, the
    // notice board's taps and the quest bubble's book.
    struct Builder {
        std::set<std::string> tapped;
        int buildingTaps = 0;
        kiln::Vec2 tappedAt;
        bool swapped = false;
        bool swapLeft = false;
        bool painterOpened = false;
        bool painterDone = false;
        int paintStage = 0;
        int paintSwipes = 0;
        bool packBought = false;
        bool costTouched = false;
        int noticeBoardTapped = 0;
        bool bubbleTouched = false;
        bool bookFromBubble = false;
    };
    Builder builder_;
    // The leaver's ways taken (PlayLeaver.cpp).
    struct Leaver {
        bool villageLeft = false;
        bool kingdomLeft = false;
        bool kingdomNameTouched = false;
        bool menuKeyPressed = false;
        int villagesHeld = 0;
        bool villageBubbleSeen = false;
        // The board's question: asked, stayed ("no"), asked on a board of an
        // ended village to leave it, left.
        bool boardAsked = false;
        bool boardStayed = false;
        bool boardLeaving = false;
        bool boardLeft = false;
        bool workerNoticeSent = false;
        bool popupClosedByKey = false;
        bool mineClosed = false;
        bool coatReopened = false;
        bool agreementRead = false;
        bool consentDeclined = false;
        bool shareClosed = false;
        bool rateClosed = false;
        bool offerQuestionBacked = false;
        bool offerTouched = false;
        bool offerBought = false;
    };
    Leaver leaver_;
    // The fidget's touches made (PlayFidget.cpp).
    struct Fidget {
        bool questNoticeSent = false;
        bool heroineChosen = false;
        bool villageShared = false;
        bool sharing = false;
        bool bubbleTouched = false;
        bool bookFromBubble = false;
        bool prizeTouched = false;
        bool prizeBubbleRead = false;
        bool questionTouched = false;
        bool purchaseAnswerKeyed = false;
        bool rated = false;
        bool crestBubbleWaited = false;
        bool dropLeft = false;
        bool dropChecked = false;
        int dropLooks = 0;
        int purseBefore = 0;
        int dropsBefore = 0;
    };
    Fidget fidget_;
    // The newcomer's other start (PlayNewcomer.cpp): the hero's choice closed
    // once, then the heroine; the intro watched to its end; the cave's entry
    // popup closed once before it is entered.
    bool chooseAsTheNewcomer(ChooseSexPopup* hero);
    bool closeTheEntryOnce(MWPopup* popup);
    // After each purchase, the fields' price looked at (their popup opened
    // and closed) until the purse falls short of it.
    bool lookAtTheFieldsPrice(VillageScene* village);
    bool readTheFieldsPrice(EnterFieldPopup* fields);
    // The game closed while the first building's animation plays (its
    // build saved, its build mode not yet over), and launched again.
    bool quitAsTheBuildingGoesUp();
    struct Newcomer {
        bool choiceClosed = false;
        std::set<int> entriesClosed;
        // The purse the fields' price was last looked at for, the look on
        // screen, and whether the purse has been short of it.
        std::string priceLookedAtFor;
        bool lookingAtThePrice = false;
        bool shortOfThePrice = false;
        bool quitAsItWentUp = false;
    };
    Newcomer newcomer_;
    // A finger put down on a point and taken away by the phone before it
    // lifts, logged as what it was; then the game is let settle.
    void touchCancelledByThePhone(kiln::Vec2 at, const std::string& what);
    // The caller (PlayCaller.cpp): a call comes while a finger is down, and
    // the phone cancels the touch: mid-chain on her first two boards, mid-drag
    // on the village's map, on a tile of the market's list, on a book's tab
    // and on a site of the kingdom's map held for its bubble; after each she
    // checks nothing was left half done and plays on. She looks through the
    // options at the first launch's menu after a relaunch.
    void takeACall(const std::vector<kiln::Vec2>& path, const std::string& what, double heldSeconds = 0,
                   const std::function<void()>& whileDown = {});
    bool callOverTheChain(Board* board, const std::vector<Puzzle*>& chain);
    bool callOverTheVillage(VillageScene* village);
    bool callOverTheMarket(ShopPopup* shop);
    bool callOverTheBook(Almanac* book);
    void callOverTheKingdom(KingdomScene* kingdom);
    // A picture of each kind of popup and scene the first time it shows,
    // to read the German on it.
    bool pictureItInGerman(const gametest::Screen& screen);
    struct Caller {
        int calls = 0;
        // The chains cut short, and the board's visit (by scenes entered)
        // the last was cut on.
        int chainCalls = 0;
        int boardVisitCalled = -1;
        bool village = false;
        int villageTries = 0;
        bool flung = false;
        // The market: opened for the call (0 not yet, 1 open, 2 done).
        int market = 0;
        int marketTries = 0;
        bool book = false;
        bool kingdom = false;
        int kingdomTries = 0;
        std::set<std::string> pictured;
    };
    Caller caller_;
    // The pauper (PlayPauper.cpp): its purse spent down in the first village
    // after the first one, below the fields' and the cave's prices; the
    // lesson of the coins short met at the cave (cut short by a relaunch)
    // and at the fields, whose fingers lead to the market, where it sells.
    // The pauper (PlayPauper.cpp): its purse spent down below the prices of
    // a village past the first (the tools' room there, then the first
    // village's market, which sells its goods once that village has ended);
    // the lesson of the coins short met in that village at the cave (cut
    // short by a relaunch) and at the fields, whose fingers lead to the
    // market, where it sells.
    bool pauperInTheVillage(VillageScene* village);
    bool pauperInThePopup(const gametest::Screen& screen, MWPopup* popup);
    bool pauperShortInTheEntry(MWPopup* popup, int price);
    bool pauperQuitsAtTheCave(const gametest::Screen& screen);
    bool pauperLeavesTheFieldsByTheBack(const gametest::Screen& screen);
    bool pauperInTheToolRoom(ShopPopup* shop);
    bool pauperAtTheMarket(ShopPopup* shop);
    int pauperTarget() const;
    bool pauperOnTheMap(KingdomScene* kingdom);
    bool pauperBuysAtTheMarket(ShopPopup* shop);
    struct Pauper {
        enum class Stage { Waiting, Prices, Tools, Buy, Return, Short, Earning, Done };
        static constexpr int kMostTools = 60;
        static constexpr int kMostGoods = 400;
        static constexpr int kMostSales = 200;
        static constexpr int kMostMarketVisits = 12;
        Stage stage = Stage::Waiting;
        // The village it spends in, and the prices read there (-1: none).
        int village = -1;
        int fieldsPrice = -1;
        int cavePrice = -1;
        bool caveLooked = false;
        // The entry popup the pauper tapped its icon for (3 the fields, 4
        // the mine's; 0 none), which it answers.
        int opened = 0;
        // The tools' room: opened, the tools looked at, bought, its buy-more.
        bool toolsOpened = false;
        std::set<int> toolsSeen;
        int toolsBought = 0;
        bool buyMorePressed = false;
        // The villages' places on the kingdom's map (by village id); the
        // first village's market: its looks, the goods bought, the resources
        // looked at on this look and the stock the last purchase left.
        std::map<int, int> places;
        int marketVisits = 0;
        int goodsBought = 0;
        std::map<int, int> buyingPrices;
        std::set<int> full;
        int lastStock = -1;
        // Short of the prices: the cave and the fields tapped, the relaunch.
        bool caveShort = false;
        bool fieldsShort = false;
        bool relaunched = false;
        // At the fields, the lesson's finger on their cross: a piece's choice
        // opened over them, and the back key pressed there (the village left).
        bool choiceOpened = false;
        bool leftByTheBack = false;
        // The first village's book, once it has ended: its pieces for gold.
        PieceBuying book;
        // The market: the sales made, the resources sold out.
        int sales = 0;
        std::set<int> soldOut;
    };
    Pauper pauper_;
    // The castaway's seas (PlayCastaway.cpp): the first village's seas
    // sailed before its story ends, and every sea after; the isles' moves
    // spent first, on the islands beside the ship (their cells dealt anew)
    // until none is left there, then away from it; then each voyage sailed
    // where the fewest isles and chests lie beside the ship: with the last
    // isle's move spent and voyages left, the ship may find no way out.
    bool strandTheShip(BoardScene* scene, Board* board);
    struct Castaway {
        BoardScene* board = nullptr;
        // The sea once seen without a chain: she then sails as anyone.
        bool strandedSeen = false;
        // The chains drawn (by start and length, a while apart): one the
        // board did not take is not drawn again at once.
        std::set<std::string> tried;
    };
    Castaway castaway_;
    // The skipper's touches on the boards (PlaySkipper.cpp): the harvest's
    // slot touched as its lesson asks, a chest at sea touched alone, a chain
    // whose touch the phone cancels, and the first village's fields played
    // again while the castle's gatehouse is its next part.
    void skipperReadsTheLine(const std::string& said);
    bool skipOnTheBoard(BoardScene* scene, Board* board);
    bool touchTheBreathingSlot(BoardScene* scene);
    bool touchAChestAlone(BoardScene* scene, Board* board);
    bool skipperCancelsThisChain();
    bool playTheOldFieldsForTheMap(VillageScene* village, int here);
    bool leaveTheToolsLesson(const gametest::Screen& screen);
    bool leaveTheFirstSea(BoardScene* scene);
    bool leaveTheHarvestsLesson(Board* board);
    bool playTheOldSea(BoardScene* scene, Board* board);
    void touchAndHold(Puzzle* piece, const std::string& what);
    // The finger put down on a piece alone (logged as held), where it lies.
    kiln::Vec2 touchAlone(Puzzle* piece, const std::string& what);
    struct Skipper {
        bool holdAsked = false;
        bool holdLeft = false;
        int leftAtStep = 0;
        bool slotAsked = false;
        bool slotTouched = false;
        int slotLooks = 0;
        bool chestTouched = false;
        bool chainCancelled = false;
        bool oldFieldsAsked = false;
        bool oldFieldsPlayed = false;
        BoardScene* seaCounted = nullptr;
        bool seaLeft = false;
        // The first village's sea once more, in its endless play.
        int oldSeaTaps = 0;
        bool oldSeaSailed = false;
        bool lanternTaken = false;
        int mapChainTries = 0;
        size_t mapChainTooShort = 1;
        bool oldChestTouched = false;
        bool piratesNoted = false;
    };
    Skipper skipper_;
    // The islander (PlayIslander.cpp): the first village's seas sailed
    // early, the back key pressed as the first island chain's finger lifts.
    // A sea of the first village, sailed before its story ends.
    bool isFirstVillagesSeaBeforeItsEnd(BoardScene* scene) const;
    void countTheFirstVillagesMine(BoardScene* scene);
    void castawaySeesTheSeaBlocked(BoardScene* scene, Board* board);
    bool islanderOnTheSea(BoardScene* scene, Board* board);
    void drawChainAndPressTheBack(Board* board, const std::vector<Puzzle*>& chain);
    // The dawdler's: a caravan's board the next morning, until a sea is met.
    bool dawdleBeforeTheCaravan();
    void dawdlerMeetsTheBoard(BoardScene* scene);
    struct Islander {
        // The dawdler's mornings.
        bool seaMet = false;
        bool backForThisPlay = false;
        int mornings = 0;
        BoardScene* board = nullptr;
        bool backPressed = false;
    };
    Islander islander_;
    // The helmsman (PlayIslander.cpp): the first village's first sea sailed
    // early by voyages alone, the game quit and launched again as its last
    // chain is offered.
    bool helmsmanOnTheSea(BoardScene* scene, Board* board);
    bool helmsmanAtTheSeasEnd(BoardScene* scene, Board* board);
    struct Helmsman {
        BoardScene* board = nullptr;
        int seas = 0;
        // The relaunch came back to the sea it left.
        bool resumed = false;
    };
    Helmsman helmsman_;
    static constexpr const char* kHelmsmansRelaunch = "at the first sea's last chain";
    // The lookout (PlayLookout.cpp): the first village's first sea sailed
    // early by voyages alone, as the helmsman sails it (no relaunch), each
    // sea caravan's stop skipped for runes, and the next village's ship
    // loaded and left in harbour, its popup open, until the herald's taxes
    // fall due.
    bool lookoutInThePopup(MWPopup* popup);
    bool lookoutWaitsUnderTheShip(const gametest::Screen& screen);
    struct Lookout {
        // The lesson on the ship's moves has shown its popup (41).
        bool shipLessonMet = false;
        bool waitedForTheTaxes = false;
        int seaStopsSkipped = 0;
    };
    Lookout lookout_;

    // The elder (PlayElder.cpp): the main road on an older phone, whose
    // take-backs are used on the boards as they come, until one is bought
    // on the spot.
    bool elderOnTheBoard(BoardScene* scene, Board* board);
    struct Elder {
        // The take-back's tries on owned ones and for gold, whether one was
        // bought, and the step of the last try.
        int takeBackTries = 0;
        int purchaseTries = 0;
        bool takeBackBought = false;
        int lastTry = -1000;
    };
    Elder elder_;

    // The prospector (PlayTreasure.cpp): the first chest of the fields or
    // a mine touched alone, and a mine's treasure left to its lava and gas.
    bool prospectOnTheBoard(BoardScene* scene, Board* board);
    void leaveTheTreasureToTheMine(BoardScene* scene, Board* board, std::vector<std::vector<Puzzle*>>& chains);
    bool deepenTheMineForItsLava(EnterMinePopup* mine);
    struct Prospector {
        // The lift looked at last, the tiers raised on that look and in all.
        const EnterMinePopup* liftLooked = nullptr;
        int tiersThisLook = 0;
        int tiersRaised = 0;
        bool chestTouched = false;
        std::set<const Puzzle*> chestsTried;
        // The boards whose threatened treasure and lava were last noted in
        // the log.
        const Board* threatNoted = nullptr;
        const Board* lavaNoted = nullptr;
        // The treasure left in the way of a mine's lava or beside its gas,
        // by the board it lay on.
        std::map<const Puzzle*, const Board*> left;
    };
    Prospector prospector_;

    // The hedger (PlayBoard.cpp): a present left where it lies, and a board
    // that offers no other chain left by the back key, until the third
    // village's fields are met.
    bool hedgerLeavesThePresents() const;
    bool leaveTheBoardOverAPresent(Board* board);
    struct Hedger {
        const Board* left = nullptr;
        int leftAtStep = -1000;
        bool speltFieldsMet = false;
    };
    Hedger hedger_;
    // The collier (PlayCollier.cpp): on a mine with lava and gas, the chain
    // that lets the gas fall nearest to the lava's sides.
    void steerTheGasToTheLava(Board* board, std::vector<std::vector<Puzzle*>>& chains);
    struct Collier {
        // The board whose gas was last let fall on two of a lava's sides.
        const Board* twoSidesNoted = nullptr;
        // The mine's moves were not filled on the last look (no food), and
        // the fields' boards played for food so far.
        bool wantsFood = false;
        int foodBoards = 0;
    };
    Collier collier_;
};

} // namespace playthrough

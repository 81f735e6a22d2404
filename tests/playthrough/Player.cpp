#include "playthrough/Player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "BoardScene/BoardScene.h"
#include "Host/WallClock.h"
#include "Board/Board.h"
#include "Board/BoardState.h"
#include "Data/VillageDefinition.h"
#include "Data/VillageRules.h"
#include "Kingdom/KingdomScene.h"
#include "Localisation/LocalisationManager.h"
#include "Notifications/DialogNotification.h"
#include "Scenes/MainMenuScene.h"
#include "Settings/DeviceInfo.h"
#include "Terms/AgeVerificationViewController.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"
#include "UI/MWPopup.h"
#include "Village/VillageScene.h"
#include "game/support/SaveNextFrame.h"
#include "kiln/2d/MenuItem.h"
#include "kiln/2d/Transition.h"
#include "kiln/base/Director.h"
#include "kiln/network/HttpClient.h"
#include "kiln/platform/ios/KLEAGLView.h"
#include "kiln/platform/ios/KSNotificationCenter.h"

namespace playthrough {

namespace {

// The looks at a quiet village before the shopper quits.
constexpr int kQuietLooksBeforeQuitting = 5;

// The top of the village's bottom bar, in the window's points.
constexpr float kBottomBarTop = 90.0f;

// The age the player gives the terms' gate (the slider's top, "30+").
constexpr int kAdultAge = terms::AgeVerificationViewController::kMaximumAge;

// The other players, each with a few choices of their own (tools/playthrough.sh
// runs each beside the main road; their functions count with its).
const char* const kCharacters[] = {
    "",
    // Swaps and paints the first village's buildings by hand (PlayBuilder.cpp).
    "builder",
    // Pays runes and coins where the main road goes without (PlaySpender.cpp).
    "spender",
    // Buys in the store what the main road never buys (PlayStore.cpp).
    "shopper",
    // Under the age the terms ask (--age), reads the terms' documents from
    // the age gate, buys the offer a level brings and asks for the store,
    // whose grown-up question it answers no, then yes (PlayStore.cpp).
    "minor",
    // A player who reads the books in full: every page of her own book
    // touched where it explains itself, and every friend's book read.
    "reader",
    // Plays the same road with a seed of its own, and takes the tools it
    // has on a board where the main road keeps them, those that wait for
    // their targets first.
    "wanderer",
    // Leaves screens by their other ways: the back key, crosses, "no".
    "leaver",
    // Looks round what the first village offers once its lessons are over:
    // the market's pane and list, every tile of the store, every piece of
    // the puzzlepedia (PlayBrowser.cpp).
    "browser",
    // Does more in the social book: its first Facebook offer closed, a friend
    // invited, a quest's participant looked at and a quest abandoned (the
    // server fails her first abandon), the options' Facebook log-out and
    // log-in (Facebook slow to answer it: she waits until the login gives
    // up) (PlaySocial.cpp).
    "socialite",
    // Buys a board's rescue the first time the fields and the mine offer
    // it (PlayRescuer.cpp).
    "rescuer",
    // The socialite's road in a world where her friends leave her first
    // quest to her (the quest she abandons still runs on the server) and
    // the server fails her first collection of a finished quest's reward.
    "gadabout",
    // Plays the social book's road, but waits where it goes on: comes back
    // as a gift messenger is nearly home and as the royal quests' day turns,
    // and stays in the book while they do, collecting a friend's present just
    // before the messenger is home (its answer slow to come) (PlaySocial.cpp).
    "courtier",
    // Takes each tool it can on each kind of board (those that wait for
    // their targets on a piece the tool lights), draws its chains back over
    // their last piece and on again (its first chain from a joker, back to
    // the joker), and joins kinds where the board lets it (PlayTools.cpp,
    // PlayBoard.cpp).
    "tinkerer",
    // Sails the first village's sea before its story ends, and every sea for
    // what it holds: a chest sailed through, the pirates passed, the isles'
    // moves used first, a chain drawn back, a relaunch mid-voyage, the sea's
    // rescue (PlaySailor.cpp).
    "sailor",
    // Has a call come while a finger is down (the touch cancelled) on a
    // board, the village's map, the market's list, the book and the
    // kingdom's map, and plays on; in German (PlayCaller.cpp).
    "caller",
    // Plays the boards otherwise: touches the harvest's slot as its lesson
    // asks, sails the first village's seas early (as the sailor does),
    // leaving the first before its lesson on the ship's moves, and touches a
    // chest there alone, lets the phone cancel a chain's touch, leaves the
    // board where a lesson asks it to hold a tool, and plays the first
    // village's fields again while the castle's gatehouse is the kingdom's
    // next part, then its sea in its endless play (PlaySkipper.cpp).
    "skipper",
    // Leaves the first fields by the back key while the lesson on the
    // harvest's slot waits for a touch (PlaySkipper.cpp).
    "truant",
    // Sails the first village's seas before its story ends (as the sailor
    // does) to leave the ship with no way out: it sails where the fewest
    // isles lie beside it, spends the isles' moves on the islands beside it
    // and then away from it, voyages still left (PlayCastaway.cpp).
    "castaway",
    // Sails the first village's seas before its story ends (as the sailor
    // does), and presses the back key as her first island chain's finger
    // lifts, leaving that sea by its question once it is at rest
    // (PlayIslander.cpp).
    "islander",
    // Sails the first village's seas before its story ends (as the sailor
    // does); her first by voyages alone, its isles left, and she quits the
    // game as its last chain is offered: the sea comes back at its end, and
    // the lesson on the ship's moves waits for that chain's move to end
    // (PlayIslander.cpp).
    "helmsman",
    // Sails the first village's sea before its story ends by voyages alone
    // (as the helmsman does, without her relaunch), skips each sea
    // caravan's stop for runes, and in the next village with a sea leaves
    // the loaded ship's popup open until the herald's taxes fall due before
    // she sails (PlayLookout.cpp).
    "lookout",
    // Plays the main road, but plays a caravan's board only the morning after
    // its popup shows, until she has met a sea: the day's reward shows as
    // each opens (PlayIslander.cpp).
    "dawdler",
    // Touches the other things a screen offers: notices, a walker's bubble,
    // the day's prize, a question away from its buttons, the rating
    // (PlayFidget.cpp).
    "fidget",
    // A phone set up to ask a geo-IP service for its country (PlayWarden.cpp):
    // the lookup fails once and is retried from the age gate, and the phone
    // is put down at the gate and picked up again later.
    "warden",
    // Starts in another way: the hero's choice closed once, then the
    // heroine; the intro watched through; the game closed as its first
    // building goes up; the fields' price looked at after each purchase and
    // the cave's popup closed once before it is entered (PlayNewcomer.cpp).
    "newcomer",
    // Travels the kingdom's map otherwise: the intro watched through, the
    // caravan's popup closed once and an obstacle skipped for runes, a
    // village's end cancelled once, the herald's taxes notice touched, the
    // kingdom renamed later, and relaunches mid-board on a mine and a sea
    // and on the map mid-route (PlayTraveller.cpp).
    "traveller",
    // Runs short of coins in a village past the first: spends its purse down
    // below the fields' and the cave's prices there (tools bought, the tool
    // room's buy-more; the first village's goods bought at its market), meets
    // the lesson that sends it to the market at the cave (cut short by a
    // relaunch) and at the fields, and sells there until the fields are paid
    // again (PlayPauper.cpp).
    "pauper",
    // Studies the book: a popup opened under the influence lesson's finger,
    // the book closed under the research lesson's finger and opened again,
    // a research sped up for runes, the kingdom page's paint button and a
    // colour bought from the coat of arms (PlayScholar.cpp).
    "scholar",
    // Plays more royal quests once the road's are done (PlayQuester.cpp): a
    // friend's quest joined as she drops it (the tab's warning), another
    // whose join the server is slow to answer (its waiting popup), left
    // unanswered by quitting, then played from the tab's call to play it.
    // His phone has no Game Center, and he logs out of Facebook in the
    // options (the book offers it again).
    "quester",
    // The quester, who, back the next quests' day, plays his ended
    // village's fields (three boards) before he looks into the book: the
    // village's notice, due on a return from them, looks among his friend's
    // quests for one not yet seen on the list (PlayQuester.cpp).
    "farmhand",
    // A player who never plays a royal quest before she logs out: her phone
    // has no Game Center, a friend runs a quest from the start; once the
    // book has shown it she quits, logs out of Facebook from the menu's
    // options, and logs in again from the book while Facebook's graph fails
    // her record (twice): the book shows its pages while the server has no
    // id of hers (PlayQuester.cpp).
    "stray",
    // Looks the kingdom's map over at other moments: quits and comes back
    // at the castle's stop with its lesson said, on a site just reached and
    // with a name popup up; types a village's name anew key by key; shares
    // the map while the caravan calls; closes the hint bar of a placing; a
    // touch on the map cancelled (PlaySurveyor.cpp).
    "surveyor",
    // Quits mid-mine once a rune stone shows among its pieces, and comes
    // back to it (PlayDelver.cpp).
    "delver",
    // Comes back day after day (the next morning, the game left open or
    // closed by turns), claiming the day's reward each day, and buys the
    // experience boost in the store's visit and plays until it runs out
    // (PlayRegular.cpp).
    "regular",
    // Leaves the first board by the back key while the badge's lesson holds
    // its finger on the book, and plays on as the road (PlayPupil.cpp).
    "pupil",
    // Plays the first board as the road does a few chains past the pupil's
    // and leaves it by the back key, short of the second level by less than
    // the camp's drop; in the village she waits for the camp's star to fly
    // into the bar before she touches the influence lesson's counter
    // (PlayApprentice.cpp).
    "apprentice",
    // Leaves the first village's first two boards by the back key early and
    // shops only after them, so that her second level comes from the first
    // building she buys then, while the ship's popups are open: over its box
    // she presses the back key once the bar shows that level (PlayStroller.cpp).
    "stroller",
    // Fumbles on an old German phone (--device-machine iPhone3,1 in
    // tools/playthrough.sh) in the first village: a touch on the book
    // under a lesson's finger cancelled by the phone, a tap where two
    // buildings' pictures overlap, a building swapped onto a free spot,
    // and the notice board's ad declined at its question while the
    // influence lesson's finger waits (PlayFumbler.cpp).
    "fumbler",
    // Plays the main road on an older phone (an iPhone 5): the mine draws
    // its lit pieces with the one light such a phone affords. She uses her
    // take-backs on the boards as she goes, and buys one on the spot once
    // they have run out (PlayElder.cpp).
    "elder",
    // Takes the later villages' tools (the mine's lodestone and charcoal
    // kiln, the sea's hourglass, spyglass and grappling hook) once on each
    // kind of board where each shows, at a moment the board shows what the
    // tool works on: a sea map the lantern brings, the chest the spyglass
    // raises (PlayTools.cpp).
    "toolmaker",
    // A phone that was never pointed at a game server: the game as it is
    // installed, with no server in its settings. Its Game Center logs in,
    // and every request the game would send the server is refused on the
    // phone and answered at once with nothing; it plays the main road's
    // first village, and watches the first piece discovered hover on its
    // popup before touching it away.
    "hermit",
    // Plays the main road, but on the first village's hunt boards (its
    // endless play, once it has ended) takes a tool the wanderer's way until
    // three have gone, which its first endless tier asks for: the tier is
    // claimed and the village hands out the next (PlayTools.cpp).
    "huntsman",
    // Plays the main road's first village, but in the shop a lesson opens on
    // the building it asks for touches that building's tile (already
    // chosen) before the panel's purchase, and touches a board's question
    // (the back key's) away from its buttons (PlayProdder.cpp).
    "prodder",
    // Reads the book at moments the road does not: on the first board,
    // before its barley's long chains bring spelt, the puzzlepedia's page of
    // the piece on its way (its discovery's bubble left to go by itself);
    // later the book opened over the fields' entry popup, where a group's
    // other piece is made its active one and the first put back, and on a
    // blocked board, turned to its badges' page as the board collects all
    // its pieces (PlayBook.cpp).
    "gleaner",
    // Plays the huntsman's road, but quits the game on the board while the
    // notice of his first endless tier's last goal shows, before it claims
    // itself (the village's challenges page claims it), and buys and places
    // the castle's lone parts with quick touches, touching the bar's castle
    // button before the bar has slid away (PlayFalconer.cpp).
    "falconer",
    // Plays the main road's first village with a seed of her own, and on
    // each blocked board opens the book at once and watches a page as the
    // board collects all its pieces a second later: on the first, the
    // badges', where she takes a reward that waits (the row's next tier
    // then fills); on the later ones the achievements', where she touches
    // the first row's trophy furthest from its end (PlayBook.cpp).
    "watcher",
    // Touches the first chest of the fields or a mine alone (its bubble
    // names the map that opens it), and on a mine leaves a map or chest that
    // lies in the lava's way or beside the gas where it lies, drawing other
    // chains while the board offers them (PlayTreasure.cpp).
    "prospector",
    // Raises the mine's tier at its lift for runes as the spender does
    // (runes from the store where short), and on the deeper mine's board
    // leaves its treasure in the lava's way and its gas and lava alone as
    // the prospector does (PlaySpender.cpp, PlayTreasure.cpp).
    "lavaman",
    // Plays the main road, but until the third village's fields leaves the
    // presents where they lie (no chain takes one; a board that offers no
    // other chain is left by the back key), and buys no piece in the book:
    // the spelt the present of her barley's first long chain holds stays
    // locked, and those fields deal it in its bushes until its discovery
    // popup closes (PlayBoard.cpp, PlayBook.cpp).
    "hedger",
    // Plays the main road, but leaves the game for an hour as the kingdom
    // asks the fifth village's name: the herald's call for the taxes greets
    // him as the village opens, and he touches its scroll, which takes him
    // to the map with the trade port's lesson's line still waiting behind
    // the herald (PlayBailiff.cpp).
    "bailiff",
    // The lavaman's road, but all the food the lift takes loaded, many more
    // boards dug at the lift (the fields played for the miners' food), and
    // on a mine with lava and gas the chain that lets the gas fall nearest
    // to the lava's sides (PlayCollier.cpp).
    "collier",
    // Plays the main road, but quits the game on the first board while the
    // badge's lesson holds its finger on the book; back on the board, as
    // the calendar's page flies to the bar before the board (and its
    // lessons) start, she opens the book with quick touches and takes the
    // badge's reward there herself (PlaySnatcher.cpp).
    "snatcher",
};

} // namespace

std::string text(const char* key)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetText(key) : std::string(key);
}

bool knownCharacter(const std::string& who)
{
    for (const char* name : kCharacters)
        if (who == name)
            return true;
    return false;
}

Player::Player(Options options) : options_(std::move(options)), random_(options_.seed)
{
    launchSeed_ = options_.seed;
    // The player answers the age gate by touch.
    terms_.reset();
}

Player::~Player()
{
    reach_.stopListening();
    closeSession();
    world_.reset();
}

void Player::log(const std::string& line)
{
    if (!log_.is_open()) {
        std::filesystem::create_directories(options_.out);
        log_.open(options_.out / "play.log");
    }
    std::ostringstream entry;
    entry << "[" << steps_ << " " << static_cast<long>(clock_.seconds) << "s] " << line;
    log_ << entry.str() << std::endl;
    if (options_.verbose)
        std::cout << entry.str() << std::endl;
}

void Player::note(const std::string& key, const std::string& finding)
{
    if (!noted_.insert(key).second)
        return;
    log("finding: " + finding);
    const std::filesystem::path shot = screenshot("finding-" + std::to_string(outcome_.findings.size() + 1));
    outcome_.findings.push_back(finding + (shot.empty() ? "" : " [" + shot.string() + "]"));
}

std::filesystem::path Player::screenshot(const std::string& name)
{
    if (!controller_ || !controller_->getView())
        return {};
    std::filesystem::create_directories(options_.out / "shots");
    const std::filesystem::path file = options_.out / "shots" / (name + ".png");
    if (!gametest::saveNextFrame(controller_->getView()->getWindow(), file, [this] { frame(); }))
        return {};
    return file;
}

Outcome Player::stop(const std::string& reason)
{
    const gametest::Screen screen = gametest::ScreenReader::read();
    outcome_.screen = screen.describe();
    outcome_.reason = reason;
    outcome_.screenshot = screenshot("stopped");
    std::ofstream(options_.out / "stopped-screen.txt") << outcome_.screen << "\n" << reason << "\n\n"
                                                        << gametest::ScreenReader::dump(screen.scene, 2000);
    done_ = true;
    return outcome_;
}

void Player::onLaunched()
{
    reach_.listen();
}

// The server's clock follows the game's; every request the frame sent is
// answered before the next frame, so that each reply reaches the game at the
// same frame in every run (as on a quick network), whatever the machine's load.
// (A reply the world's server holds back is waited for by the game alone:
// the device's next requests queue behind it until the server lets it go.)
void Player::onFrame()
{
    if (!world_)
        return;
    world_->tick(wallClockNow());
    kiln::network::HttpClient* http = kiln::network::HttpClient::getInstance();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (http->unfinishedRequests() > 0 && !world_->holdingAReply() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

Outcome Player::play()
{
    const auto wallStart = std::chrono::steady_clock::now();
    // The hermit's phone knows no game server: the world runs none for it.
    if (options_.withServer && !plays("hermit"))
        world_ = std::make_unique<TheWorld>(options_.home, plays("warden") ? kWardensCountry : "", playsTheQuester(),
                                            plays("courtier"), playsTheSocialite(),
                                            plays("gadabout"), plays("stray"));
    if (plays("shopper"))
        setUpTheShoppersStore();
    openSession();
    followTheWallClockFrom(kFirstMorning);
    firstWallClock_ = kFirstMorning;
    // The first launch's age gate holds the menu back until it is answered.
    launch(120);
    if (!launched_)
        return stop("the game did not launch");
    while (!done_) {
        if (steps_ >= options_.maxSteps) {
            stop("the run took more than " + std::to_string(options_.maxSteps) + " steps");
            break;
        }
        if (wallClockNow() - firstWallClock_ > static_cast<int64_t>(options_.maxDays) * 86400) {
            stop("the run took more than " + std::to_string(options_.maxDays) + " virtual days");
            break;
        }
        ++steps_;
        const bool acted = step();
        if (done_)
            break;
        if (!acted)
            wait(0.5);
        if (reach_.metCount() > metSoFar_) {
            metSoFar_ = reach_.metCount();
            lastNewsStep_ = steps_;
        } else if (steps_ - lastNewsStep_ > options_.newsSteps) {
            stop(knownFault(roundInCircles(), "no way on: " + std::to_string(options_.newsSteps) +
                                                  " steps met nothing the run had not met before (since step " +
                                                  std::to_string(lastNewsStep_) + "; " + roadSoFar() + ")"));
            break;
        }
        if (progressed()) {
            stalled_ = 0;
        } else if (++stalled_ > options_.stallSteps) {
            stop("no way on: " + std::to_string(options_.stallSteps) + " steps changed nothing the screen shows (last: " +
                 lastAction_ + ")");
            break;
        }
    }
    reach_.noteGameRecords();
    outcome_.steps = steps_;
    outcome_.milestones = milestones_;
    outcome_.relaunches = checkedRelaunches_;
    outcome_.virtualDays = static_cast<double>(wallClockNow() - firstWallClock_) / 86400.0;
    outcome_.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return outcome_;
}

// A label that shows a text key (lower case words joined by underscores)
// the text table has no text for: the player reads the key itself.
void Player::checkTheTexts(const gametest::Screen& screen)
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    if (!texts || !screen.scene)
        return;
    for (const std::string& text : gametest::ScreenReader::texts(screen.scene)) {
        const bool keyLike = text.size() > 3 && text.find('_') != std::string::npos &&
                             std::all_of(text.begin(), text.end(), [](char c) {
                                 return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                             });
        if (keyLike && !texts->HasText(text))
            note("text " + text, "the screen shows the text key \"" + text + "\", which has no text (" + screen.describe() + ")");
    }
}

bool Player::step()
{
    const gametest::Screen screen = gametest::ScreenReader::read();
    reach_.noteScreen(screen);
    checkTheTexts(screen);
    if (plays("caller"))
        pictureItInGerman(screen);
    if (plays("regular"))
        noteTheDaysReward(screen);
    // (The picture moves the game on: the screen is read again.)
    if (plays("caller") && pictureItInGerman(screen))
        return true;
    // Off the board, its goals are read afresh on the next one (a new board
    // may well stand where the old one stood in memory).
    if (!dynamic_cast<BoardScene*>(screen.scene))
        goalsReadOn_ = nullptr;
    if (!dynamic_cast<kiln::TransitionScene*>(screen.scene))
        noteTheQuestsBoard(dynamic_cast<BoardScene*>(screen.scene));
    const auto shows = [&](int type) {
        return std::find(screen.popupTypes.begin(), screen.popupTypes.end(), type) != screen.popupTypes.end();
    };
    if (!shows(5)) {
        entryTries_.mineFoodTaps = 0;
        entryTries_.mineMovesBought = false;
        spender_.raisedOnThisLook = false;
        spender_.tiersOnThisLook = 0;
    }
    if (!shows(8))
        entryTries_.shipBoxesTapped.clear();
    if (checkAfterRelaunch(screen))
        return true;
    // The snatcher's quick touches begin as the board she left comes back.
    if (plays("snatcher") && snatcherBeatsThePage(screen))
        return true;
    if (options_.verbose && ((steps_ >= options_.shotsFrom && steps_ < options_.shotsUntil) || steps_ % 25 == 0))
        screenshot("step-" + std::to_string(steps_));
    if (!screen.scene)
        return false;
    // A transition between scenes takes no touch.
    if (dynamic_cast<kiln::TransitionScene*>(screen.scene))
        return false;
    // The caravan's drive ends when its village goes: a later visit of the
    // ended village is no departure to watch.
    if (leavingVillage_ && !dynamic_cast<VillageScene*>(screen.scene))
        leavingVillage_ = nullptr;
    if (answerTheTermsGate(screen))
        return true;
    if (relaunchHere(screen))
        return true;
    if (goalReached(screen)) {
        outcome_.reachedGoal = true;
        done_ = true;
        return true;
    }
    if (plays("surveyor") && (surveyTheMap(screen) || surveyTheActiveVillage(screen)))
        return true;
    // The falconer quits over the notice before it claims itself.
    if (plays("falconer") && falconerQuitsOverTheNotice(screen))
        return true;
    if (plays("bailiff") && (bailiffWaitsAtTheName(screen) || bailiffFollowsTheHerald(screen)))
        return true;
    if (readTheLine(screen))
        return true;
    if (touchTheResearchNotice(screen))
        return true;
    // The gleaner's book on a blocked board comes before the board moves on.
    if (plays("gleaner") && gleanerOpensTheBookOnABlockedBoard(screen))
        return true;
    if (plays("watcher") && watcherOpensTheBookOnABlockedBoard(screen))
        return true;
    // The caller's call over the kingdom's map comes once the road has
    // touched the caravan there.
    if (plays("caller") && firstVillageEnded_ && !caller_.kingdom && !screen.topPopup && !screen.line && !screen.finger &&
        lastKingdomTap_ == "the caravan")
        if (auto* kingdom = dynamic_cast<KingdomScene*>(screen.scene); kingdom && kingdom->IsInteractive()) {
            callOverTheKingdom(kingdom);
            return true;
        }
    if (plays("traveller") && touchTheHeraldsNotice(screen))
        return true;
    // A site's bubble on the map answers the tap that opened it (the
    // caravan's road, the runes that open a site) before any prompt elsewhere.
    if (auto* kingdom = dynamic_cast<KingdomScene*>(screen.scene); kingdom && !screen.topPopup && answerTheSiteBubble(kingdom))
        return true;
    // A friend's call for help on the courier's notice, before any other
    // touch sends the courier away.
    if (answerTheCallForHelp(screen))
        return true;
    if (leaveALoopingHand(screen))
        return true;
    // The spender's purchases in a popup come before a finger is followed.
    if (buysTheMinesTier() && screen.topPopup && spendInThePopup(screen, screen.topPopup))
        return true;
    if (plays("pauper") && (pauperQuitsAtTheCave(screen) || pauperLeavesTheFieldsByTheBack(screen)))
        return true;
    if (plays("scholar") && studyAsTheScholar(screen))
        return true;
    // The lookout's wait with the loaded ship's popup open comes before the
    // lesson's finger on its sail is followed.
    if (plays("lookout") && lookoutWaitsUnderTheShip(screen))
        return true;
    if (plays("pupil") && pupilLeavesUnderTheBook(screen))
        return true;
    if (plays("snatcher") && snatcherQuitsUnderTheBook(screen))
        return true;
    if (plays("apprentice") && (apprenticeLeavesTheFirstBoard(screen) || apprenticeWatchesTheStar(screen)))
        return true;
    if (plays("stroller") && (strollerLeavesTheBoard(screen) || strollerLeavesOverTheShip(screen)))
        return true;
    if (plays("fumbler") && fumbleTheTouches(screen))
        return true;
    if (plays("prodder") && (prodTheLessonsShop(screen) || prodTheBoard(screen)))
        return true;
    if (followTheFinger(screen))
        return true;
    if (sailsTheFirstSeaEarly() && sailBeforeTheEnd(screen))
        return true;
    // The traveller plays a board of a village whose end she cancelled
    // before its caravan's arrow takes her on.
    if (plays("traveller") && playOnAfterTheEnd(screen))
        return true;
    if (followTheArrow(screen))
        return true;
    if (plays("leaver") && leaveTheScene(screen))
        return true;
    if (plays("fidget") && fidgetWithTheScene(screen))
        return true;
    if (playsTheQuester() && questerGivesUpOnTheServer(screen))
        return true;
    if (playsTheSocialite() && socialiteWaitsForTheLogIn(screen))
        return true;
    if (screen.topPopup && answerThePopup(screen))
        return true;
    if (auto* menu = dynamic_cast<MainMenuScene*>(screen.scene))
        return playTheMenu(screen, menu);
    if (screen.topPopup)
        return false;
    if (auto* village = dynamic_cast<VillageScene*>(screen.scene))
        return playTheVillage(screen, village);
    if (auto* board = dynamic_cast<BoardScene*>(screen.scene))
        return playTheBoard(screen, board);
    if (auto* kingdom = dynamic_cast<KingdomScene*>(screen.scene))
        return playTheKingdom(screen, kingdom);
    return false;
}

// The points where the player closes the game and comes back: once the
// hero has come into the first village, in the middle of a board, in the
// middle of the caravan's journey, and after a purchase; each once.
bool Player::relaunchHere(const gametest::Screen& screen)
{
    if (pendingCheck_ || screen.topPopup || screen.line || screen.notice || screen.finger) {
        shopper_.quietLooks = 0;
        return false;
    }
    auto* village = dynamic_cast<VillageScene*>(screen.scene);
    if (village && village->GetInteractionMode() != VillageScene::kNormalMode)
        return false;
    if (village && !relaunched_.count("after the hero"))
        return relaunchAndCheck("after the hero");
    if (plays("regular") && village && (readTheWorkersCounter() || comeBackTheNextDay()))
        return true;
    if (plays("regular") && leaveTheBoostRunningOut(screen))
        return true;
    if (auto* board = dynamic_cast<BoardScene*>(screen.scene)) {
        if (chainsOnThisBoard_ >= 5 && board->GetBoard() && board->GetBoard()->GetState() == BOARD_STATE_WAITING_FOR_INPUT) {
            // A royal quest's board: Continue must lead back onto it.
            if (board->GetRules() && board->GetRules()->BoardMode == kRoyalQuestBoardMode &&
                !relaunched_.count("mid-royal-quest-board"))
                return relaunchAndCheck("mid-royal-quest-board");
            if (board->GetEntryMode() == 1 && !relaunched_.count("mid-caravan"))
                return relaunchAndCheck("mid-caravan");
            if (!relaunched_.count("mid-board"))
                return relaunchAndCheck("mid-board");
        }
    }
    if (plays("traveller") && relaunchAsTraveller(screen))
        return true;
    if (plays("delver") && relaunchAtARuneStone(screen))
        return true;
    if (purchases_ > 0 && village && !relaunched_.count("after a purchase"))
        return relaunchAndCheck("after a purchase");
    // After the store's purchases (its main menu shows the options).
    if (storeVisited() && village && !relaunched_.count("after the store's purchases"))
        return relaunchAndCheck("after the store's purchases");
    // The shopper, back from the store's visits, one of whose payments the
    // store never answered: the next launch hears of it. The player quits
    // once the village has been quiet for a few looks (the levels a board
    // brings come one after another as the bar fills).
    if (plays("shopper") && shopper_.boardVisited && village && !relaunched_.count("after the shopper's store")) {
        if (++shopper_.quietLooks <= kQuietLooksBeforeQuitting) {
            wait(1.0);
            return true;
        }
        return relaunchAndCheck("after the shopper's store");
    }
    return false;
}

// The run's goal, read off the screen: the first village ends with its
// end-of-village popup answered and the caravan's road to the kingdom.
bool Player::goalReached(const gametest::Screen& screen)
{
    if (endOfVillageAnswered_ > 0 && screen.sceneKind == KingdomScene::kSceneKind && !firstVillageEnded_) {
        firstVillageEnded_ = true;
        log("the first village has ended: the kingdom shows");
        milestones_.push_back("the first village ended, the kingdom reached (step " + std::to_string(steps_) + ")");
    }
    if (options_.goal == Goal::FirstVillage) {
        if (firstVillageEnded_ && plays("warden"))
            leaveTheGameOpen();
        // The caller's call over the kingdom's map comes first.
        if (firstVillageEnded_ && plays("caller") && !caller_.kingdom)
            return false;
        return firstVillageEnded_;
    }
    // The whole content: every village ended, the castle whole, and the
    // road's end read; the player is back on the kingdom's map.
    return roadsEndRead_ && castleComplete_ && screen.sceneKind == KingdomScene::kSceneKind && !screen.topPopup;
}

// What the screen shows of the player's progress; a step that changes none
// of it (and no step for a long while) is a step that led nowhere.
std::string Player::progressMark() const
{
    const gametest::Screen screen = gametest::ScreenReader::read();
    std::ostringstream mark;
    mark << screen.sceneName << "|" << reach_.scenesEntered() << "|" << relaunches_;
    for (int type : screen.popupTypes)
        mark << "," << type;
    if (screen.line)
        mark << "|line";
    if (screen.finger)
        mark << "|finger" << static_cast<int>(screen.finger->target.x) << "," << static_cast<int>(screen.finger->target.y);
    // The counters and texts the screen shows (the top bar's purse, the
    // board's moves, the village's buildings' labels), but for the clocks
    // of timers, which change by themselves.
    for (const std::string& text : gametest::ScreenReader::texts(screen.scene))
        if (text.find(':') == std::string::npos)
            mark << "|" << text;
    for (const auto& [name, value] : progressShown())
        mark << "|" << name << "=" << value;
    return mark.str();
}

// A screen never seen before is progress; going round the same screens
// (a popup opened and closed again and again) is not.
bool Player::progressed()
{
    const std::string mark = progressMark();
    if (seenMarks_.count(mark))
        return false;
    seenMarks_.insert(mark);
    return true;
}

// --- touches --------------------------------------------------------------

void Player::tapPoint(kiln::Vec2 at, const std::string& what)
{
    lastAction_ = "tap " + what;
    log(lastAction_ + " at (" + std::to_string(static_cast<int>(at.x)) + ", " + std::to_string(static_cast<int>(at.y)) + ")");
    tapAt(at);
    settle();
}

bool Player::tapSeen(const gametest::SeenNode& seen, const std::string& what)
{
    tapPoint(seen.middle(), what);
    return true;
}

bool Player::tapShown(kiln::Node* node, const std::string& what)
{
    const std::optional<kiln::Rect> box = gametest::ScreenReader::shownBox(node);
    if (!box)
        return false;
    tapPoint(kiln::Vec2(box->getMidX(), box->getMidY()), what);
    return true;
}

void Player::holdPoint(kiln::Vec2 at, double seconds, const std::string& what)
{
    lastAction_ = "hold " + what;
    log(lastAction_);
    holdAt(at, seconds);
    settle();
}

void Player::swipe(kiln::Vec2 from, kiln::Vec2 by, const std::string& what)
{
    lastAction_ = "swipe " + what;
    log(lastAction_);
    drag(from, by);
    settle();
}

void Player::settle(double most)
{
    for (double t = 0; t < most; t += 1.0 / 60) {
        frame();
        const gametest::Screen screen = gametest::ScreenReader::read();
        reach_.noteScreen(screen);
        if (t > 0.3 && !dynamic_cast<kiln::TransitionScene*>(screen.scene))
            break;
    }
}

void Player::wait(double seconds)
{
    for (double t = 0; t < seconds; t += 1.0 / 60) {
        frame();
        if (static_cast<int>(t * 60) % 10 == 0)
            reach_.noteScreen(gametest::ScreenReader::read());
    }
}

void Player::comeBackLater(int64_t seconds, const std::string& why)
{
    log("comes back " + std::to_string(seconds) + " s later: " + why);
    lastAction_ = "come back later (" + why + ")";
    controller_->applicationWillResignActive();
    controller_->applicationDidEnterBackground();
    wait(0.5);
    moveTheWallClockOn(seconds);
    // As the host tells the engine's listeners, then the game.
    kiln::KSNotificationCenter::defaultCenter().postNotification(kiln::kUIApplicationWillEnterForegroundNotification);
    controller_->applicationWillEnterForeground();
    controller_->applicationDidBecomeActive();
    wait(2.0);
}

// --- the generic parts: the terms' gate, lines, the finger, arrows --------

bool Player::answerTheTermsGate(const gametest::Screen& screen)
{
    auto* gate = dynamic_cast<terms::AgeVerificationViewController*>(screen.overlay);
    if (!gate)
        return false;
    if (gate->progressVisible()) {
        if (gate->progressIsFailure()) {
            tapPoint(gate->retryButtonPoint(), "the terms' retry");
            return true;
        }
        return false;
    }
    // The minor reads the documents the declaration links to first (each
    // opens in the phone's browser; the gate stays).
    if (plays("minor"))
        for (size_t link = 0; link < 4; ++link)
            if (gate->linkFrame(link).size.width > 0 && tries_["the terms' link " + std::to_string(link)]++ == 0) {
                tapPoint(gate->linkPoint(link), "the terms' link " + std::to_string(link));
                return true;
            }
    if (plays("warden") && putThePhoneDownAtTheGate())
        return true;
    const int age = options_.age > 0 ? std::min(options_.age, kAdultAge) : kAdultAge;
    if (gate->age() != age) {
        lastAction_ = "the age slider";
        const kiln::Vec2 from = gate->sliderPointForAge(std::max(gate->age(), 1));
        // The top of the slider is "30+": the finger goes past its end.
        const kiln::Vec2 to = gate->sliderPointForAge(age) + kiln::Vec2(age == kAdultAge ? 40 : 0, 0);
        drag(from, to - from, 10);
        return true;
    }
    tapPoint(gate->acceptButtonPoint(), "the terms' accept");
    return true;
}

bool Player::readTheLine(const gametest::Screen& screen)
{
    if (!screen.line || screen.line->IsBusy())
        return false;
    if (kiln::Node* bubble = screen.line->GetBubble()) {
        std::string said;
        for (const std::string& text : gametest::ScreenReader::textsOf(screen.line))
            said += " \"" + text + "\"";
        log("the line says" + said);
        if (playsTheSocialite() && LocalisationManager::getInstance() &&
            said.find(LocalisationManager::getInstance()->GetText("dlg_tut_129_0")) != std::string::npos)
            socialite_.friendsLessonRead = true;
        if (dynamic_cast<KingdomScene*>(screen.scene))
            lastLineSaid_ = said;
        if (plays("skipper") || plays("truant"))
            skipperReadsTheLine(said);
        ++lessonTouches_;
        return tapShown(bubble, "the tutorial's line");
    }
    return false;
}

bool Player::followTheFinger(const gametest::Screen& screen)
{
    if (!screen.finger || !screen.finger->settled)
        return false;
    if (plays("skipper") && leaveTheToolsLesson(screen))
        return true;
    const gametest::SeenFinger& finger = *screen.finger;
    // A hand on a part of the map scrolled away: the map dragged to it.
    // One the drags do not bring into view points at nothing a player can
    // reach: noted, and passed over.
    if (!finger.onScreen) {
        const std::string key = "finger@" + std::to_string(static_cast<int>(finger.target.x)) + "," +
                                std::to_string(static_cast<int>(finger.target.y));
        if (tries_[key]++ >= 2) {
            note(key, "a tutorial finger points off the screen, where no drag of the map brings it (" + screen.describe() + ")");
            return false;
        }
        lastAction_ = "the map dragged to the finger";
        log(lastAction_);
        dragUntilClear(finger.finger);
        return true;
    }
    // A swipe's finger over the map while a popup covers it (a level reached
    // as a build is placed): the player answers the popup first, as no swipe
    // moves the map beneath it.
    if (finger.gesture == FingerPointer::kSwipe && screen.topPopup) {
        if (!nodeUnder(finger.finger, screen.topPopup))
            return false;
    }
    // A finger whose touch changes nothing (a lesson's hand on a button the
    // popup has not enabled yet, the mine's go-down before its food is
    // given): after a few touches the player does what the popup asks.
    const std::string fingerKey = "finger-tap@" + std::to_string(static_cast<int>(finger.target.x)) + "," +
                                  std::to_string(static_cast<int>(finger.target.y)) + "|" + std::to_string(stalled_ / 10);
    if (screen.topPopup && stalled_ > 0 && tries_[fingerKey]++ >= 3)
        return false;
    ++lessonTouches_;
    switch (finger.gesture) {
    case FingerPointer::kTouchAndHold:
        holdPoint(finger.target, 2.5, "where the finger holds");
        break;
    case FingerPointer::kSwipe:
        swipe(finger.target, kiln::Vec2(-200, 0), "where the finger swipes");
        break;
    default:
        tapPoint(finger.target, "where the finger points");
        break;
    }
    return true;
}

// The arrow's tip comes down to what it points at: the button there, or
// else the thing drawn just under the tip (the caravan under its arrow),
// each arrow tapped a few times at most while nothing else changes.
bool Player::followTheArrow(const gametest::Screen& screen)
{
    for (const gametest::SeenNode& arrow : screen.arrows) {
        kiln::Node* root = screen.topPopup ? static_cast<kiln::Node*>(screen.topPopup) : screen.scene;
        const kiln::Vec2 tip = arrow.box.origin + kiln::Vec2(0, -15);
        if (!gametest::ScreenReader::window().containsPoint(tip)) {
            lastAction_ = "the map dragged to the arrow";
            dragUntilClear(arrow.node);
            return true;
        }
        // An arrow whose tip is behind the bottom bar points at what the bar
        // covers (the caravan waiting at the village's lower edge, under the
        // market's button; a map dragged where the road's never is): the
        // map is dragged up, as a player would, rather than the bar's
        // button under the tip pressed.
        if (!screen.topPopup &&
            tip.y < kBottomBarTop &&
            tries_["arrow under the bar"]++ < (plays("regular") ? 16 : 4)) {
            lastAction_ = "the map dragged up, the arrow's tip behind the bottom bar";
            log(lastAction_);
            const kiln::Rect window = gametest::ScreenReader::window();
            drag(kiln::Vec2(window.getMidX(), window.getMidY()),
                 kiln::Vec2(0, std::min(200.0f, kBottomBarTop + 60 - tip.y)));
            return true;
        }
        const std::string key = "arrow@" + std::to_string(static_cast<int>(tip.x)) + "," +
                                std::to_string(static_cast<int>(tip.y)) + "|" + std::to_string(stalled_ / 10);
        if (tries_[key]++ >= 2)
            continue;
        if (const std::optional<gametest::SeenNode> item = gametest::ScreenReader::pressableItemAt(root, tip))
            return tapSeen(*item, "what the arrow points at");
        tapPoint(tip, "where the arrow points");
        return true;
    }
    return false;
}

// --- the scenes -----------------------------------------------------------

bool Player::playTheMenu(const gametest::Screen& screen, MainMenuScene* menu)
{
    if (menu->IsIntroPlaying()) {
        // The newcomer and the traveller watch the story to its end.
        if (menu->GetSkipState() == MainMenuScene::kSkipShown && !plays("newcomer") && !plays("traveller"))
            return tapShown(menu->GetSkipItem(), "the intro's skip");
        return false;
    }
    if (!menu->IsMenuShown() || screen.topPopup)
        return false;
    if (openTheOptions(menu))
        return true;
    return tapShown(menu->GetStartItem(), "the menu's start");
}




// Where a run that goes round in circles stands: the last milestone, the
// kingdom's last lesson line, the last thing tapped on the kingdom's map,
// the last popup answered.
std::string Player::roadSoFar() const
{
    std::string road = milestones_.empty() ? "no milestone passed" : "last milestone: " + milestones_.back();
    if (!noRoomFor_.empty()) {
        road += "; bought with no spot to take them (village: building):";
        for (const auto& [village, entity] : noRoomFor_)
            road += " " + std::to_string(village) + ": " + std::to_string(entity);
    }
    if (!lastLineSaid_.empty())
        road += "; the kingdom's last line said:" + lastLineSaid_;
    if (!lastKingdomTap_.empty())
        road += "; last tapped on the kingdom's map: " + lastKingdomTap_;
    if (!lastPopupSaid_.empty())
        road += "; the last popup answered: " + lastPopupSaid_;
    return road;
}

// The known fault a run going round in circles has met, by where it stands:
// the first village ended and no site opened for the caravan. Past that,
// the reason only tells what the screen showed.
std::string Player::roundInCircles() const
{
    if (firstVillageEnded_ && openedSite_ < 0)
        return "kingdom-next-site-unreached";
    // A village whose shop sold buildings no spot of it takes (the bell
    // tower that ends it among them, when the others filled its spots).
    const gametest::Screen screen = gametest::ScreenReader::read();
    const int here = screen.gameScene && screen.gameScene->GetVillageDefinition()
                         ? screen.gameScene->GetVillageDefinition()->GetId()
                         : 0;
    if (!endedVillages_.count(here) &&
        std::any_of(noRoomFor_.begin(), noRoomFor_.end(), [here](const auto& room) { return room.first == here; }))
        return "village-building-without-spot";
    return "";
}

std::string Player::knownFault(const std::string& fault, const std::string& observed)
{
    // The faults found on this road and being mended, by the issue that
    // tracks each: a run that stops at one names it.
    static const std::map<std::string, int> known{{"kingdom-silent-site", 53},
                                                  {"kingdom-next-site-unreached", 53},
                                                  {"village-building-without-spot", 53},
                                                  {"almanac-lesson-swallows-touches", 55},
                                                  {"board-without-chains", 56},
                                                  {"social-book-never-opens", 54},
                                                  {"endless-never-starts", 52}};
    const auto it = known.find(fault);
    if (it == known.end())
        return observed;
    return observed + " (known fault " + fault + ", issue " + std::to_string(it->second) + ")";
}


} // namespace playthrough

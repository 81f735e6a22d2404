#pragma once
// The world outside the player's phone during a playthrough: the tests'
// model of the game server, running in this process over TLS on the
// loopback address (the model game_test_server runs), with its clock
// following the game's wall clock; friends who play, each with a kingdom
// on the server and a Facebook account; the player's own Facebook and
// Game Center accounts, which the game logs in to when the player asks.
// Setting these up is the world's business, never the game's: the game
// finds the server through the settings file in the player's data folder,
// as a player's device is pointed at a server.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace testsupport {
class GameServerModel;
class LocalServer;
struct CannedReply;
struct ReceivedRequest;
} // namespace testsupport

namespace playthrough {

class TheWorld {
public:
    // The server up and the device's settings written into the data folder.
    // With a country, the world also runs the geo-IP service a phone may be
    // set up to ask for the country of its address (on the same server,
    // answering that country to the phone's account), and the phone is set
    // up to ask it; the service is out of order for its first request, as a
    // service is now and then, so that the phone's first lookup fails.
    //
    // For the quester the friends play more quests of their own once the
    // player has helped with the first: the first friend runs two at once,
    // drops the first (abandons it on her device) just as the player's join
    // reaches the server, and the join of the other the server is slow to
    // answer (it holds its answer kJoinHeldSeconds of the clock). His phone
    // has no Game Center account.
    //
    // For the courtier the server is slow to answer one collection of a
    // present: the first after he has sent a present himself (it holds its
    // answer kCollectionHeldSeconds of the clock). For the socialite the
    // server fails her first abandon of a quest, and Facebook is slow once
    // she has logged out of it: it holds its answer to her next log-in
    // kLogInHeldSeconds of the clock. For the gadabout, the socialite's
    // world where her friends leave her first quest to her (they join the
    // later ones) and the server fails her first collection of the reward
    // of a quest of her own that was finished.
    //
    // For the stray, a phone with no Game Center account, whose second
    // friend runs his quest from the start (before she has collected one of
    // her own); once she logs out of Facebook, its graph fails her record
    // the next kGraphFailures times it is asked for (the service down a
    // while), and answers again after that.
    explicit TheWorld(const std::filesystem::path& home, const std::string& lookupCountry = "", bool quester = false,
                      bool courtier = false, bool socialite = false, bool friendsLeaveTheFirstQuest = false,
                      bool stray = false);
    ~TheWorld();

    // The server's clock set to the game's wall clock.
    void tick(int64_t wallClock);

    size_t requestsAnswered() const;

    // A reply the server holds back now: the requests sent after it wait
    // behind it (the device sends one at a time), and the game's frames go
    // on without them.
    bool holdingAReply();

    // The geo-IP service's answers given, failures included.
    int countryLookupsAnswered() const { return countryLookups_; }

    static constexpr int64_t kJoinHeldSeconds = 8;
    static constexpr int64_t kCollectionHeldSeconds = 12;
    // Longer than the game's login popup waits for an answer.
    static constexpr int64_t kLogInHeldSeconds = 100;
    static constexpr int kGraphFailures = 2;

private:
    testsupport::CannedReply answerTheCountryLookup(const testsupport::ReceivedRequest& request);

    // What the friends do on their own devices, as the server sees it.
    void friendsPlay(int64_t wallClock);
    // The quester's friend's quests (on the main thread), and her side of a
    // join of one of them (on the server's thread).
    void friendsPlayMoreQuests(int64_t wallClock);
    testsupport::CannedReply answerAJoin(const testsupport::ReceivedRequest& request);
    // The courtier's collection of a present (on the server's thread).
    testsupport::CannedReply answerACollection(const testsupport::ReceivedRequest& request);
    // The gadabout's collection of a reward (on the server's thread).
    testsupport::CannedReply answerACollectionOfAReward(const testsupport::ReceivedRequest& request);
    // The socialite's slow Facebook (on the main thread, as the game asks it).
    void facebookIsSlow(int64_t wallClock);
    // The stray's Facebook graph, down once she has logged out (on the main
    // thread, as the game asks it).
    void facebookGraphIsDown();

    std::vector<std::string> friendIds_;
    // The player's id on the server, once her device logged in to Facebook.
    std::string playerId_;
    // When the first friend last sent the player a present, and the quests
    // the friends have joined.
    int64_t presentSentAt_ = 0;
    std::set<std::string> questsJoined_;
    // The second friend's own quest, nearly done, which asks the player for
    // help; whether the first friend has played it after the player.
    std::string friendsQuest_;
    bool friendsQuestHelped_ = false;
    // The country the geo-IP service answers (empty: the world runs none),
    // and the lookups it was asked (on the server's thread).
    const std::string lookupCountry_;
    // The quester's world: the first friend's quests of her own (the one
    // she drops, the one whose join the server holds), whether each was
    // dropped or held, the clock the held answer goes at, and whether she
    // has been helped with the second (under questsMutex_).
    const bool quester_;
    std::mutex questsMutex_;
    std::string droppedQuest_;
    std::string slowQuest_;
    bool dropped_ = false;
    bool held_ = false;
    bool released_ = false;
    int64_t releaseAt_ = 0;
    bool slowQuestHelped_ = false;
    // The courtier's world: whether he has sent a present (under
    // questsMutex_, which also guards the one held reply of either world).
    const bool courtier_;
    bool playerSentAPresent_ = false;
    // The socialite's world: how many of Facebook's calls were seen, and
    // where her log-in stands (0 not logged out yet, 1 answers held, 2 her
    // log-in asked for, 3 answered), with the clock its answer goes at.
    const bool socialite_;
    const bool friendsLeaveTheFirstQuest_;
    std::string socialitesFirstQuest_;
    bool rewardCollectionFailed_ = false;
    size_t facebookCallsSeen_ = 0;
    // The stray's world: where her Facebook's graph stands (0 not logged
    // out yet, 1 failing her record, 2 answering again), the requests for
    // it failed so far, and the calls seen.
    const bool stray_;
    int graphDown_ = 0;
    int recordsFailed_ = 0;
    size_t strayCallsSeen_ = 0;
    int slowLogIn_ = 0;
    int64_t logInAnsweredAt_ = 0;
    std::atomic<int> countryLookups_{0};
    std::unique_ptr<testsupport::GameServerModel> model_;
    std::unique_ptr<testsupport::LocalServer> server_;
};

} // namespace playthrough

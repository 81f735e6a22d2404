/*
 * Signs the local player in to Game Center, loads the player's id, alias and friends, and sends
 * scores and achievement progress. A log-in parks its callback in mPendingResult and then acts on
 * meState. The first log-in attaches the service's handler, whose reports arrive in
 * onAuthentication, move meState and, for a signed-in player, lead through requestGameCenterData
 * to finishLogIn. Later log-ins start from the state already reached. mbDataReady goes up once the
 * friends are in.
 */
#include "Social/GameCenterImplementationApple.h"

#include <openssl/evp.h>

#include <memory>

#include "App/Loading.h"
#include "Host/GameCenterAchievements.h"
#include "Host/GameCenterPlayers.h"
#include "Profile/Profile.h"
#include "Social/MainLoopQueue.h"
#include "Social/SocialSettings.h"
#include "kiln/base/Log.h"

namespace {

host::GameCenterPlayers& gameCenterPlayers()
{
    return host::GameCenterPlayers::shared();
}

} // namespace

GameCenterImplementationApple::GameCenterImplementationApple()
{
    // Both services get the queue before this object makes a request, because the state here is
    // kept without locks and belongs to the main thread.
    gameCenterPlayers().answers().setMainLoopQueue(queueOnMainLoop);
    host::GameCenterAchievements::shared().answers().setMainLoopQueue(queueOnMainLoop);
}

GameCenterImplementationApple::~GameCenterImplementationApple()
{
    // The service must not call a handler of ours once we are gone.
    if (mbHandlerAttached)
        gameCenterPlayers().dropAuthenticateHandler();
}

std::string GameCenterImplementationApple::encryptId(const std::string& id)
{
    const SocialSettings& settings = SocialSettings::current();
    // AES-256 takes a 32-byte key and CBC a 16-byte vector. OpenSSL gets bare pointers without
    // lengths, so a shorter string would be read past its end.
    if (settings.gameCenterIdKey.size() != 32 || settings.gameCenterIdIv.size() != 16)
        return {};
    // The context is freed on every return below. A failed allocation shows as null and is caught
    // before the first cipher call.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // CBC padding adds 1 to 16 bytes, so 16 spare bytes are enough: a 10-byte id becomes 16 bytes,
    // a 16-byte id becomes 32.
    std::vector<unsigned char> out(id.size() + 16);
    int written = 0, last = 0;
    const auto* key = reinterpret_cast<const unsigned char*>(settings.gameCenterIdKey.data());
    const auto* iv = reinterpret_cast<const unsigned char*>(settings.gameCenterIdIv.data());
    // Update writes the whole blocks and Final the padded rest right behind them. A 20-byte id
    // gives 16 bytes from each, so 32 bytes and 64 hex digits.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key, iv) != 1
        || EVP_EncryptUpdate(context.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(id.data()),
                             static_cast<int>(id.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), out.data() + written, &last) != 1)
        return {};
    static const char* digits = "0123456789abcdef";
    std::string hex;
    hex.reserve(static_cast<size_t>(written + last) * 2);
    for (int i = 0; i < written + last; ++i) {
        // High half first, so the byte 0xA7 becomes "a7".
        hex.push_back(digits[out[static_cast<size_t>(i)] >> 4]);
        hex.push_back(digits[out[static_cast<size_t>(i)] & 15]);
    }
    return hex;
}

void GameCenterImplementationApple::showGameCenter()
{
    kiln::log("GameCenterImplementationApple::showGameCenter");
    gameCenterPlayers().presentServiceView(-1);
}

void GameCenterImplementationApple::showGameCenterAchievements()
{
    gameCenterPlayers().presentServiceView(1);
}

// There is one slot, so of two overlapping log-ins the newer one gets the service's answer.
void GameCenterImplementationApple::storePendingResult(std::function<void(bool)> onResult)
{
    // Every log-in answers: one that is replaced hears false now rather
    // than never.
    if (mPendingResult) {
        auto replaced = std::move(mPendingResult);
        mPendingResult = nullptr;
        replaced(false);
    }
    mPendingResult = std::move(onResult);
}

void GameCenterImplementationApple::silentLogIn(std::function<void(bool)> onResult)
{
    kiln::log("GameCenterImplementationApple::silentLogIn");
    // Set before proceedLogIn, which reads it. It also decides what onAuthentication does with a
    // sign-in view offered later.
    mbSilent = true;
    storePendingResult(std::move(onResult));
    proceedLogIn();
}

void GameCenterImplementationApple::logInWithUI(std::function<void(bool)> onResult)
{
    kiln::log("GameCenterImplementationApple::logInWithUI");
    // If a silent log-in is still waiting for the handler's first report, this also lets the view
    // be shown when that report comes.
    mbSilent = false;
    storePendingResult(std::move(onResult));
    proceedLogIn();
}

// Continues from what the handler last reported. The callback must already be stored, as several
// branches answer at once.
void GameCenterImplementationApple::proceedLogIn()
{
    switch (meState) {
    case kNotStarted:
        // Until the service first calls the handler, the log-in waits for it.
        if (!mbHandlerAttached)
            attachAuthenticationHandler();
        break;
    case kAuthenticated:
        // Signed in without data means the friends have not arrived or failed to load, so they are
        // asked for again.
        if (mbDataReady)
            finishLogIn(true);
        else
            requestGameCenterData([this](bool ok) { finishLogIn(ok); });
        break;
    case kSignInViewPending:
        // With UI the callback stays pending after the view is presented, until the handler
        // reports again or another log-in replaces it.
        if (mbSilent)
            finishLogIn(false);
        else
            gameCenterPlayers().presentSignInView();
        break;
    default: finishLogIn(false); break;
    }
}

void GameCenterImplementationApple::attachAuthenticationHandler()
{
    kiln::log("GameCenterImplementationApple::attachAuthenticationHandler");
    // Makes attaching a one-time step and tells the destructor that there is a handler to drop,
    // since the lambda holds a bare this.
    mbHandlerAttached = true;
    gameCenterPlayers().setAuthenticateHandler(
        [this](bool view, const std::string& error) { onAuthentication(view, error); });
}

// Can run more than once, for example first with a view to show and again after the player has
// signed in. Each report overwrites meState.
void GameCenterImplementationApple::onAuthentication(bool signInViewOffered, const std::string& error)
{
    if (signInViewOffered) {
        kiln::log("  GC showAuthenticationDialogWhenReasonable");
        meState = kSignInViewPending;
        if (!mbSilent)
            gameCenterPlayers().presentSignInView();
        else
            finishLogIn(false); // a silent log-in cannot ask; it answers rather than waits
        return;
    }
    if (!gameCenterPlayers().isAuthenticated()) {
        kiln::log("  GC disabled! :(\n    error = %s", error.c_str());
        meState = kUnavailable;
        finishLogIn(false);
        return;
    }
    kiln::log("  GC authenticated! :)");
    meState = kAuthenticated;
    // The log-in is answered only after the friends load. With no log-in pending the data is
    // loaded all the same and finishLogIn does nothing.
    requestGameCenterData([this](bool ok) { finishLogIn(ok); });
}

void GameCenterImplementationApple::finishLogIn(bool ok)
{
    if (!mPendingResult)
        return;
    // The slot is emptied before the call, so a callback that starts another log-in can store its
    // own without losing it here.
    auto result = std::move(mPendingResult);
    mPendingResult = nullptr;
    result(ok);
}

void GameCenterImplementationApple::requestGameCenterData(std::function<void(bool)> completion)
{
    kiln::log("GameCenterImplementationApple::requestGameCenterData");
    if (!gameCenterPlayers().isAuthenticated()) {
        kiln::log("  Player is not authenticated!");
        if (completion)
            completion(false);
        return;
    }
    // Runs before the readiness check, so a new report from the handler sends the scores even when
    // the data is already in.
    if (Loading::mbDynamicConfigInitialized) {
        if (const Profile* profile = Profile::getInstance(); profile && profile->Loaded) {
            profile->ReportExperienceScore();
            profile->ReportDistanceScore();
        }
    }
    if (mbDataReady) {
        if (completion)
            completion(true);
        mDataReadyCallbacks.runAll();
        return;
    }
    // An empty id would still encrypt to one block of padding, 32 hex digits that look like a real
    // pseudonym, so it is skipped.
    if (!gameCenterPlayers().playerId().empty())
        mPlayerId = encryptId(gameCenterPlayers().playerId());
    mPlayerAlias = gameCenterPlayers().alias();
    gameCenterPlayers().loadFriends([this, completion](bool ok, const std::vector<std::string>& ids) {
        // mbDataReady stays false and the ready callbacks do not run. The next log-in asks for the
        // friends again.
        if (!ok) {
            kiln::log("    loadFriendsWithCompletionHandler error: the friends could not be loaded");
            if (completion)
                completion(false);
            return;
        }
        kiln::log("    Found %lu friends.", static_cast<unsigned long>(ids.size()));
        mFriendsIds.clear();
        for (const std::string& id : ids)
            mFriendsIds.push_back(encryptId(id));
        // Raised before anyone is told, so that code called below already sees the data as ready.
        // The log-in's completion comes first, the ready callbacks after it.
        mbDataReady = true;
        if (completion)
            completion(true);
        mDataReadyCallbacks.runAll();
    });
}

void GameCenterImplementationApple::addDataReadyCallback(std::function<void()> fn)
{
    mDataReadyCallbacks.add(mbDataReady, std::move(fn));
}

bool GameCenterImplementationApple::isAuthenticated()
{
    return gameCenterPlayers().isAuthenticated();
}

// Progress is a fraction: 0.25 goes out as 25 percent. A refusal is logged and not passed to the
// caller.
void GameCenterImplementationApple::reportAchievementProgress(const std::string& achievementId, float progress)
{
    kiln::log("GameCenterImplementationIOS:reportAchievementProgress %s %f", achievementId.c_str(),
              static_cast<double>(progress));
    // The service takes percent complete, without a completion banner (the
    // game shows its own). No sign-in check: the service itself refuses.
    const double percent = static_cast<double>(progress * 100.0f);
    host::GameCenterAchievements::shared().reportProgress(achievementId, percent, [](bool ok) {
        if (!ok)
            kiln::log("Error in reporting achievements: %s", "not accepted");
    });
}

// Without a signed-in player the score is logged and dropped, not kept for later.
void GameCenterImplementationApple::reportScore(const std::string& leaderboardId, long long score)
{
    kiln::log("GameCenterImplementationApple::reportScore %s %lld", leaderboardId.c_str(), score);
    if (!gameCenterPlayers().isAuthenticated()) {
        kiln::log("  Player is not authenticated!");
        return;
    }
    gameCenterPlayers().reportScore(leaderboardId, score, [](bool ok) {
        kiln::log(ok ? "  Score report completed with SUCCESS!" : "  Error reporting score! Message = not accepted");
    });
}

void GameCenterImplementationApple::reportScoreToDefaultLeaderboard(long long score)
{
    kiln::log("GameCenterImplementationApple::reportScoreToDefaultLeaderboard %lld", score);
    if (!gameCenterPlayers().isAuthenticated()) {
        kiln::log("  Player is not authenticated!");
        return;
    }
    // The score travels in the lambda until the id arrives. reportScore then checks the sign-in
    // again, as it may have changed meanwhile.
    gameCenterPlayers().loadDefaultLeaderboardIdentifier([this, score](bool ok, const std::string& id) {
        if (!ok) {
            kiln::log("  Error loading default leaderboard ID! Message = none known");
            return;
        }
        kiln::log("  Default leaderboard ID loaded! LeaderboardID = %s", id.c_str());
        reportScore(id, score);
    });
}

#pragma once
// Which social frameworks the game may use here and for this player
// (Facebook; Game Center or Play Games as the secondary one), the login flows
// that sign the player in to them and then to the game server, and the
// popups waiting for the outcome. One flow at a time; main thread only.
#include <functional>
#include <map>
#include <memory>
#include <vector>

class MWPopup;

enum SocialStatus {
    kSocialStatusServerFacebookAndSecondary = 0,
    kSocialStatusServerFacebook = 1,
    kSocialStatusServerSecondary = 2,
    kSocialStatusFacebookAndSecondary = 3,
    kSocialStatusFacebookOnly = 4,
    kSocialStatusSecondaryOnly = 5,
    kSocialStatusNone = 6,
};

enum SecondarySocialType {
    kSecondarySocialAny = 0,
    kSecondarySocialGameCenter = 1,
    kSecondarySocialPlayGames = 2,
};

class SocialManager {
public:
    static void create();
    static void destroy();
    static SocialManager* getInstance();

    // ---- availability (no state of their own)
    static bool isFacebookAvailable();
    static bool isGameCenterAvailable();
    static bool isPlayGamesAvailable();
    static bool isAnySocialFrameworkAvailable();
    static bool isAnySocialFrameworkLoggedIn();
    static bool isFacebookLoggedIn();
    static bool isGameCenterDataReady();
    static bool isPlayGamesAuthenticated();
    static bool isPlayGamesDataReady();

    // ---- status and listeners
    static SocialStatus getSocialStatus();
    void addSocialStatusListener(MWPopup* key, std::function<void(SocialStatus)> listener);
    void removeSocialStatusListener(MWPopup* key);
    void notifySocialStatusListeners();

    // ---- flows: true when started, false while another one runs
    bool performSocialServerAuthentication(bool silent, bool silentSecondary, SecondarySocialType type);
    bool performFacebookServerAuthentication(bool silent);
    bool performSecondarySocialServerAuthentication(bool silent, SecondarySocialType type);
    bool isAuthenticating() const { return mbAuthenticating; }

    // ---- log-outs
    static void logOutFacebook();
    static void logOutPlayGames();

private:
    SocialManager() = default;
    // Steps of the flows; each callback checks that this manager is still the current one.
    bool startFacebookLogIn(bool silent, std::function<void()> onDone);
    bool startSecondaryLogIn(bool silent, SecondarySocialType type, std::function<void()> onDone);
    void serverStep();
    std::function<void(bool)> serverStepDone();

    bool mbAuthenticating = false;
    bool mbFacebookPending = false;
    bool mbSecondaryPending = false;
    bool mbServerStepStarted = false;
    std::map<MWPopup*, std::vector<std::function<void(SocialStatus)>>> mListeners;
    // Expires with this manager: late callbacks find it gone.
    std::shared_ptr<bool> mpAlive = std::make_shared<bool>(true);
};

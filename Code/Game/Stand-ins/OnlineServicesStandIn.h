#pragma once
// Stand-in for the online services the action conductor talks to until
// their issues build them: the gift messenger
// (`GiftMessengerManager::AddNewFriends`), the social manager's availability
// tests and log-outs that the options popup and tab use (`SocialManager`), and
// who the player is to Facebook and Game Center, which the game server's
// login gathers (`FacebookManager`, `GameCenterManager`).
// Plain recorded state, so tests can see what was asked; replace each call
// with the real manager's.
#include <cstdint>
#include <string>
#include <vector>

class OnlineServicesStandIn {
public:
    static std::vector<std::string>& NewFriendsGiven();

    // The social frameworks as this build has them: none until the social
    // issue brings its simulations; tests switch them on.
    struct Social {
        bool facebookBuiltIn = false;
        bool facebookLoggedIn = false;
        bool gameCenterAvailable = false;
        bool playGamesBuiltIn = false;
        bool playGamesSignedIn = false;
        // A log-out asked while this is set fails: the player stays logged in.
        bool failLogOut = false;
        // Who the player is to each framework once its data is ready
        // (`FacebookManager`, `GameCenterManager`), and the friends it knows:
        // what the game server's authentication gathers.
        std::string facebookId;
        std::string facebookName;
        std::vector<std::string> facebookFriendIds;
        bool gameCenterDataReady = false;
        std::string gameCenterId;
        std::string gameCenterAlias;
        std::vector<std::string> gameCenterFriendIds;
    };
    static Social& SocialState();
    // What the social manager was asked, in order ("logOutFromFacebook",
    // "onSocialFrameworkStatusChanged", ...).
    static std::vector<std::string>& SocialCalls();
    // Facebook is built in and the player is not in child protection (2).
    static bool isFacebookAvailable();
    static bool isFacebookLoggedIn();
    // The game-services login, likewise never in child protection.
    static bool isPlayGamesAvailable();
    static bool isPlayGamesAuthenticated();
    static bool isAnySocialFrameworkAvailable();
    // Game Center is there (child protection does not hide it).
    static bool isGameCenterAvailable();
    static bool isAnySocialFrameworkLoggedIn();
    // Logs out, then tells the game server that the social login changed.
    static void logOutFromFacebook();
    // Signs out, tells the game server, logs "Deauthenticated play games"
    // and posts the Play Games deauthenticated event (317).
    static void logOutFromPlayGames();

    static void Reset();
};

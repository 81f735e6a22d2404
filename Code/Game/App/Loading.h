#pragma once
// The game's start-up and tear-down steps: they create, load and destroy the
// process-wide singletons in a fixed order. The launch runs InitializeCore
// before the splash; the main menu runs the save, terms, tracking, social,
// dynamic-data and notification steps behind its loading popup; the
// application's destructor runs ResetDynamicState and Shutdown.
//
// Each step logs its name (and, where it loads much, its time). Every
// singleton created or destroyed is also noted in the journal, which the
// tests read to hold the order fixed.
#include <functional>
#include <string>
#include <vector>

class Loading {
public:
    static inline bool mbAdditionalAtlasesLoaded = false;
    static inline bool mbStaticConfigInitialized = false;
    static inline bool mbSaveInitialized = false;
    static inline bool mbDynamicConfigInitialized = false;
    static inline bool mbSocialInitialized = false;
    static inline bool mbNotificationsInitialized = false;
    static inline bool mbTermsInitialized = false;
    static inline bool mbTrackingInitialized = false;

    static void InitializeCore();
    static void LoadGlobalAtlases();
    static void InitializeStaticConfig();
    // Calls onDone once the save storage is settled; never when the save was
    // written by a newer build (the update popup stops the start there).
    static void InitializeSave(std::function<void()> onDone);
    static void InitializeTerms(std::function<void()> onDone);
    static void InitializeTracking();
    static void InitializeSocial();
    static void InitializeDynamicConfig();
    // Runs only the named manager creations of the dynamic step
    // ("AchievementManager::create", "Profile::create",
    // "ChallengeManager::create"), as that step runs them: for the tests that
    // need the managers without the rest of a launch.
    static void CreateDynamicManagers(const std::vector<std::string>& names);
    static void InitializeNotifications();
    static void LoadAdditionalAtlases();
    static void ResetDynamicState();
    static void Shutdown();

    // The sheets of each loading step, in load order.
    static const std::vector<std::string>& GlobalAtlases();
    static const std::vector<std::string>& AdditionalAtlases();

    // "Settings::create", "ORVEventDispatcher::destroy", ... in the order they
    // happened since the last ClearJournal.
    static const std::vector<std::string>& Journal();
    static void ClearJournal();
    // Back to the state of a fresh process (tests).
    static void ResetFlags();

private:
    static void OnCloudAuthenticated(bool authenticated, std::function<void()> onDone);
    static void CheckCloudContainer(std::function<void()> onDone, bool cloudPath);
    static void FinishSave(std::function<void()> onDone, bool cloudPath);
};

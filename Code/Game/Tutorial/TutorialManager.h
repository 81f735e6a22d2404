#pragma once
// Decides when each scripted tutorial runs, runs it, and remembers which
// tutorials and which dialog lines the player has seen. One tutorial is
// current at a time; requests that cannot be served wait in a queue saved
// with the game and are tried again when the next scene is entered. The
// steps of each tutorial are its script (TutorialScripts); dialogs go
// through the notice queue as dialog notices. Main thread only.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Events/ORVEventListener.h"
#include "Save/ISerializable.h"

class DialogDefinition;
class MWScene;
class ORVEventListenerFunctional;

class TutorialManager : public ISerializable, public ORVEventListener {
public:
    static constexpr int kNoTutorial = -1;
    static constexpr int kLastTutorialType = 66;
    static constexpr const char* kDocumentName = "tutorialManager.orv";

    static TutorialManager* getInstance();
    static void create();
    static void destroy();

    void playOrQueueTutorial(MWScene* scene, int type);
    bool wasTutorialPlayed(int type) const;
    bool resumeTutorials(MWScene* scene);
    bool canPlayTutorial(MWScene* scene, int type) const;
    bool playTutorial(MWScene* scene, int type);
    bool addToQueue(int type);
    bool playQueuedTutorials(MWScene* scene);
    void removeAttemptedFromQueue();
    // End the tutorial of the type; nothing happens unless it is the current
    // one (a late callback of an ended script must not end its successor).
    void finishTutorial(int type);
    void cancelTutorial(int type);
    // What the lesson teaches was done while it waited for its turn (or ran):
    // it counts as played, and leaves the queue.
    void finishWaitingTutorial(int type);
    bool displayDialog(DialogDefinition* dialog, int sectionIndex, bool force, std::function<void()> onDismissed,
                       std::function<void()> onNothingShown);
    static std::string getTutorialName(int type);

    int GetCurrentTutorial() const { return meCurrentTutorial; }
    const std::vector<int>& GetQueue() const { return mvTutorialQueue; }
    int GetPlayCount(int type) const;
    int GetDialogDisplayedCount(int dialogId, int section) const;
    bool IsDialogSectionQueued(int dialogId, int section) const;
    bool IsStarted() const { return mbStarted; }
    // The type resumeTutorials is starting again (it was current when the
    // last scene was left or the game ended), or kNoTutorial.
    int GetResumingTutorial() const { return miResumingTutorial; }
    // What was asked for in this run, in order, and how often scenes resumed
    // (the debug panel and tests read them).
    const std::vector<int>& GetRequestLog() const { return mRequestLog; }
    int GetResumeCount() const { return miResumeCount; }
    void ClearRequestLog()
    {
        mRequestLog.clear();
        miResumeCount = 0;
    }

    // A wait of the current script: the listener is dropped (and deleted)
    // when the scene changes or the manager goes, whichever comes first.
    void AddScriptListener(ORVEventListenerFunctional* listener);
    // Drops one wait (its function may call this on itself).
    void DropScriptListener(ORVEventListenerFunctional* listener);
    // What the current script does when its scene goes, besides losing its
    // waits (run once, after the waits are dropped).
    void SetSceneChangeCleanup(std::function<void()> cleanup) { mSceneChangeCleanup = std::move(cleanup); }
    // Drops every wait the scripts left behind.
    void RemoveScriptListeners();
    // A wait that outlives its scene (a name given in a later one), one per
    // lesson: kept until its step reports done or the manager goes. A second
    // one for the same lesson is dropped (the first still waits).
    bool AddLastingListener(int type, ORVEventListenerFunctional* listener);
    void DropLastingListener(int type);
    bool HasLastingListener(int type) const { return mLastingListeners.count(type) != 0; }
    size_t GetScriptListenerCount() const { return mScriptListeners.size(); }

    SaveLoadOperationStatus Save() override;
    SaveLoadOperationStatus Load() override;
    std::string ToJson() const;
    SaveLoadOperationStatus FromJson(const std::string& text);

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

private:
    TutorialManager();
    ~TutorialManager() override;

    void requestTutorial(int type);
    // The lesson the last line of a dialog asks for once read, or kNoTutorial.
    static int lessonAfterDialog(int dialogId);
    void endCurrent(int type, bool finished);
    void logCompleted(int type) const;

    std::set<std::pair<int, int>> msQueuedDialogSections;
    std::map<std::pair<int, int>, int> mmDialogDisplayedCounts;
    std::map<int, int> mmTutorialPlaysCounts;
    int meCurrentTutorial = kNoTutorial;
    // The saved current type while resumeTutorials starts it again.
    int miResumingTutorial = kNoTutorial;
    std::vector<int> mvTutorialQueue;
    std::vector<int> mvAttemptedTutorials;
    bool mbStarted = false;
    // A script's first step is running (playTutorial), and its type.
    bool mbStartingScript = false;
    int miStartingTutorial = kNoTutorial;
    // The dialog being queued is the game's own (event 65), no lesson's.
    bool mbQueuingEventDialog = false;
    std::vector<ORVEventListenerFunctional*> mScriptListeners;
    std::map<int, ORVEventListenerFunctional*> mLastingListeners;
    std::function<void()> mSceneChangeCleanup;
    std::vector<int> mRequestLog;
    int miResumeCount = 0;
};

// Runs fn once no in-game notice is queued or showing (now, when that holds
// already). A wait that outlives its scene is dropped with the scene change.
void RunWhenNotificationsFinish(std::function<void()> fn);

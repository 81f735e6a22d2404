#pragma once
// The tutorial manager as a test sees it: what the game asked of it, and a
// tutorial state given to it as a saved document would give it.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Data/DefinitionsManager.h"
#include "Data/DialogDefinition.h"
#include "Tutorial/FingerPointer.h"
#include "Tutorial/TutorialManager.h"

namespace gametest {

// The tutorial's fingers standing on a node (the map, the banner, a button).
inline std::vector<FingerPointer*> fingersOn(kiln::Node* node)
{
    std::vector<FingerPointer*> fingers;
    if (node)
        for (kiln::Node* child : node->getChildren())
            if (auto* finger = dynamic_cast<FingerPointer*>(child))
                fingers.push_back(finger);
    return fingers;
}

// The tutorial document's lists, written with appends only (gcc 12 at -O2
// warns falsely of overlapping copies on a literal added to a string).
inline void appendItem(std::string& list, const std::string& item)
{
    if (!list.empty())
        list += ',';
    list += item;
}

// "[a,b,...]".
inline std::string bracketed(std::initializer_list<int> values)
{
    std::string text(1, '[');
    for (int value : values) {
        if (text.size() > 1)
            text += ',';
        text += std::to_string(value);
    }
    text += ']';
    return text;
}

inline TutorialManager* tutorials()
{
    return TutorialManager::getInstance();
}

// Every request since the last reset, in order.
inline std::vector<int> tutorialRequests()
{
    return tutorials() ? tutorials()->GetRequestLog() : std::vector<int>();
}

inline int tutorialResumes()
{
    return tutorials() ? tutorials()->GetResumeCount() : 0;
}

// The state of a fresh profile, with the types counted as played (read as
// the tutorial document would be), and no requests seen.
inline void resetTutorials(std::initializer_list<int> played = {})
{
    TutorialManager* manager = tutorials();
    if (!manager)
        return;
    std::string plays;
    for (int type : played)
        appendItem(plays, bracketed({type, 1}));
    manager->FromJson("{\"meCurrentTutorial\": -1, \"mmTutorialPlaysCounts\": [" + plays + "]}");
    manager->ClearRequestLog();
}

// Adds the types to the played ones (the rest of the state kept).
inline void markTutorialsPlayed(const std::vector<int>& types)
{
    TutorialManager* manager = tutorials();
    if (!manager)
        return;
    std::string plays;
    for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type) {
        bool played = manager->wasTutorialPlayed(type);
        for (int t : types)
            played = played || t == type;
        if (played)
            appendItem(plays, bracketed({type, 1}));
    }
    std::string queue;
    for (int type : manager->GetQueue())
        appendItem(queue, std::to_string(type));
    manager->FromJson("{\"meCurrentTutorial\": " + std::to_string(manager->GetCurrentTutorial()) +
                      ", \"mmTutorialPlaysCounts\": [" + plays + "], \"mvTutorialQueue\": [" + queue + "]}");
}

inline void markTutorialsPlayed(std::initializer_list<int> types)
{
    markTutorialsPlayed(std::vector<int>(types));
}

// Every type counted as played but the one under test, so that no other
// lesson speaks first.
inline void markTutorialsPlayedBut(int left)
{
    std::vector<int> others;
    for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type)
        if (type != left)
            others.push_back(type);
    markTutorialsPlayed(others);
}

} // namespace gametest

#include "Notifications/PNManager.h"

namespace gametest {

// The player sends every notice away as the back key does (the tutorial's
// dialog lines among them), letting the given advance run the time.
template <typename Advance>
inline void dismissNotices(Advance advance)
{
    for (int i = 0; i < 60; ++i) {
        PNManager* notices = PNManager::getInstance();
        if (!notices || notices->AreNotificationsFinished())
            return;
        notices->HideCurrentNotificationIfIdle();
        advance(0.5);
    }
}

} // namespace gametest

namespace gametest {

// A player who has seen every line of the dialogs (show-once lines are not
// said again); the rest of the tutorial state kept.
inline void markDialogsSeen(const std::vector<int>& dialogIds)
{
    TutorialManager* manager = tutorials();
    DefinitionsManager* store = DefinitionsManager::getInstance();
    if (!manager || !store)
        return;
    std::string seen;
    for (int id : dialogIds)
        if (DialogDefinition* dialog = store->GetDialogDefinition(id))
            for (size_t line = 0; line < dialog->GetLines().size(); ++line)
                appendItem(seen, bracketed({id, static_cast<int>(line), 1}));
    std::string plays;
    for (int type = 0; type <= TutorialManager::kLastTutorialType; ++type)
        if (manager->wasTutorialPlayed(type))
            appendItem(plays, bracketed({type, 1}));
    manager->FromJson("{\"meCurrentTutorial\": " + std::to_string(manager->GetCurrentTutorial()) +
                      ", \"mmTutorialPlaysCounts\": [" + plays + "], \"mmDialogDisplayedCounts\": [" + seen + "]}");
}

inline void markDialogsSeen(std::initializer_list<int> dialogIds)
{
    markDialogsSeen(std::vector<int>(dialogIds));
}

} // namespace gametest

namespace gametest {

// One dialog row taken out of the loaded tables for as long as it lives, as
// if our content had none of that id (the lessons must cope); put back when
// it goes.
class DroppedDialog {
public:
    explicit DroppedDialog(int id) : id_(id)
    {
        if (DefinitionsManager* store = DefinitionsManager::getInstance()) {
            auto& rows = const_cast<DefinitionsManager::Owned<DialogDefinition>&>(store->GetDialogs());
            if (auto it = rows.find(id); it != rows.end()) {
                row_ = std::move(it->second);
                rows.erase(it);
            }
        }
    }
    ~DroppedDialog()
    {
        if (DefinitionsManager* store = DefinitionsManager::getInstance(); store && row_)
            const_cast<DefinitionsManager::Owned<DialogDefinition>&>(store->GetDialogs())[id_] = std::move(row_);
    }
    DroppedDialog(const DroppedDialog&) = delete;
    DroppedDialog& operator=(const DroppedDialog&) = delete;
    bool Dropped() const { return row_ != nullptr; }

private:
    int id_;
    std::unique_ptr<DialogDefinition> row_;
};

} // namespace gametest

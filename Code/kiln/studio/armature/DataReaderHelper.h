#pragma once
// Reads armature description files (XML, and JSON in ".json"/".ExportJson")
// into armature, animation and texture records and hands each to the
// armature data manager. Each path is read once until it is forgotten.
//
// A file is read either at once on the calling thread, or in the background:
// a worker thread reads and parses it into records, and the main thread,
// polled by the director's scheduler, registers one finished file a frame,
// loads the sprite sheets it lists (textures are made on the main thread
// only) and calls the requester back. The worker never changes the data
// manager; it only looks up armatures there, under the hand-off lock.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "kiln/base/Ref.h"

namespace kiln {
class Scheduler;
}

namespace kilnstudio {

class AnimationData;
class ArmatureData;
class TextureData;

// One background read: what it was asked, and the records and sprite sheets
// it produced, waiting for the main thread. Each record holds one reference
// that the task owns.
struct ArmatureLoadTask {
    ~ArmatureLoadTask();

    std::string path;
    std::string fullPath;
    std::string baseDirectory;
    // The data manager's sprite-sheet switch when the read was asked for.
    bool autoLoadSprites = false;
    // The path had been read before: nothing is read again.
    bool alreadyRead = false;
    std::function<void()> callback;

    std::vector<ArmatureData*> armatures;
    std::vector<AnimationData*> animations;
    std::vector<TextureData*> textures;
    // Sprite-sheet base paths (without extension), loaded by the main thread.
    std::vector<std::string> sheets;
};

// The state of one read.
struct ArmatureLoadContext {
    // Set for a background read: records are collected in it instead of
    // handed to the data manager, and sprite sheets are queued.
    ArmatureLoadTask* backgroundTask = nullptr;
    std::deque<std::string> pendingSheets;
    float contentScale = 1.0f;
    std::string fileName;
    std::string baseDirectory;
    float editorVersion = 0.0f;
    float formatVersion = 0.0f;
};

class DataReaderHelper : public kiln::Ref {
public:
    static DataReaderHelper* getInstance();
    // Stops the worker (a read under way finishes, queued ones are dropped
    // without their callbacks) and deletes the reader; the next getInstance
    // makes a new one. The director calls it when it purges.
    static void destroyInstance();

    ~DataReaderHelper() override;

    void readDescriptionFile(const std::string& path);
    // Reads the file on the worker thread; the callback runs on the main
    // thread once the file's records are registered (at once in a later
    // frame when the path was read before). Needs a director.
    void readDescriptionFileAsync(const std::string& path, bool autoLoadSprites, std::function<void()> callback);
    void forgetDescriptionFile(const std::string& path);
    void readXmlDescription(const std::string& text, ArmatureLoadContext& context);
    void readJsonDescription(const std::string& text, ArmatureLoadContext& context);

    // Reads waiting for the worker or for the main thread.
    int getPendingCount() const { return _outstanding; }

    // Taken by the worker to look armatures up in the data manager, and by
    // the data manager to change its armature records. Recursive, so that
    // the main thread may hold it across a whole hand-off.
    static std::recursive_mutex& handOffLock();

    // Bone name -> parent name of the armature called name, from the records
    // of the read under way, then of finished reads not yet registered, then
    // of the data manager. Empty when the armature is unknown.
    std::unordered_map<std::string, std::string> boneParents(const std::string& name,
                                                             const ArmatureLoadContext& context);

private:
    DataReaderHelper() = default;

    // The worker thread's body.
    void work();
    // The per-frame poll on the main thread.
    void handOffFinished(float dt);
    void stopWorker();

    std::unique_ptr<std::thread> _worker;
    std::mutex _sleepLock;
    std::condition_variable _wakeUp;
    std::mutex _requestLock;
    std::deque<ArmatureLoadTask*> _requests;
    std::mutex _responseLock;
    std::deque<ArmatureLoadTask*> _responses;
    bool _stop = false;
    // Main thread only.
    int _outstanding = 0;
    kiln::Scheduler* _scheduler = nullptr;
};

} // namespace kilnstudio

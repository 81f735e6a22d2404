/*
 * Turns XML or JSON armature descriptions into armature, animation and texture records for
 * ArmatureDataManager. An immediate read registers records as they are parsed; a background read
 * collects them in an ArmatureLoadTask, which passes from the request queue through one worker
 * thread to the response queue, where handOffFinished picks it up and registers them. Armatures
 * must be parsed before animations: XML animations look up bone parents in them, and JSON
 * animations use the format version they set. A process-wide list of paths keeps a file from being
 * read again until it is forgotten.
 */
#include "kiln/studio/armature/DataReaderHelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <tinyxml2.h>

#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/base/Scheduler.h"
#include "kiln/math/MathBase.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/studio/armature/ArmatureDataManager.h"
#include "kiln/studio/DictionaryHelper.h"
#include "kiln/studio/armature/ArmatureDisplayData.h"
#include "kiln/studio/armature/ParticleDisplayData.h"
#include "kiln/studio/armature/SpriteDisplayData.h"
#include "kiln/studio/armature/TransformHelp.h"
#include "kiln/base/JsonText.h"

namespace kilnstudio {

using kiln::kDegreesToRadians;

namespace {

// The paths read so far, for the whole process.
std::vector<std::string>& readFiles()
{
    // The worker thread does not touch this list. readDescriptionFileAsync looks the path up
    // beforehand and carries the answer to the worker in the task's alreadyRead flag.
    static std::vector<std::string> files;
    return files;
}

constexpr double kPi = 3.141592653589793;

using tinyxml2::XMLElement;

// From version 2 on, positions and pivots come from the kiln_ attributes instead of the plain
// ones. The root's version must therefore be in the context before frames or textures are read.
bool editorVersion2(const ArmatureLoadContext& context) { return context.editorVersion >= 2.0f; }

// "twE": the text "NaN" is linear; 2 is stored as 3.
void readEasing(const XMLElement* element, int* easing)
{
    const char* text = element->Attribute("twE");
    if (!text)
        return;
    // Compared as text first, because "NaN" is not an integer: the query below would fail on it
    // and leave the previous easing in place.
    if (std::strcmp(text, "NaN") == 0) {
        *easing = 0;
        return;
    }
    int value = 0;
    if (element->QueryIntAttribute("twE", &value) == tinyxml2::XML_SUCCESS)
        *easing = value == 2 ? 3 : value;
}

// Maps a blend mode number to a source and destination factor pair. Modes without a case share the
// default pair. A frame with no readable "bd" attribute never gets here and keeps the pair
// FrameData starts with.
kiln::BlendFunc blendOf(int mode)
{
    switch (mode) {
    case 0: return {770, 771};
    case 3: return {774, 771};
    case 5: return {1, 769};
    case 8: return {770, 1};
    default: return {1, 771};
    }
}

// A colour channel: percentage x 2.55 plus offset, truncated, then kept in
// 0..255.
int channel(int percent, int offset)
{
    // For example, 50 percent with offset 10 comes to about 137.5 and is stored as 137, while 50
    // percent with offset 200 comes to about 327.5 and is stored as 255. Negative sums end as 0.
    const double value = std::trunc(static_cast<double>(percent) * 2.55 + static_cast<double>(offset));
    if (!(value > 0.0))
        return 0;
    return value >= 255.0 ? 255 : static_cast<int>(value);
}

// The returned bone carries its creator's reference, which readArmature drops after adding the
// bone to the armature. The other read functions here that return a record work the same way.
BoneData* readBone(const XMLElement* element)
{
    auto* bone = new BoneData();
    bone->init();
    if (const char* name = element->Attribute("name"))
        bone->name = name;
    if (const char* parent = element->Attribute("parent"))
        bone->parentName = parent;
    element->QueryIntAttribute("z", &bone->zOrder);
    for (const XMLElement* d = element->FirstChildElement("d"); d; d = d->NextSiblingElement("d")) {
        int isArmature = 0;
        DisplayData* display = nullptr;
        // A missing, unreadable or zero isArmature gives a sprite display.
        if (d->QueryIntAttribute("isArmature", &isArmature) == tinyxml2::XML_SUCCESS && isArmature != 0)
            display = new ArmatureDisplayData();
        else
            display = new SpriteDisplayData();
        if (const char* name = d->Attribute("name"))
            display->displayName = name;
        bone->addDisplay(display);
        display->release();
    }
    return bone;
}

ArmatureData* readArmature(const XMLElement* element)
{
    auto* armature = new ArmatureData();
    armature->init();
    if (const char* name = element->Attribute("name"))
        armature->name = name;
    for (const XMLElement* b = element->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        BoneData* bone = readBone(b);
        armature->addBone(bone);
        bone->release();
    }
    return armature;
}

// Reads one key frame. Attributes that are missing or unreadable leave the FrameData defaults
// alone, since the queries write only on success. With a parentFrame the result is expressed
// relative to that frame; without one the values stay as the file gives them, after the sign and
// unit changes.
FrameData* readFrame(const XMLElement* element, const XMLElement* parentFrame, const ArmatureLoadContext& context)
{
    auto* frame = new FrameData();
    if (const char* text = element->Attribute("mov"))
        frame->movementName = text;
    if (const char* text = element->Attribute("evt"))
        frame->eventName = text;
    if (const char* text = element->Attribute("sd"))
        frame->soundName = text;
    if (const char* text = element->Attribute("sdE"))
        frame->soundEffectName = text;
    element->QueryBoolAttribute("tweenFrame", &frame->tweened);
    const char* xKey = editorVersion2(context) ? "kiln_x" : "x";
    const char* yKey = editorVersion2(context) ? "kiln_y" : "y";
    element->QueryFloatAttribute(xKey, &frame->x);
    // The records use the opposite y direction to the file. The sign is turned only when the
    // attribute was really read, so a default is not negated.
    if (element->QueryFloatAttribute(yKey, &frame->y) == tinyxml2::XML_SUCCESS)
        frame->y = -frame->y;
    element->QueryFloatAttribute("cX", &frame->scaleX);
    element->QueryFloatAttribute("cY", &frame->scaleY);
    if (element->QueryFloatAttribute("kX", &frame->skewX) == tinyxml2::XML_SUCCESS)
        frame->skewX *= kDegreesToRadians;
    // Degrees become radians and the sign is turned as well, unlike skewX, which keeps its sign.
    if (element->QueryFloatAttribute("kY", &frame->skewY) == tinyxml2::XML_SUCCESS)
        frame->skewY *= -kDegreesToRadians;
    element->QueryIntAttribute("dr", &frame->duration);
    element->QueryIntAttribute("dI", &frame->displayIndex);
    element->QueryIntAttribute("z", &frame->zOrder);
    element->QueryFloatAttribute("twR", &frame->tweenRotations);
    int blend = 0;
    if (element->QueryIntAttribute("bd", &blend) == tinyxml2::XML_SUCCESS)
        frame->blendFunc = blendOf(blend);
    if (const XMLElement* colour = element->FirstChildElement("colorTransform")) {
        int a = 0, r = 0, g = 0, b = 100, aM = 0, rM = 0, gM = 0, bM = 0;
        colour->QueryIntAttribute("a", &a);
        colour->QueryIntAttribute("r", &r);
        colour->QueryIntAttribute("g", &g);
        colour->QueryIntAttribute("b", &b);
        colour->QueryIntAttribute("aM", &aM);
        colour->QueryIntAttribute("rM", &rM);
        colour->QueryIntAttribute("gM", &gM);
        colour->QueryIntAttribute("bM", &bM);
        // The attributes ending in M are the percentages and the plain ones the offsets, so the
        // order of the arguments matters.
        frame->a = channel(aM, a);
        frame->r = channel(rM, r);
        frame->g = channel(gM, g);
        frame->b = channel(bM, b);
        frame->useColor = true;
    }
    readEasing(element, &frame->easing);
    // The parent's values go through the same sign and unit changes as the frame's own before the
    // two are combined; otherwise radians would be set against degrees. Only position and skew are
    // read, so the parent's scale stays at its BaseData default.
    if (parentFrame) {
        BaseData parent;
        parentFrame->QueryFloatAttribute(xKey, &parent.x);
        if (parentFrame->QueryFloatAttribute(yKey, &parent.y) == tinyxml2::XML_SUCCESS)
            parent.y = -parent.y;
        if (parentFrame->QueryFloatAttribute("kX", &parent.skewX) == tinyxml2::XML_SUCCESS)
            parent.skewX *= kDegreesToRadians;
        if (parentFrame->QueryFloatAttribute("kY", &parent.skewY) == tinyxml2::XML_SUCCESS)
            parent.skewY *= -kDegreesToRadians;
        TransformHelp::makeRelativeToParent(*frame, parent);
    }
    return frame;
}

// One step of unwrapping towards the following frame's angle.
void unwrap(float* earlier, float later)
{
    // Taken in double, so that the comparison with pi and the added full turn are not rounded to
    // float before the final store.
    const double difference = static_cast<double>(later) - *earlier;
    // With an earlier angle of -3.0 and a later one of 3.0 the difference is 6.0, more than pi, so
    // the earlier angle becomes about 3.283. Tweening then covers about 0.28 radians instead of
    // nearly a full turn.
    if (difference < -kPi || difference > kPi)
        *earlier = static_cast<float>(*earlier + (difference > 0 ? 2.0 * kPi : -2.0 * kPi));
}

// Reads one bone's frames, turning durations into start indexes: durations of 5 and 3 give frames
// at 0 and 5, a track duration of 8 and a closing copy at 8. If parentTrack is given, each frame
// is made relative to the parent frame that covers its start time.
MovementBoneData* readTrack(const XMLElement* element, const XMLElement* parentTrack, const ArmatureLoadContext& context)
{
    auto* track = new MovementBoneData();
    track->init();
    element->QueryFloatAttribute("sc", &track->scale);
    // A delay of 1 is stored as 0; zero and negative delays stay as read.
    if (element->QueryFloatAttribute("dl", &track->delay) == tinyxml2::XML_SUCCESS && track->delay > 0.0f)
        track->delay -= 1.0f;
    if (const char* name = element->Attribute("name"))
        track->name = name;

    // Gathered once so that the loop below can walk parent and child frames side by side with a
    // single index that moves forward only.
    std::vector<const XMLElement*> parentFrames;
    if (parentTrack) {
        for (const XMLElement* f = parentTrack->FirstChildElement("f"); f; f = f->NextSiblingElement("f"))
            parentFrames.push_back(f);
    }
    // Computed wide: frame durations from a file could overflow an int sum.
    long long parentStart = 0;
    long long parentLength = 0;
    const XMLElement* parentFrame = nullptr;
    size_t parentIndex = 0;
    long long start = 0;
    for (const XMLElement* f = element->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
        if (parentTrack) {
            // Advances to the parent frame whose span holds start. With parent durations of 10 and
            // 10, a child frame at 12 passes the span 0 to 10 and stops at 10 to 20. A parent
            // frame of length 0 covers nothing and is stepped over. When the parent runs out of
            // frames first, its last one stays in use.
            while (parentIndex < parentFrames.size() &&
                   (!parentFrame || start < parentStart || start >= parentStart + parentLength)) {
                parentFrame = parentFrames[parentIndex];
                parentStart += parentLength;
                // Starts from the previous parent frame's length, so a frame without a readable
                // "dr" is given the same length as the one before it.
                int length = static_cast<int>(parentLength);
                parentFrame->QueryIntAttribute("dr", &length);
                parentLength = length;
                ++parentIndex;
            }
        }
        FrameData* frame = readFrame(f, parentFrame, context);
        frame->frameIndex = static_cast<int>(std::clamp<long long>(start, INT32_MIN, INT32_MAX));
        track->addFrame(frame);
        // The sum is formed in long long and start is clamped again below, so it cannot overflow
        // however many frames the track has.
        const long long end = start + frame->duration;
        track->duration = static_cast<float>(end);
        frame->release();
        start = std::clamp<long long>(end, INT32_MIN, INT32_MAX);
    }
    // Runs from the back so that each frame is compared with a neighbour that has already been
    // adjusted, and a full turn added late in the track carries on to the frames before it. With
    // no frames j starts at -1 and the loop is skipped.
    for (ssize_t j = track->frames.size() - 1; j > 0; --j) {
        FrameData* later = track->frames.at(j);
        FrameData* earlier = track->frames.at(j - 1);
        unwrap(&earlier->skewX, later->skewX);
        unwrap(&earlier->skewY, later->skewY);
    }
    // Repeats the final frame at the track's end, so that its pose has a key at both the start and
    // the end of its duration. An empty track gets no such frame, as there is nothing to copy.
    if (!track->frames.empty()) {
        auto* last = new FrameData();
        last->copyFrom(track->frames.back());
        // The duration is a float that may lie outside the int range, and converting such a value
        // without the clamp would be undefined.
        last->frameIndex = static_cast<int>(std::clamp<double>(track->duration, INT32_MIN, INT32_MAX));
        track->addFrame(last);
        last->release();
    }
    return track;
}

// Reads one movement and its bone tracks. The parents map gives the parent's name for each bone
// name; it comes from the armature that has the same name as the animation.
MovementData* readMovement(const XMLElement* element, const std::unordered_map<std::string, std::string>& parents,
                           const ArmatureLoadContext& context)
{
    auto* movement = new MovementData();
    if (const char* name = element->Attribute("name"))
        movement->name = name;
    element->QueryIntAttribute("dr", &movement->duration);
    element->QueryIntAttribute("to", &movement->transitionFrames);
    element->QueryIntAttribute("drTW", &movement->tweenFrames);
    int loop = 0;
    if (element->QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS)
        movement->loop = loop != 0;
    readEasing(element, &movement->easing);

    for (const XMLElement* b = element->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        const char* name = b->Attribute("name");
        const std::string boneName = name ? name : "";
        // When a bone name occurs twice in a movement, the first track is kept and the later ones
        // are ignored.
        if (movement->getMovementBone(boneName))
            continue;
        // Stays null for a root bone, for a bone the armature does not know, and for a parent with
        // no track in this movement. The frames are then not made relative to anything.
        const XMLElement* parentTrack = nullptr;
        const auto bone = parents.find(boneName);
        if (bone != parents.end() && !bone->second.empty()) {
            // Searches the whole movement rather than the tracks read so far, because the parent's
            // element may come after the child's.
            for (const XMLElement* p = element->FirstChildElement("b"); p; p = p->NextSiblingElement("b")) {
                const char* parentName = p->Attribute("name");
                if (parentName && bone->second == parentName) {
                    parentTrack = p;
                    break;
                }
            }
        }
        MovementBoneData* track = readTrack(b, parentTrack, context);
        movement->addMovementBone(track);
        track->release();
    }
    return movement;
}

AnimationData* readAnimation(const XMLElement* element, const ArmatureLoadContext& context)
{
    auto* animation = new AnimationData();
    if (const char* name = element->Attribute("name"))
        animation->name = name;
    // Armature and animation are matched by name. If no armature of that name can be found, the
    // map is empty and the frames keep their unadjusted values.
    const auto parents = DataReaderHelper::getInstance()->boneParents(animation->name, context);
    for (const XMLElement* mov = element->FirstChildElement("mov"); mov; mov = mov->NextSiblingElement("mov")) {
        MovementData* movement = readMovement(mov, parents, context);
        animation->addMovement(movement);
        movement->release();
    }
    return animation;
}

// Converts the pivot from file units to fractions of the size, with y measured from the opposite
// edge. A width of 80 with pX 20 gives pivotX 0.25; a height of 100 with pY 25 gives pivotY 0.75.
TextureData* readTexture(const XMLElement* element, const ArmatureLoadContext& context)
{
    auto* texture = new TextureData();
    texture->init();
    if (const char* name = element->Attribute("name"))
        texture->name = name;
    float pX = 0.0f, pY = 0.0f, width = 0.0f, height = 0.0f;
    element->QueryFloatAttribute(editorVersion2(context) ? "kiln_pX" : "pX", &pX);
    element->QueryFloatAttribute(editorVersion2(context) ? "kiln_pY" : "pY", &pY);
    element->QueryFloatAttribute("width", &width);
    element->QueryFloatAttribute("height", &height);
    // A size of 0 keeps the default pivot instead of dividing by it.
    if (width != 0.0f && std::isfinite(pX / width))
        texture->pivotX = pX / width;
    if (height != 0.0f && std::isfinite((height - pY) / height))
        texture->pivotY = (height - pY) / height;
    for (const XMLElement* con = element->FirstChildElement("con"); con; con = con->NextSiblingElement("con")) {
        auto* contour = new ContourData();
        contour->init();
        for (const XMLElement* vt = con->FirstChildElement("con_vt"); vt; vt = vt->NextSiblingElement("con_vt")) {
            float vx = 0.0f, vy = 0.0f;
            vt->QueryFloatAttribute("x", &vx);
            vt->QueryFloatAttribute("y", &vy);
            // Negated for the same reason as the y of a frame: the records use the opposite
            // direction.
            contour->addVertex(kiln::Vec2(vx, -vy));
        }
        texture->addContour(contour);
        contour->release();
    }
    return texture;
}

// The records of a background read wait in its task; the reader's own
// reference goes with them. Otherwise the data manager takes them now.
void handOff(ArmatureLoadContext& context, ArmatureData* record, const std::string& owner)
{
    if (context.backgroundTask) {
        // The caller releases its own reference right after this call, so the task needs one of
        // its own to keep the record alive until the task is destroyed.
        record->retain();
        context.backgroundTask->armatures.push_back(record);
    } else {
        ArmatureDataManager::getInstance()->addArmatureData(record->name, record, owner);
    }
}

void handOff(ArmatureLoadContext& context, AnimationData* record, const std::string& owner)
{
    if (context.backgroundTask) {
        record->retain();
        context.backgroundTask->animations.push_back(record);
    } else {
        ArmatureDataManager::getInstance()->addAnimationData(record->name, record, owner);
    }
}

void handOff(ArmatureLoadContext& context, TextureData* record, const std::string& owner)
{
    if (context.backgroundTask) {
        record->retain();
        context.backgroundTask->textures.push_back(record);
    } else {
        ArmatureDataManager::getInstance()->addTextureData(record->name, record, owner);
    }
}

// An entry already in the map is kept, since emplace does not overwrite. A root bone is listed
// with an empty parent name, which readMovement treats as having no parent.
void addParentsOf(const ArmatureData& armature, std::unordered_map<std::string, std::string>* parents)
{
    for (const auto& [name, bone] : armature.bones)
        parents->emplace(name, bone->parentName);
}

// The last armature called name among records, or null.
const ArmatureData* findArmature(const std::vector<ArmatureData*>& records, const std::string& name)
{
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if ((*it)->name == name)
            return *it;
    }
    return nullptr;
}

// Created on demand by getInstance and cleared by the destructor, so that a later getInstance
// builds a fresh reader.
DataReaderHelper* s_instance = nullptr;

} // namespace

// Drops the references that the handOff overloads took. This happens after handOffFinished has
// given the records to the data manager, or when the reader goes while the task is still queued.
ArmatureLoadTask::~ArmatureLoadTask()
{
    for (ArmatureData* record : armatures)
        record->release();
    for (AnimationData* record : animations)
        record->release();
    for (TextureData* record : textures)
        record->release();
}

DataReaderHelper* DataReaderHelper::getInstance()
{
    if (!s_instance)
        s_instance = new DataReaderHelper();
    return s_instance;
}

// When this drops the last reference, the destructor joins the worker, so the call can wait until
// the file being read at that moment is finished.
void DataReaderHelper::destroyInstance()
{
    kiln::safeRelease(s_instance);
}

// Joins the worker before touching the queues, which is why both can be emptied here without
// taking their locks.
DataReaderHelper::~DataReaderHelper()
{
    stopWorker();
    // Reads never started and finished reads nobody will register: their
    // callbacks belong to a reader that is going, and their files count as
    // unread, so that a later load reads them.
    for (std::deque<ArmatureLoadTask*>* queue : {&_requests, &_responses}) {
        for (ArmatureLoadTask* task : *queue) {
            // A task with alreadyRead set did not add its path to the list, so the entry belongs
            // to another request and must stay.
            if (!task->alreadyRead)
                forgetDescriptionFile(task->path);
            delete task;
        }
        queue->clear();
    }
    // The scheduler is held from the first outstanding request to the last, so this applies when
    // the reader goes with requests still open.
    if (_scheduler) {
        _scheduler->unschedule(kiln::scheduleSelector(&DataReaderHelper::handOffFinished), this);
        kiln::safeRelease(_scheduler);
    }
    if (s_instance == this)
        s_instance = nullptr;
}

// Where both are needed, this lock is taken before _responseLock, in boneParents on the worker as
// well as in handOffFinished. Taking them in opposite orders could leave the two threads waiting
// for each other.
std::recursive_mutex& DataReaderHelper::handOffLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Returns the parent name of each bone of the named armature, or an empty map if the armature is
// unknown. An immediate read asks the data manager alone. A background read tries its own task
// first, then finished reads not yet registered, then the manager.
std::unordered_map<std::string, std::string> DataReaderHelper::boneParents(const std::string& name,
                                                                           const ArmatureLoadContext& context)
{
    std::unordered_map<std::string, std::string> parents;
    const ArmatureLoadTask* task = context.backgroundTask;
    if (!task) {
        if (const ArmatureData* armature = ArmatureDataManager::getInstance()->getArmatureData(name))
            addParentsOf(*armature, &parents);
        return parents;
    }
    // Armatures of the file being read are found here, as they are handed to the task before its
    // animations are parsed.
    if (const ArmatureData* armature = findArmature(task->armatures, name)) {
        addParentsOf(*armature, &parents);
        return parents;
    }
    // An earlier file may still wait for the main thread; the main thread
    // holds the hand-off lock from taking a finished read until its records
    // are registered, so each armature is found in one place or the other.
    std::lock_guard<std::recursive_mutex> handOff(handOffLock());
    {
        std::lock_guard<std::mutex> lock(_responseLock);
        // Newest response first, so that among waiting files with an armature of the same name the
        // one read last is used.
        for (auto it = _responses.rbegin(); it != _responses.rend(); ++it) {
            if (const ArmatureData* armature = findArmature((*it)->armatures, name)) {
                addParentsOf(*armature, &parents);
                return parents;
            }
        }
    }
    if (const ArmatureData* armature = ArmatureDataManager::getInstance()->getArmatureData(name))
        addParentsOf(*armature, &parents);
    return parents;
}

// Queues a read and returns without waiting; the callback runs later from handOffFinished, once
// the records are registered. A path that was already read still goes through the queue, so its
// callback also comes later and after those of earlier requests.
void DataReaderHelper::readDescriptionFileAsync(const std::string& path, bool autoLoadSprites,
                                                std::function<void()> callback)
{
    kiln::Director* director = kiln::Director::getInstance();
    // Leaves before anything is recorded: the path does not count as read and the callback is not
    // called.
    if (!director) {
        kiln::log("DataReaderHelper: no director to finish reading %s on", path.c_str());
        return;
    }
    auto* task = new ArmatureLoadTask();
    task->path = path;
    // Resolved here: the search and its cache belong to the main thread.
    task->fullPath = kiln::FileUtils::getInstance()->fullPathForFilename(path);
    // The slash is kept, so "anim/hero.xml" gives "anim/" and file names can be appended directly.
    // A path without a slash gives an empty directory.
    const size_t slash = path.rfind('/');
    task->baseDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    task->autoLoadSprites = autoLoadSprites;
    task->callback = std::move(callback);
    auto& files = readFiles();
    // Recorded when asked for, not when finished, so a second request made while the first is
    // still waiting does not read the file again. The single worker keeps the order, so the second
    // callback comes after the first file's records are registered.
    task->alreadyRead = std::find(files.begin(), files.end(), path) != files.end();
    if (!task->alreadyRead)
        files.push_back(path);

    // Started by the first request and kept for later ones. The stop flag is reset before the
    // thread exists, because a previous stopWorker leaves it set and the new worker would end at
    // once.
    if (!_worker) {
        {
            std::lock_guard<std::mutex> lock(_sleepLock);
            _stop = false;
        }
        _worker = std::make_unique<std::thread>(&DataReaderHelper::work, this);
    }
    // The frame callback is scheduled only while requests are outstanding; handOffFinished removes
    // it when the count returns to 0.
    if (_outstanding == 0) {
        _scheduler = director->getScheduler();
        _scheduler->retain();
        _scheduler->schedule(kiln::scheduleSelector(&DataReaderHelper::handOffFinished), this, 0, false);
    }
    ++_outstanding;

    // Held while the request is pushed and announced. The worker tests its condition under the
    // same lock, so the request cannot slip in between that test and its going to sleep, which
    // would lose the wake-up.
    std::lock_guard<std::mutex> sleep(_sleepLock);
    {
        std::lock_guard<std::mutex> lock(_requestLock);
        _requests.push_back(task);
    }
    _wakeUp.notify_one();
}

// Body of the worker thread. It takes requests in order, parses each outside the queue locks, so
// that more can be queued meanwhile, and moves the task to the responses. A task is owned by
// whichever side took it from a queue.
void DataReaderHelper::work()
{
    for (;;) {
        ArmatureLoadTask* task = nullptr;
        {
            std::unique_lock<std::mutex> sleep(_sleepLock);
            // Takes _requestLock while holding _sleepLock, the same order as in
            // readDescriptionFileAsync.
            _wakeUp.wait(sleep, [this] {
                std::lock_guard<std::mutex> lock(_requestLock);
                return _stop || !_requests.empty();
            });
            // Stopping comes before queued work. Requests still waiting stay in the queue for the
            // destructor to delete.
            if (_stop)
                break;
            std::lock_guard<std::mutex> lock(_requestLock);
            task = _requests.front();
            _requests.pop_front();
        }

        const size_t dot = task->path.rfind('.');
        const std::string extension = dot == std::string::npos ? std::string() : task->path.substr(dot);
        // A file already read, or one with another extension, skips the parsing but is still
        // passed on, so that its callback runs and the outstanding count goes down. The extension
        // is compared with its exact case.
        if (!task->alreadyRead && (extension == ".xml" || extension == ".json" || extension == ".ExportJson")) {
            ArmatureLoadContext context;
            context.backgroundTask = task;
            context.fileName = task->path;
            context.baseDirectory = task->baseDirectory;
            const std::string text = kiln::FileUtils::getInstance()->getStringFromFile(task->fullPath);
            if (extension == ".xml")
                readXmlDescription(text, context);
            else
                readJsonDescription(text, context);
            // Only the base names travel with the task; the sheets themselves are loaded later in
            // handOffFinished.
            task->sheets.assign(context.pendingSheets.begin(), context.pendingSheets.end());
        }

        std::lock_guard<std::mutex> lock(_responseLock);
        _responses.push_back(task);
    }
}

// Runs from the scheduler while requests are outstanding and finishes at most one task per call,
// which spreads the registration of several files over several frames.
void DataReaderHelper::handOffFinished(float /*dt*/)
{
    // Held until the records are registered; see boneParents.
    std::unique_lock<std::recursive_mutex> handOffHeld(handOffLock());
    ArmatureLoadTask* task = nullptr;
    {
        std::lock_guard<std::mutex> lock(_responseLock);
        if (_responses.empty())
            return;
        task = _responses.front();
        _responses.pop_front();
    }

    // The XML form lists its records under its own path, the JSON form under
    // the empty path (as when read at once).
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // The length is tested first, because a path shorter than four characters would make the
    // subtraction wrap round.
    const bool xml = task->path.size() >= 4 && task->path.compare(task->path.size() - 4, 4, ".xml") == 0;
    const std::string owner = xml ? task->path : std::string();
    for (ArmatureData* record : task->armatures)
        manager->addArmatureData(record->name, record, owner);
    for (AnimationData* record : task->animations)
        manager->addAnimationData(record->name, record, owner);
    for (TextureData* record : task->textures)
        manager->addTextureData(record->name, record, owner);
    // Released before the sheets are loaded. The worker waits on this lock only to look up
    // armatures, and those are registered by now, so it need not wait for the images.
    handOffHeld.unlock();
    for (const std::string& base : task->sheets)
        manager->addSpriteSheet(task->baseDirectory + base + ".plist", task->baseDirectory + base + ".png", "");

    // Counted down before the callback, which may ask for more.
    const std::function<void()> callback = std::move(task->callback);
    // The callback has been moved out, so the task can go first. Everything this call needs from
    // the task must be used before this line.
    delete task;
    if (--_outstanding == 0 && _scheduler) {
        _scheduler->unschedule(kiln::scheduleSelector(&DataReaderHelper::handOffFinished), this);
        kiln::safeRelease(_scheduler);
    }
    // Comes last, since the reader's state is settled by then and the callback may ask for another
    // read, which schedules this method again if the count had reached 0.
    if (callback)
        callback();
}

// Ends the worker and waits for it. A file being parsed is finished first and its task still
// reaches the responses, while requests not yet started remain queued.
void DataReaderHelper::stopWorker()
{
    {
        // Setting the flag under the lock the worker sleeps with keeps the notification from
        // falling between its test and its wait.
        std::lock_guard<std::mutex> lock(_sleepLock);
        _stop = true;
        _wakeUp.notify_one();
    }
    // Clearing the pointer after the join lets a later readDescriptionFileAsync start a new
    // worker.
    if (_worker) {
        _worker->join();
        _worker.reset();
    }
}

// Reads and registers a file before returning. A path asked for in the background counts as read
// from that moment, so this returns at once for it, whether or not its records are registered yet.
void DataReaderHelper::readDescriptionFile(const std::string& path)
{
    auto& files = readFiles();
    if (std::find(files.begin(), files.end(), path) != files.end())
        return;
    // Recorded before the extension check and the parsing, so a file that is of another type or
    // fails to parse is not tried again until forgetDescriptionFile is called for it.
    files.push_back(path);

    ArmatureLoadContext context;
    context.fileName = path;
    const size_t slash = path.rfind('/');
    context.baseDirectory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
    if (extension != ".xml" && extension != ".json" && extension != ".ExportJson")
        return;
    const std::string fullPath = kiln::FileUtils::getInstance()->fullPathForFilename(path);
    const std::string text = kiln::FileUtils::getInstance()->getStringFromFile(fullPath);
    if (extension == ".xml")
        readXmlDescription(text, context);
    else
        readJsonDescription(text, context);
}

// Removes the path from the list so that the next request reads the file again. Records already
// registered are not touched, and an unknown path does nothing.
void DataReaderHelper::forgetDescriptionFile(const std::string& path)
{
    auto& files = readFiles();
    const auto it = std::find(files.rbegin(), files.rend(), path);
    // A reverse iterator's base() points one element past the one it refers to, so it is moved on
    // by one first to make erase hit the path that was found.
    if (it != files.rend())
        files.erase(std::next(it).base());
}

// Parses the sections in a fixed order whatever their order in the file. Text that does not parse
// yields no records, and a missing section is skipped.
void DataReaderHelper::readXmlDescription(const std::string& text, ArmatureLoadContext& context)
{
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return;
    const XMLElement* root = document.RootElement();
    if (!root)
        return;
    // Has to precede the sections, as frames and textures choose their attribute names by this
    // version.
    root->QueryFloatAttribute("version", &context.editorVersion);
    // Comes before the animations, whose frames need the bone parents of these armatures.
    if (const XMLElement* armatures = root->FirstChildElement("armatures")) {
        for (const XMLElement* e = armatures->FirstChildElement("armature"); e; e = e->NextSiblingElement("armature")) {
            ArmatureData* armature = readArmature(e);
            handOff(context, armature, context.fileName);
            armature->release();
        }
    }
    if (const XMLElement* animations = root->FirstChildElement("animations")) {
        for (const XMLElement* e = animations->FirstChildElement("animation"); e;
             e = e->NextSiblingElement("animation")) {
            AnimationData* animation = readAnimation(e, context);
            handOff(context, animation, context.fileName);
            animation->release();
        }
    }
    if (const XMLElement* atlas = root->FirstChildElement("TextureAtlas")) {
        for (const XMLElement* e = atlas->FirstChildElement("SubTexture"); e; e = e->NextSiblingElement("SubTexture")) {
            TextureData* texture = readTexture(e, context);
            handOff(context, texture, context.fileName);
            texture->release();
        }
    }
}

namespace {

DictionaryHelper& dic() { return *DictionaryHelper::getInstance(); }

// Channels missing from the source count as 255, so a partial colour leaves the rest at full
// strength. Values are clamped before they are stored.
void readJsonColour(const JsonValue& source, BaseData* node)
{
    node->a = clampChannel(dic().readInt(source, "a", 255));
    node->r = clampChannel(dic().readInt(source, "r", 255));
    node->g = clampChannel(dic().readInt(source, "g", 255));
    node->b = clampChannel(dic().readInt(source, "b", 255));
    node->useColor = true;
}

// Fills the part that bones and frames have in common. Only the position is multiplied by the
// content scale. Angles and the sign of y are stored as they are, without the conversions
// readFrame makes for XML.
void readJsonNodeData(const JsonValue& json, BaseData* node, const ArmatureLoadContext& context)
{
    node->x = dic().readFloat(json, "x") * context.contentScale;
    node->y = dic().readFloat(json, "y") * context.contentScale;
    node->zOrder = dic().readInt(json, "z");
    node->skewX = dic().readFloat(json, "kX");
    node->skewY = dic().readFloat(json, "kY");
    node->scaleX = dic().readFloat(json, "cX", 1.0f);
    node->scaleY = dic().readFloat(json, "cY", 1.0f);
    if (context.formatVersion >= 1.1f) {
        // A node without the member keeps its default colour and useColor setting.
        if (dic().hasMember(json, "color"))
            readJsonColour(dic().getSubDictionary(json, "color"), node);
    } else if (json.IsArray() && json.Size() >= 1) {
        readJsonColour(json[0], node);
    }
}

// Picks the record class by displayType, with a sprite when the member is missing. Only the three
// listed types have their names read.
DisplayData* readJsonDisplay(const JsonValue& json, const ArmatureLoadContext& context)
{
    const int type = dic().readInt(json, "displayType", CS_DISPLAY_SPRITE);
    DisplayData* display = nullptr;
    switch (type) {
    case CS_DISPLAY_SPRITE: {
        auto* sprite = new SpriteDisplayData();
        sprite->displayName = dic().readString(json, "name", "");
        // Only the first skin entry counts; without one the skin keeps its SpriteDisplayData
        // defaults.
        const JsonValue& skin = dic().getSubDictionary(json, "skin_data", 0);
        if (dic().exists(skin)) {
            sprite->skinData.x = dic().readFloat(skin, "x") * context.contentScale;
            sprite->skinData.y = dic().readFloat(skin, "y") * context.contentScale;
            sprite->skinData.scaleX = dic().readFloat(skin, "cX", 1.0f);
            sprite->skinData.scaleY = dic().readFloat(skin, "cY", 1.0f);
            sprite->skinData.skewX = dic().readFloat(skin, "kX", 1.0f);
            sprite->skinData.skewY = dic().readFloat(skin, "kY", 1.0f);
        }
        display = sprite;
        break;
    }
    case CS_DISPLAY_ARMATURE:
        display = new ArmatureDisplayData();
        display->displayName = dic().readString(json, "name", "");
        break;
    case CS_DISPLAY_PARTICLE:
        display = new ParticleDisplayData();
        // The particle file is named relative to the description, so "fx/" and "smoke.plist" give
        // "fx/smoke.plist".
        display->displayName = context.baseDirectory + dic().readString(json, "plist", "");
        break;
    default:
        display = new SpriteDisplayData();
        break;
    }
    display->displayType = type;
    return display;
}

// Changes the context as well as building the record: the armature's version becomes the format
// version for everything read after it.
ArmatureData* readJsonArmature(const JsonValue& json, ArmatureLoadContext& context)
{
    auto* armature = new ArmatureData();
    armature->init();
    armature->name = dic().readString(json, "name", "");
    armature->dataVersion = dic().readFloat(json, "version", 0.1f);
    // Set before the bones, whose colours depend on it. It also stays in force for the animations,
    // so with several armatures the version of the last one governs how frames are read. An
    // armature without a version counts as 0.1.
    context.formatVersion = armature->dataVersion;
    const int bones = dic().readArrayCount(json, "bone_data");
    for (int i = 0; i < bones; ++i) {
        const JsonValue& boneJson = dic().getSubDictionary(json, "bone_data", i);
        auto* bone = new BoneData();
        bone->init();
        readJsonNodeData(boneJson, bone, context);
        bone->name = dic().readString(boneJson, "name", "");
        bone->parentName = dic().readString(boneJson, "parent", "");
        const int displays = dic().readArrayCount(boneJson, "display_data");
        for (int d = 0; d < displays; ++d) {
            DisplayData* display = readJsonDisplay(dic().getSubDictionary(boneJson, "display_data", d), context);
            bone->addDisplay(display);
            display->release();
        }
        armature->addBone(bone);
        bone->release();
    }
    return armature;
}

// Reads one key frame. Before format 0.3 frames carry a duration, from which readJsonTrack works
// out the index; from 0.3 on the index is stored directly.
FrameData* readJsonFrame(const JsonValue& json, const ArmatureLoadContext& context)
{
    auto* frame = new FrameData();
    readJsonNodeData(json, frame, context);
    frame->easing = dic().readInt(json, "twE");
    frame->displayIndex = dic().readInt(json, "dI");
    frame->blendFunc.src = static_cast<uint32_t>(dic().readInt(json, "bd_src", 770));
    frame->blendFunc.dst = static_cast<uint32_t>(dic().readInt(json, "bd_dst", 771));
    frame->tweened = dic().readBool(json, "tweenFrame", true);
    // No default is passed here, so the name is only assigned when the frame has an event;
    // assigning a null pointer to a string would be undefined.
    if (const char* event = dic().readString(json, "evt"))
        frame->eventName = event;
    if (context.formatVersion < 0.3f)
        frame->duration = dic().readInt(json, "dr", 1);
    else
        frame->frameIndex = dic().readInt(json, "fi");
    const int parameters = dic().readArrayCount(json, "twEP");
    for (int i = 0; i < parameters; ++i)
        frame->easingParams.push_back(dic().readFloatAt(json, "twEP", i));
    frame->easingParamCount = static_cast<int>(frame->easingParams.size());
    return frame;
}

// Before format 0.3 durations are summed into indexes: 4 and 6 give frames at 0 and 4, a track
// duration of 10 and a closing copy at 10. From 0.3 on the frames keep the indexes they were read
// with, and neither the duration nor a closing frame is set here.
MovementBoneData* readJsonTrack(const JsonValue& json, const ArmatureLoadContext& context)
{
    auto* track = new MovementBoneData();
    track->init();
    track->delay = dic().readFloat(json, "dl");
    track->name = dic().readString(json, "name", "");
    const bool accumulate = context.formatVersion < 0.3f;
    const int frames = dic().readArrayCount(json, "frame_data");
    // Summed wide and clamped when stored as an index.
    double total = 0.0;
    for (int i = 0; i < frames; ++i) {
        FrameData* frame = readJsonFrame(dic().getSubDictionary(json, "frame_data", i), context);
        if (accumulate) {
            frame->frameIndex = static_cast<int>(std::clamp<double>(total, INT32_MIN, INT32_MAX));
            total += frame->duration;
        }
        track->addFrame(frame);
        frame->release();
    }
    if (accumulate)
        track->duration = static_cast<float>(total);
    // Tracks older than 1.0 have their angles unwrapped from back to front, as in readTrack; newer
    // ones are stored with the angles as read.
    if (context.formatVersion < 1.0f) {
        for (ssize_t j = track->frames.size() - 1; j > 0; --j) {
            unwrap(&track->frames.at(j - 1)->skewX, track->frames.at(j)->skewX);
            unwrap(&track->frames.at(j - 1)->skewY, track->frames.at(j)->skewY);
        }
    }
    if (accumulate && !track->frames.empty()) {
        auto* last = new FrameData();
        last->copyFrom(track->frames.back());
        last->frameIndex = static_cast<int>(std::clamp<double>(total, INT32_MIN, INT32_MAX));
        track->addFrame(last);
        last->release();
    }
    return track;
}

// Reads the movements and tracks of one animation. Unlike readAnimation it looks up no bone
// parents, so frames are stored with the position and skew given in the document.
AnimationData* readJsonAnimation(const JsonValue& json, const ArmatureLoadContext& context)
{
    auto* animation = new AnimationData();
    animation->name = dic().readString(json, "name", "");
    const int movements = dic().readArrayCount(json, "mov_data");
    for (int i = 0; i < movements; ++i) {
        const JsonValue& movementJson = dic().getSubDictionary(json, "mov_data", i);
        auto* movement = new MovementData();
        movement->loop = dic().readBool(movementJson, "lp", true);
        movement->tweenFrames = dic().readInt(movementJson, "drTW");
        movement->transitionFrames = dic().readInt(movementJson, "to");
        movement->duration = dic().readInt(movementJson, "dr");
        movement->scale = dic().hasMember(movementJson, "dr") ? dic().readFloat(movementJson, "sc", 1.0f) : 1.0f;
        movement->easing = dic().readInt(movementJson, "twE");
        movement->name = dic().readString(movementJson, "name", "");
        const int tracks = dic().readArrayCount(movementJson, "mov_bone_data");
        for (int t = 0; t < tracks; ++t) {
            MovementBoneData* track = readJsonTrack(dic().getSubDictionary(movementJson, "mov_bone_data", t), context);
            movement->addMovementBone(track);
            track->release();
        }
        animation->addMovement(movement);
        movement->release();
    }
    return animation;
}

// Takes the pivot as the document gives it, without the division by size that readTexture makes.
// Contour points are neither scaled by the content scale nor negated in y.
TextureData* readJsonTexture(const JsonValue& json)
{
    auto* texture = new TextureData();
    texture->init();
    texture->name = dic().readString(json, "name", "");
    texture->width = dic().readFloat(json, "width");
    texture->height = dic().readFloat(json, "height");
    texture->pivotX = dic().readFloat(json, "pX");
    texture->pivotY = dic().readFloat(json, "pY");
    const int contours = dic().readArrayCount(json, "contour_data");
    for (int i = 0; i < contours; ++i) {
        const JsonValue& contourJson = dic().getSubDictionary(json, "contour_data", i);
        auto* contour = new ContourData();
        contour->init();
        // The document lists the outline the other way round.
        for (int v = dic().readArrayCount(contourJson, "vertex") - 1; v >= 0; --v) {
            const JsonValue& vertex = dic().getSubDictionary(contourJson, "vertex", v);
            contour->addVertex(kiln::Vec2(dic().readFloat(vertex, "x"), dic().readFloat(vertex, "y")));
        }
        texture->addContour(contour);
        contour->release();
    }
    return texture;
}

} // namespace

// Parses armatures, animations and textures in that order, then deals with the sprite sheets. Text
// that does not parse within the depth limit yields no records.
void DataReaderHelper::readJsonDescription(const std::string& text, ArmatureLoadContext& context)
{
    JsonDocument document;
    if (!kiln::parseJson(document, text, kMaxDescriptionDepth))
        return;
    // Read first, because bone, skin and frame positions are multiplied by it as they are parsed.
    context.contentScale = dic().readFloat(document, "content_scale", 1.0f);
    // Gives a document without armatures a version to go by; otherwise each armature replaces it
    // with its own.
    if (context.formatVersion == 0.0f)
        context.formatVersion = 0.1f;
    const int armatures = dic().readArrayCount(document, "armature_data");
    for (int i = 0; i < armatures; ++i) {
        ArmatureData* armature = readJsonArmature(dic().getSubDictionary(document, "armature_data", i), context);
        handOff(context, armature, "");
        armature->release();
    }
    const int animations = dic().readArrayCount(document, "animation_data");
    for (int i = 0; i < animations; ++i) {
        AnimationData* animation = readJsonAnimation(dic().getSubDictionary(document, "animation_data", i), context);
        handOff(context, animation, "");
        animation->release();
    }
    const int textures = dic().readArrayCount(document, "texture_data");
    for (int i = 0; i < textures; ++i) {
        TextureData* texture = readJsonTexture(dic().getSubDictionary(document, "texture_data", i));
        handOff(context, texture, "");
        texture->release();
    }
    // A background read keeps the switch as it was when it was asked for, and
    // leaves the sheets to the main thread.
    ArmatureLoadTask* task = context.backgroundTask;
    if (!(task ? task->autoLoadSprites : ArmatureDataManager::getInstance()->isAutoLoadingSprites()))
        return;
    const int sheets = dic().readArrayCount(document, "config_file_path");
    for (int i = 0; i < sheets; ++i) {
        const JsonValue& entry = dic().getSubDictionary(document, "config_file_path", i);
        // A null entry ends the list, while an entry of another type that is not a string is only
        // skipped.
        if (entry.IsNull())
            break;
        if (!entry.IsString())
            continue;
        std::string base = entry.GetString();
        // The extension is cut so that both file names can be built from the rest: "hero.plist"
        // becomes "hero", which stands for "hero.plist" and "hero.png".
        const size_t dot = base.rfind('.');
        if (dot != std::string::npos)
            base.erase(dot);
        if (task)
            context.pendingSheets.push_back(base);
        else
            ArmatureDataManager::getInstance()->addSpriteSheet(context.baseDirectory + base + ".plist",
                                                               context.baseDirectory + base + ".png", "");
    }
}

} // namespace kilnstudio

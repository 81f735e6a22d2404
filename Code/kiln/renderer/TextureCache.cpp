/*
 * Loads images into textures and keeps one reference to each texture in a map. A background
 * request passes from addImageAsync through the request queue to loadImage, which decodes it on
 * the loader thread, then through the response queue to addImageAsyncCallBack, which makes the
 * texture and answers. _asyncRefCount counts unanswered requests and keeps the poll scheduled
 * while it is above zero. The main thread alone changes the map, so it reads it without the lock
 * but changes it under _texturesMutex while the loader may be running.
 */
#include "kiln/renderer/TextureCache.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "kiln/base/Director.h"
#include "kiln/base/Scheduler.h"
#include "kiln/platform/FileUtils.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/Texture2D.h"

namespace kiln {

namespace {

// A new texture from image, or null (nothing kept) when it cannot be made.
Texture2D* makeTexture(Image* image)
{
    // The new object starts with one reference, which passes to the caller on success.
    auto* texture = new Texture2D();
    if (texture->initWithImage(image))
        return texture;
    texture->release();
    return nullptr;
}

// Text beyond 4095 characters is cut off, which a very long key could cause.
std::string formatLine(const char* format, auto... arguments)
{
    char line[4096];
    std::snprintf(line, sizeof(line), format, arguments...);
    return line;
}

} // namespace

TextureCache::TextureCache() = default;

TextureCache::~TextureCache()
{
    // The scheduler does not hold its targets: a poll left scheduled would
    // run on a dead cache.
    if (_asyncRefCount > 0) {
        if (Director* director = Director::getInstance())
            director->getScheduler()->unschedule(scheduleSelector(&TextureCache::addImageAsyncCallBack), this);
    }
    // Joining the loader comes before the response queue is emptied: it may still be adding
    // answers, and once it has ended the queue and the map need no lock.
    if (_loadingThread)
        waitForQuit();
    for (ImageInfo* info : _responseQueue) {
        if (info->image)
            info->image->release();
        delete info->asyncStruct;
        delete info;
    }
    for (auto& entry : _textures)
        entry.second->release();
}

std::string TextureCache::getDescription() const
{
    return formatLine("<TextureCache | Number of textures = %d>", static_cast<int>(_textures.size()));
}

std::unordered_map<std::string, Texture2D*>::const_iterator TextureCache::findKey(const std::string& key) const
{
    auto found = _textures.find(key);
    if (found == _textures.end())
        found = _textures.find(FileUtils::getInstance()->fullPathForFilename(key));
    return found;
}

// The key must not be stored yet, which the callers check first: emplace keeps an existing entry,
// and the reference taken here would then have no owner.
void TextureCache::storeTexture(const std::string& key, Texture2D* texture)
{
    texture->retain();
    std::lock_guard<std::mutex> lock(_texturesMutex);
    _textures.emplace(key, texture);
}

Texture2D* TextureCache::addImage(const std::string& path)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (fullPath.empty())
        return nullptr;
    const auto found = _textures.find(fullPath);
    if (found != _textures.end())
        return found->second;

    auto* image = new Image();
    Texture2D* texture = image->initWithImageFile(fullPath) ? makeTexture(image) : nullptr;
    image->release();
    if (texture) {
        storeTexture(fullPath, texture);
        // Drops the reference from creation, leaving the one taken by storeTexture. The returned
        // pointer is borrowed, so a caller that needs it beyond its removal from the cache must
        // retain it.
        texture->release();
    }
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key)
{
    const auto found = _textures.find(key);
    if (found != _textures.end())
        return found->second;
    Texture2D* texture = makeTexture(image);
    if (!texture)
        return nullptr;
    storeTexture(key, texture);
    // Hands the creation reference to the autorelease pool, so the result outlives an immediate
    // removal from the cache until the pool is drained.
    texture->autorelease();
    return texture;
}

void TextureCache::addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    const auto found = _textures.find(fullPath);
    if (found != _textures.end()) {
        // For a cached texture the callback runs before addImageAsync returns, so callers must be
        // ready for it at once.
        if (callback)
            callback(found->second);
        return;
    }

    if (!_loadingThread) {
        {
            std::lock_guard<std::mutex> lock(_sleepMutex);
            // Cleared before the thread starts, so that a loader started after waitForQuit does
            // not see the old quit flag.
            _needQuit = false;
        }
        _loadingThread = std::make_unique<std::thread>(&TextureCache::loadImage, this);
    }

    // Only the first outstanding request schedules the poll; later ones share it until the count
    // is back at zero.
    if (_asyncRefCount == 0)
        Director::getInstance()->getScheduler()->schedule(scheduleSelector(&TextureCache::addImageAsyncCallBack), this,
                                                          0, false);
    ++_asyncRefCount;

    auto* request = new AsyncStruct{fullPath, callback};
    // Holding _sleepMutex while queueing means the request cannot slip in between the loader's
    // test of the queue and its going to sleep, where the wake-up would be lost. The loader takes
    // the two mutexes in this same order, which prevents a deadlock.
    std::lock_guard<std::mutex> sleepLock(_sleepMutex);
    {
        std::lock_guard<std::mutex> lock(_requestMutex);
        _requestQueue.push_back(request);
    }
    _sleepCondition.notify_one();
}

void TextureCache::loadImage()
{
    for (;;) {
        AsyncStruct* request = nullptr;
        {
            std::unique_lock<std::mutex> sleepLock(_sleepMutex);
            _sleepCondition.wait(sleepLock, [this] {
                std::lock_guard<std::mutex> lock(_requestMutex);
                return _needQuit || !_requestQueue.empty();
            });
            std::lock_guard<std::mutex> lock(_requestMutex);
            // Quitting: every queued request has been handled.
            if (_requestQueue.empty())
                break;
            request = _requestQueue.front();
            _requestQueue.pop_front();
        }

        bool decode;
        {
            std::lock_guard<std::mutex> lock(_texturesMutex);
            // No decoding is needed for a file that already has a texture; the request still goes
            // on as a response.
            decode = _textures.find(request->filename) == _textures.end();
        }
        if (decode) {
            std::lock_guard<std::mutex> lock(_responseMutex);
            // Two requests for one file can follow each other closely. If the first image still
            // waits here, the second request gets a null image and is answered from the map, since
            // responses are handled in order. If the first failed, the second is answered with
            // null as well.
            for (const ImageInfo* waiting : _responseQueue) {
                if (waiting->asyncStruct->filename == request->filename) {
                    decode = false;
                    break;
                }
            }
        }

        // A file that cannot be decoded still gets a response, so that its
        // requester hears of it.
        Image* image = nullptr;
        if (decode) {
            // Decoding runs with no lock held, so a slow file does not hold up the main thread.
            image = new Image();
            if (!image->initWithImageFileThreadSafe(request->filename)) {
                image->release();
                image = nullptr;
            }
        }

        std::lock_guard<std::mutex> lock(_responseMutex);
        _responseQueue.push_back(new ImageInfo{request, image});
    }
}

void TextureCache::addImageAsyncCallBack(float /*dt*/)
{
    ImageInfo* info = nullptr;
    {
        std::lock_guard<std::mutex> lock(_responseMutex);
        if (_responseQueue.empty())
            return;
        // Takes one response a call, and the lock ends with this block, so the loader can add more
        // while the texture is made.
        info = _responseQueue.front();
        _responseQueue.pop_front();
    }

    AsyncStruct* request = info->asyncStruct;
    Texture2D* texture = nullptr;
    const auto found = _textures.find(request->filename);
    if (found != _textures.end()) {
        // Loaded meanwhile: one texture per file.
        texture = found->second;
    } else if (info->image) {
        texture = makeTexture(info->image);
        if (texture) {
            storeTexture(request->filename, texture);
            texture->autorelease();
        }
    }

    // The callback runs before the count drops. If it makes a new request while the count is 1,
    // the count goes to 2 and then back to 1, so the poll stays scheduled and is not added twice.
    if (request->callback)
        request->callback(texture);
    if (info->image)
        info->image->release();
    delete request;
    delete info;

    if (--_asyncRefCount == 0)
        Director::getInstance()->getScheduler()->unschedule(scheduleSelector(&TextureCache::addImageAsyncCallBack),
                                                            this);
}

// Returns a borrowed pointer, without adding a reference.
Texture2D* TextureCache::getTextureForKey(const std::string& key) const
{
    const auto found = findKey(key);
    return found == _textures.end() ? nullptr : found->second;
}

void TextureCache::removeTextureForKey(const std::string& key)
{
    Texture2D* texture = nullptr;
    {
        const auto found = findKey(key);
        if (found == _textures.end())
            return;
        texture = found->second;
        std::lock_guard<std::mutex> lock(_texturesMutex);
        _textures.erase(found);
    }
    // Released after the lock is gone, so the loader need not wait while a texture is destroyed.
    // Other holders keep theirs, but a later addImage loads the file anew.
    texture->release();
}

void TextureCache::removeAllTextures()
{
    std::unordered_map<std::string, Texture2D*> removed;
    {
        std::lock_guard<std::mutex> lock(_texturesMutex);
        // The swap empties the map in one short step under the lock, and the releases follow
        // outside it. Requests under way are not cancelled, so their textures may still be added
        // later.
        removed.swap(_textures);
    }
    for (auto& entry : removed)
        entry.second->release();
}

void TextureCache::waitForQuit()
{
    {
        std::lock_guard<std::mutex> lock(_sleepMutex);
        // Set under _sleepMutex so that the loader cannot miss it just before sleeping.
        _needQuit = true;
        _sleepCondition.notify_one();
    }
    if (_loadingThread) {
        // Blocks until every queued file has been handled, and must run without _sleepMutex, which
        // the loader needs to wake. The answers stay queued for the poll. A second call finds no
        // thread and returns.
        _loadingThread->join();
        _loadingThread.reset();
    }
}

std::string TextureCache::getCachedTextureInfo() const
{
    std::string info;
    uint32_t totalBytes = 0;
    for (const auto& [key, texture] : _textures) {
        const uint32_t bpp = texture->getBitsPerPixelForFormat();
        const auto width = static_cast<uint32_t>(texture->getPixelsWide());
        const auto height = static_cast<uint32_t>(texture->getPixelsHigh());
        // 256 x 256 pixels at 32 bits give 262144 bytes, shown as 256 KB. A texture whose format
        // has no bit count adds 0.
        const uint32_t bytes = width * height * bpp / 8;
        totalBytes += bytes;
        info += formatLine("\"%s\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB\n", key.c_str(),
                           static_cast<unsigned long>(texture->getReferenceCount()),
                           static_cast<unsigned long>(texture->getName()), static_cast<unsigned long>(width),
                           static_cast<unsigned long>(height), static_cast<long>(bpp),
                           static_cast<unsigned long>(bpp * width * height / 8192));
    }
    // Each line rounds down by itself, so the lines may add up to less than this total: four
    // textures of 8 x 8 at 32 bits show 0 KB each and 1 KB together.
    info += formatLine("TextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)\n",
                       static_cast<long>(_textures.size()), static_cast<unsigned long>(totalBytes / 1024),
                       totalBytes / (1024.0f * 1024.0f));
    return info;
}

} // namespace kiln

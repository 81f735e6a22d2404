#pragma once
// One shared texture per image file, keyed by the file's full path. Files
// load at once on the main thread, or in the background: a loader thread
// decodes them and the main thread, polled by the director's scheduler,
// turns at most one decoded image a frame into a texture and calls the
// requester back. Everything but the loader runs on the main thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "kiln/base/Ref.h"

namespace kiln {

class Image;
class Texture2D;

class TextureCache : public Ref {
public:
    TextureCache();
    // Stops the loader when waitForQuit has not; pending answers are dropped.
    ~TextureCache() override;

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    virtual std::string getDescription() const;

    // The texture of the file at path, loading it on first use; null when it
    // cannot be found, decoded or uploaded. The cache holds the result.
    Texture2D* addImage(const std::string& path);
    // The texture stored under key (used as given), else a new one made from
    // image and stored; null when the image cannot become a texture.
    Texture2D* addImage(Image* image, const std::string& key);
    // Loads in the background; callback runs on the main thread with the
    // texture, or with null when the file cannot be decoded or uploaded.
    virtual void addImageAsync(const std::string& path, const std::function<void(Texture2D*)>& callback);

    // Looked up as given, then as a full path.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();

    // Lets the loader finish the requests it has, then ends it.
    void waitForQuit();

    // One line per texture with its size in memory, then the totals.
    std::string getCachedTextureInfo() const;

private:
    struct AsyncStruct {
        std::string filename;
        std::function<void(Texture2D*)> callback;
    };
    struct ImageInfo {
        AsyncStruct* asyncStruct;
        Image* image;
    };

    // The loader thread's body.
    void loadImage();
    // The per-frame poll on the main thread.
    void addImageAsyncCallBack(float dt);
    // Stores texture under key, taking a reference.
    void storeTexture(const std::string& key, Texture2D* texture);
    // The stored texture's iterator for key as given, else as a full path.
    std::unordered_map<std::string, Texture2D*>::const_iterator findKey(const std::string& key) const;

    std::unique_ptr<std::thread> _loadingThread;
    std::deque<AsyncStruct*> _requestQueue;
    std::deque<ImageInfo*> _responseQueue;
    std::mutex _requestMutex;
    std::mutex _responseMutex;
    std::mutex _sleepMutex;
    std::condition_variable _sleepCondition;
    bool _needQuit = false;
    int _asyncRefCount = 0;

    // Changed only on the main thread, always under _texturesMutex, so the
    // loader can read it under the same lock.
    std::unordered_map<std::string, Texture2D*> _textures;
    mutable std::mutex _texturesMutex;
};

} // namespace kiln

#pragma once
// Fetches pictures from web addresses into the engine's texture cache under
// a key of the caller's choice (the main menu's cross-promotion banner).
// Each download belongs to an owner (in practice the scene that asked), which
// can cancel its callbacks when it goes away.
//
// Addresses must be http or https; a body larger than the size cap is not
// decoded; a download that completes after its manager is gone still fills
// the texture cache but calls nobody. Main thread only (the transfer itself
// runs on the HTTP client's thread).
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kiln/base/Ref.h"

namespace kiln {
class Texture2D;
namespace network {
class HttpClient;
class HttpResponse;
} // namespace network
} // namespace kiln

class DownloadManager {
public:
    using Callback = std::function<void(kiln::Texture2D*)>;

    static constexpr int kReadTimeoutSeconds = 10;
    // Larger bodies are refused: a picture for a banner never comes near it.
    static constexpr size_t kDefaultMaxImageBytes = 4 * 1024 * 1024;

    class DownloadHelper : public kiln::Ref {
    public:
        DownloadHelper(DownloadManager* manager, const void* owner);
        ~DownloadHelper() override;

        void DownloadImage(const std::string& address, const std::string& key, Callback callback);
        void onHttpRequestCompleted(kiln::network::HttpClient* client, kiln::network::HttpResponse* response);
        // The caller will hear nothing more.
        void ClearCallback();
        // The manager is going away: nothing of it may be touched any more.
        void Detach();

        const void* GetOwner() const { return mOwner; }
        const std::string& GetKey() const { return mKey; }
        DownloadManager* GetManager() const { return mManager; }

    private:
        std::string mKey;
        const void* mOwner;
        Callback mCallback;
        DownloadManager* mManager;
    };

    static void create();
    static void destroy();
    static DownloadManager* getInstance();

    void DownloadImage(const void* owner, const std::string& address, const std::string& key, Callback callback);
    void CancelDownloads(const void* owner);

    // Called by a helper whose download has ended (with or without a picture).
    void OnDownloadEnded(DownloadHelper* helper);

    size_t PendingDownloads(const void* owner) const;
    bool HasOwner(const void* owner) const { return mDownloads.count(owner) != 0; }

    static bool IsAllowedAddress(const std::string& address);
    static void SetMaxImageBytes(size_t bytes) { sMaxImageBytes = bytes; }
    static size_t GetMaxImageBytes() { return sMaxImageBytes; }

private:
    DownloadManager() = default;
    ~DownloadManager();
    DownloadManager(const DownloadManager&) = delete;
    DownloadManager& operator=(const DownloadManager&) = delete;

    std::map<const void*, std::vector<DownloadHelper*>> mDownloads;
    static inline size_t sMaxImageBytes = kDefaultMaxImageBytes;
};

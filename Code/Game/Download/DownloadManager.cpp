/*
 * Downloads pictures over HTTP into the texture cache and tells the caller when one is ready. The
 * manager lists reference-counted helpers by owner, and each helper sends one request and handles
 * its reply. When a download ends, the helper first leaves the list and then calls back, so a
 * callback may start or cancel downloads. Cancelling drops the callback and the list entry but
 * does not stop the transfer.
 */
#include "Download/DownloadManager.h"

#include <algorithm>
#include <cctype>

#include "kiln/base/Director.h"
#include "kiln/base/Log.h"
#include "kiln/network/HttpClient.h"
#include "kiln/network/HttpRequest.h"
#include "kiln/network/HttpResponse.h"
#include "kiln/platform/Image.h"
#include "kiln/renderer/TextureCache.h"

namespace {

// Null before create and after destroy, so getInstance can return null.
DownloadManager* gDownloadManager = nullptr;

// Holds a helper for as long as its request lives, so the response handler
// never runs on a freed helper.
struct HelperHold {
    explicit HelperHold(DownloadManager::DownloadHelper* helper) : helper(helper) { helper->retain(); }
    // The handler is stored in a std::function, which may copy it, so every copy takes its own
    // reference to balance its own release.
    HelperHold(const HelperHold& other) : helper(other.helper) { helper->retain(); }
    HelperHold& operator=(const HelperHold&) = delete;
    ~HelperHold() { helper->release(); }
    DownloadManager::DownloadHelper* helper;
};

} // namespace

// ---------------------------------------------------------------- helper

DownloadManager::DownloadHelper::DownloadHelper(DownloadManager* manager, const void* owner)
    : mOwner(owner), mManager(manager)
{
}

DownloadManager::DownloadHelper::~DownloadHelper() = default;

void DownloadManager::DownloadHelper::DownloadImage(const std::string& address, const std::string& key,
                                                    Callback callback)
{
    if (address.empty() || !IsAllowedAddress(address)) {
        if (!address.empty())
            kiln::log("DownloadManager: refused '%s': only http and https addresses are fetched", address.c_str());
        // A refused address calls back with null before this method returns, whereas a failed
        // request calls nobody. The helper survives leaving the list because the manager's
        // DownloadImage still holds the creation reference.
        Callback done = std::move(callback);
        if (mManager)
            mManager->OnDownloadEnded(this);
        if (done)
            done(nullptr);
        return;
    }
    mKey = key;
    mCallback = std::move(callback);
    auto* request = new kiln::network::HttpRequest();
    request->setRequestType(kiln::network::HttpRequest::Type::GET);
    request->setUrl(address);
    request->setResponseCallback([hold = HelperHold(this)](kiln::network::HttpClient* client,
                                                           kiln::network::HttpResponse* response) {
        hold.helper->onHttpRequestCompleted(client, response);
    });
    kiln::network::HttpClient* client = kiln::network::HttpClient::getInstance();
    client->setTimeoutForRead(kReadTimeoutSeconds);
    client->send(request);
    request->release();
}

void DownloadManager::DownloadHelper::onHttpRequestCompleted(kiln::network::HttpClient*,
                                                             kiln::network::HttpResponse* response)
{
    // Keep ourselves alive through the manager letting go of us below.
    retain();
    kiln::Texture2D* texture = nullptr;
    bool delivered = false;
    if (response && response->isSucceed()) {
        const std::vector<char>& body = response->getResponseData();
        // Checked on the complete body, before any decoding.
        if (body.size() > DownloadManager::GetMaxImageBytes()) {
            kiln::log("DownloadManager: '%s' is %zu bytes, more than the %zu allowed; not used", mKey.c_str(),
                      body.size(), DownloadManager::GetMaxImageBytes());
        } else if (kiln::Director* director = kiln::Director::getInstance()) {
            kiln::TextureCache* cache = director->getTextureCache();
            auto* image = new kiln::Image();
            if (image->initWithImageData(reinterpret_cast<const unsigned char*>(body.data()),
                                         static_cast<ssize_t>(body.size())))
                cache->addImage(image, mKey);
            else
                kiln::log("DownloadManager: '%s' is not a picture we can decode", mKey.c_str());
            image->release();
            // The callback gets whatever the cache holds under the key, so after a failed decode
            // that can be a picture stored earlier.
            texture = cache->getTextureForKey(mKey);
            // Means the reply was handled, not that the picture decoded.
            delivered = true;
        }
    }
    // A failed download calls nobody, as before, but leaves its owner's list.
    Callback done = delivered ? std::move(mCallback) : Callback();
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    mCallback = nullptr;
    if (mManager)
        mManager->OnDownloadEnded(this);
    if (done)
        done(texture);
    // Must stay last, since it may delete this helper.
    release();
}

void DownloadManager::DownloadHelper::ClearCallback()
{
    mCallback = nullptr;
}

void DownloadManager::DownloadHelper::Detach()
{
    mCallback = nullptr;
    mManager = nullptr;
}

// ---------------------------------------------------------------- manager

void DownloadManager::create()
{
    if (!gDownloadManager)
        gDownloadManager = new DownloadManager();
}

void DownloadManager::destroy()
{
    delete gDownloadManager;
    gDownloadManager = nullptr;
}

DownloadManager* DownloadManager::getInstance()
{
    return gDownloadManager;
}

DownloadManager::~DownloadManager()
{
    // Downloads in flight finish into the texture cache but never reach
    // back into a manager that is gone, nor into their callers.
    for (auto& [owner, helpers] : mDownloads)
        for (DownloadHelper* helper : helpers) {
            // Detach has to come before release, which may free the helper.
            helper->Detach();
            helper->release();
        }
    mDownloads.clear();
}

bool DownloadManager::IsAllowedAddress(const std::string& address)
{
    std::string scheme;
    const size_t colon = address.find("://");
    if (colon == std::string::npos)
        return false;
    for (size_t i = 0; i < colon; ++i)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(address[i])));
    return (scheme == "http" || scheme == "https") && address.size() > colon + 3;
}

void DownloadManager::DownloadImage(const void* owner, const std::string& address, const std::string& key,
                                    Callback callback)
{
    auto* helper = new DownloadHelper(this, owner);
    // The owner's list holds the helper until its download ends.
    helper->retain();
    // Listed before the download starts, because a refused address ends inside the next call and
    // OnDownloadEnded must find the helper to release the list's reference.
    mDownloads[owner].push_back(helper);
    helper->DownloadImage(address, key, std::move(callback));
    // Our creation reference: the list and the request hold their own.
    helper->release();
}

// A cancelled helper still reports here when its request ends; the early returns cover it, since
// CancelDownloads has already released the list's reference.
void DownloadManager::OnDownloadEnded(DownloadHelper* helper)
{
    auto it = mDownloads.find(helper->GetOwner());
    if (it == mDownloads.end())
        return;
    std::vector<DownloadHelper*>& helpers = it->second;
    auto last = std::find(helpers.rbegin(), helpers.rend(), helper);
    if (last == helpers.rend())
        return;
    // A reverse iterator's base is one past its element, so stepping on once gives the element
    // itself. In a list of three with the match at index 2, last.base() is the end and this erases
    // index 2. An emptied list stays in the map, so HasOwner remains true while PendingDownloads
    // gives 0.
    helpers.erase(std::next(last).base());
    helper->release();
}

void DownloadManager::CancelDownloads(const void* owner)
{
    auto it = mDownloads.find(owner);
    if (it == mDownloads.end())
        return;
    for (DownloadHelper* helper : it->second) {
        // The request still holds the helper, so the reply arrives later and finds no callback to
        // run.
        helper->ClearCallback();
        helper->release();
    }
    mDownloads.erase(it);
}

size_t DownloadManager::PendingDownloads(const void* owner) const
{
    // Uses find because looking up with brackets would add an entry for an unknown owner.
    auto it = mDownloads.find(owner);
    return it == mDownloads.end() ? 0 : it->second.size();
}

#pragma once
// The ads and analytics seam over the service's client (on this host, the
// local simulation host::AdsAnalyticsService). FuseboxxDelegateIOS is what
// the client reports to; it forwards each report to the response part of
// the seam registered last, and the verdicts on in-app purchases to the
// store's side (IAPHelper).
#include <optional>
#include <string>

#include "Ads/IFuseboxx.h"
#include "Host/AdsAnalyticsService.h"

class FuseboxxIOS : public IFuseboxx, public IFuseboxxResponse {
public:
    explicit FuseboxxIOS(std::function<void()> sessionStarted);
    ~FuseboxxIOS() override;

    void StartSession() override;
    void CheckAdAvailableForZone(AvailabilityCallback callback, const std::string& zone) override;
    void ShowAdForZone(CloseCallback onClose, RewardCallback onReward, const std::string& zone) override;
    void PreloadAdForZone(AvailabilityCallback callback, const std::string& zone) override;
    bool IsConnected() override;
    std::string GetGameConfigurationValue(const std::string& key) override;
    void PrintGameConfiguration() override;
    std::string GetLibraryVersion() override;
    void RegisterCurrency(int slot, int balance) override;
    void RegisterLevel(int level) override;
    void LogEvent(FuseboxxEvent* event) override;
    void RegisterCustomEventWithInt(int id, int value) override;
    void RegisterCustomEventWithString(int id, const std::string& value) override;

    void SessionStartReceived() override;
    void AdAvailabilityResponse(bool available) override;
    void RewardedAdComplete(FuseboxxReward reward) override;
    void AdWillClose() override;
    void AdFailedToDisplay() override;
    void GameConfigurationReceived() override;

private:
    std::string mPreloadZone;
    AvailabilityCallback mAvailabilityCallback;
    RewardCallback mRewardCallback;
    CloseCallback mCloseCallback;
};

class FuseboxxDelegateIOS : public host::AdsAnalyticsDelegate {
public:
    static FuseboxxDelegateIOS* sharedInstance();
    void SetResponse(IFuseboxxResponse* response) { mpFuseboxxResponse = response; }
    IFuseboxxResponse* GetResponse() const { return mpFuseboxxResponse; }

    void sessionStartReceived() override;
    void sessionLoginError(long code) override;
    void adAvailabilityResponse(bool available) override;
    void rewardedAdComplete(const host::AdsReward& reward) override;
    void adWillClose() override;
    void adFailedToDisplay() override;
    void gameConfigurationReceived() override;
    // The service's verdict on a purchase it was asked to check.
    void purchaseVerification(std::optional<int> verdict, const std::string& transactionId,
                              const std::string& originalTransactionId) override;

private:
    IFuseboxxResponse* mpFuseboxxResponse = nullptr;
};

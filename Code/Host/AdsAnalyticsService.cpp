#include "Host/AdsAnalyticsService.h"

#include <rapidjson/document.h>

#include <cstdio>

namespace host {

std::string maskSecret(const std::string& secret)
{
    if (secret.size() <= 8)
        return std::string(secret.size(), '*');
    return secret.substr(0, 4) + "..." + secret.substr(secret.size() - 4);
}

AdsAnalyticsService& AdsAnalyticsService::instance()
{
    static AdsAnalyticsService service;
    return service;
}

void AdsAnalyticsService::startSession(const std::string& applicationId, AdsAnalyticsDelegate* delegate)
{
    mDelegate = delegate;
    mCalls.push_back("Session " + maskSecret(applicationId));
    switch (mSession) {
    case Session::Starts:
        mSessionStarted = true;
        if (mDelegate) {
            mDelegate->sessionStartReceived();
            mDelegate->gameConfigurationReceived();
        }
        break;
    case Session::Fails:
        if (mDelegate)
            mDelegate->sessionLoginError(mErrorCode);
        break;
    case Session::StartsLate:
        mLateSession = true;
        break;
    }
}

bool AdsAnalyticsService::isAdAvailable(const std::string& zone)
{
    mCalls.push_back("Check " + zone);
    const auto it = mZones.find(zone);
    return mSessionStarted && it != mZones.end() && it->second.available;
}

void AdsAnalyticsService::preloadAd(const std::string& zone)
{
    mCalls.push_back("Preload " + zone);
    const auto it = mZones.find(zone);
    const Preload answer = it == mZones.end() ? Preload::Now : it->second.preload;
    if (answer == Preload::Never)
        return;
    if (answer == Preload::Later) {
        mLatePreloads.push_back(zone);
        return;
    }
    if (mDelegate)
        mDelegate->adAvailabilityResponse(mSessionStarted && it != mZones.end() && it->second.available);
}

void AdsAnalyticsService::showAd(const std::string& zone)
{
    mCalls.push_back("Show " + zone);
    const auto it = mZones.find(zone);
    if (!mDelegate)
        return;
    if (!mSessionStarted || it == mZones.end() || !it->second.available || it->second.end == AdEnd::FailsToDisplay) {
        mDelegate->adFailedToDisplay();
        return;
    }
    if (it->second.end == AdEnd::StaysOpen) {
        mAdOpen = true;
        return;
    }
    if (it->second.end == AdEnd::Rewards) {
        mLastReward = it->second.reward;
        mDelegate->rewardedAdComplete(it->second.reward);
    }
    if (mDelegate)
        mDelegate->adWillClose();
}

void AdsAnalyticsService::reportConfiguration()
{
    if (mSessionStarted && mDelegate)
        mDelegate->gameConfigurationReceived();
}

void AdsAnalyticsService::forgetCalls()
{
    mCalls.clear();
    mEvents.clear();
}

void AdsAnalyticsService::closeAd()
{
    if (!mAdOpen)
        return;
    mAdOpen = false;
    mCalls.push_back("Closed");
    if (mDelegate)
        mDelegate->adWillClose();
}

void AdsAnalyticsService::repeatLastReward()
{
    if (mDelegate)
        mDelegate->rewardedAdComplete(mLastReward);
}

std::string AdsAnalyticsService::gameConfigurationValue(const std::string& key) const
{
    const auto it = mConfiguration.find(key);
    return it == mConfiguration.end() ? std::string() : it->second;
}

void AdsAnalyticsService::registerCurrency(int slot, int balance)
{
    mCalls.push_back("Currency " + std::to_string(slot) + " " + std::to_string(balance));
}

void AdsAnalyticsService::registerLevel(int level)
{
    mCalls.push_back("Level " + std::to_string(level));
}

void AdsAnalyticsService::registerEvent(const std::string& name, const std::string& parameterName,
                                        const std::string& parameterValue,
                                        const std::map<std::string, int64_t>& variables)
{
    std::string line = "Log " + name + " " + parameterName + "=" + parameterValue;
    if (!variables.empty()) {
        line += " ";
        for (const auto& [key, value] : variables)
            line += key + "=" + std::to_string(value) + ";";
    }
    mCalls.push_back(line);
    mEvents.push_back({name, parameterName, parameterValue, variables});
}

void AdsAnalyticsService::registerCustomEvent(int id, const std::string& value)
{
    mCalls.push_back("Custom " + std::to_string(id) + " " + value);
}

void AdsAnalyticsService::forgetDelegate(AdsAnalyticsDelegate* delegate)
{
    if (mDelegate == delegate)
        mDelegate = nullptr;
}

void AdsAnalyticsService::setSession(Session session, long errorCode)
{
    mSession = session;
    mErrorCode = errorCode;
}

void AdsAnalyticsService::setZone(const std::string& zone, const Zone& setup)
{
    mZones[zone] = setup;
}

bool AdsAnalyticsService::loadConfiguration(const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject())
        return false;
    std::map<std::string, std::string> values;
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        const std::string key(it->name.GetString(), it->name.GetStringLength());
        const rapidjson::Value& value = it->value;
        if (value.IsString()) {
            values[key] = std::string(value.GetString(), value.GetStringLength());
        } else if (value.IsInt64()) {
            values[key] = std::to_string(value.GetInt64());
        } else if (value.IsNumber()) {
            char text[64];
            std::snprintf(text, sizeof(text), "%.17g", value.GetDouble());
            values[key] = text;
        } else if (value.IsBool()) {
            values[key] = value.GetBool() ? "1" : "0";
        }
    }
    mConfiguration = std::move(values);
    return true;
}

void AdsAnalyticsService::setConfigurationValue(const std::string& key, const std::string& value)
{
    mConfiguration[key] = value;
}

void AdsAnalyticsService::deliverLate()
{
    // What was held before this call: a preload sent while these reports
    // are handled waits for the next.
    std::vector<std::string> preloads;
    preloads.swap(mLatePreloads);
    if (mLateSession) {
        mLateSession = false;
        mSessionStarted = true;
        if (mDelegate) {
            mDelegate->sessionStartReceived();
            mDelegate->gameConfigurationReceived();
        }
    }
    for (const std::string& zone : preloads) {
        const auto it = mZones.find(zone);
        if (mDelegate)
            mDelegate->adAvailabilityResponse(mSessionStarted && it != mZones.end() && it->second.available);
    }
}

std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

std::vector<std::string> AdsAnalyticsService::lines(const std::string& prefix) const
{
    return linesStartingWith(mCalls, prefix);
}

void AdsAnalyticsService::reset()
{
    mDelegate = nullptr;
    mSession = Session::Starts;
    mErrorCode = 0;
    mSessionStarted = mLateSession = mAdOpen = false;
    mLastReward = {};
    mLatePreloads.clear();
    mZones.clear();
    mConfiguration.clear();
    mCalls.clear();
    mEvents.clear();
}

} // namespace host

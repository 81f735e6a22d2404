/*
 * Plain value for one present: its public fields are set directly, through the constructor or from
 * JSON, and written back out as JSON.
 */
#pragma once
// A present one player sent another; the server gives it its id.
#include <string>

#include <rapidjson/document.h>

class ServerPresentData {
public:
    ServerPresentData() = default;
    // Leaves PresentID empty, as the sender has no id to give.
    ServerPresentData(std::string senderUserId, std::string targetUserId, bool ambassadorReply)
        : SenderUserID(std::move(senderUserId)), TargetUserID(std::move(targetUserId)), AmbassadorReply(ambassadorReply)
    {
    }

    void readFromJSON(const rapidjson::Value& object);
    void writeToJSON(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const;

    std::string PresentID;
    std::string SenderUserID;
    std::string TargetUserID;
    bool AmbassadorReply = false;
};

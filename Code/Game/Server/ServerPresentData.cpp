/*
 * Carries a present to and from a JSON object under the same four member names in both directions,
 * so what one method writes the other looks for.
 */
#include "Server/ServerPresentData.h"

#include "Server/ServerJson.h"

void ServerPresentData::readFromJSON(const rapidjson::Value& object)
{
    // Anything but an object leaves the present exactly as it was.
    if (!object.IsObject())
        return;
    serverjson::read(object, "PresentID", PresentID);
    serverjson::read(object, "SenderUserID", SenderUserID);
    serverjson::read(object, "TargetUserID", TargetUserID);
    serverjson::read(object, "AmbassadorReply", AmbassadorReply);
}

void ServerPresentData::writeToJSON(rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const
{
    serverjson::write(object, "PresentID", PresentID, allocator);
    serverjson::write(object, "SenderUserID", SenderUserID, allocator);
    serverjson::write(object, "TargetUserID", TargetUserID, allocator);
    serverjson::write(object, "AmbassadorReply", AmbassadorReply, allocator);
}

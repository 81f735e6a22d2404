/*
 * Holds the game's settings in one global instance and keeps them as a JSON document in the
 * CloudSaveManager's store. create makes the instance and loads it; Save writes the text from
 * ToJson, and Load passes the stored text to FromJson, which checks it against the tables of keys,
 * fields and ranges below. Unusable values do not stop a load: they are skipped or clamped, and a
 * flag tells Load that the document was damaged.
 */
#include "Settings/Settings.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <rapidjson/document.h>

#include "Helpers/JsonHelpers.h"
#include "Save/CloudSaveManager.h"
#include "Settings/DeviceInfo.h"
#include "kiln/base/Log.h"
#include "kiln/base/JsonText.h"

namespace {

// Null until create has run, and owned here: callers of getInstance must not delete it.
Settings* gSettings = nullptr;

// The languages the game has texts for (SupportedLanguage 0..9).
constexpr int kLanguageCount = 10;

// One row of the load table: the key in the document, the field it fills, and the lowest and
// highest value accepted, both included.
struct IntMember {
    const char* key;
    int Settings::*member;
    int lowest;
    int highest;
};

struct FloatMember {
    const char* key;
    float Settings::*member;
};

struct BoolMember {
    const char* key;
    bool Settings::*member;
};

// Every enumeration is checked on load: a value the game does not know would
// otherwise flow into the screens and the start-up (the battery mode picks the
// frame rate, the storage the save source).
const IntMember kIntMembers[] = {
    {"miCurrentLanguage", &Settings::miCurrentLanguage, -1, kLanguageCount - 1},
    {"meSelectedSaveStorage", &Settings::meSelectedSaveStorage, 0, 2},
    {"meBatteryMode", &Settings::meBatteryMode, 0, 2},
    {"meNotificationVillageBonusDrop", &Settings::meNotificationVillageBonusDrop, 0, 2},
    {"meNotificationCastleBonusDrop", &Settings::meNotificationCastleBonusDrop, 0, 2},
    {"meNotificationGiftMessengerRegenerated", &Settings::meNotificationGiftMessengerRegenerated, 0, 2},
    {"meNotificationPlayReminder", &Settings::meNotificationPlayReminder, 0, 2},
    {"meNotificationDailyReward", &Settings::meNotificationDailyReward, 0, 2},
    {"meNotificationXPBonus", &Settings::meNotificationXPBonus, 0, 2},
    {"meCoppaMode", &Settings::meCoppaMode, 0, 2},
};

// These rows carry no range because FromJson holds every level to 0..1.
const FloatMember kFloatMembers[] = {
    {"mfSfxLevel", &Settings::mfSfxLevel},
    {"mfOldSfxLevel", &Settings::mfOldSfxLevel},
    {"mfMusicLevel", &Settings::mfMusicLevel},
    {"mfOldMusicLevel", &Settings::mfOldMusicLevel},
};

const BoolMember kBoolMembers[] = {
    {"mbPictureShareEnabled", &Settings::mbPictureShareEnabled},
    {"mbCloudBeingTurnedOffBefore", &Settings::mbCloudBeingTurnedOffBefore},
    {"mbShowGPGCloudWarnings", &Settings::mbShowGPGCloudWarnings},
    {"mbIsGermanUser", &Settings::mbIsGermanUser},
};

} // namespace

// Later calls do nothing. The load's status is not passed on: without a stored document the
// instance simply keeps its initial values.
void Settings::create()
{
    if (gSettings)
        return;
    gSettings = new Settings();
    // The CloudSaveManager has to exist by now. Without it the load sees an empty text, and
    // calling create again will not retry, because the instance is already there.
    gSettings->Load();
}

Settings* Settings::getInstance()
{
    return gSettings;
}

// Ends every pointer taken from getInstance; the next create builds a new instance and loads
// again.
void Settings::destroyForTests()
{
    delete gSettings;
    gSettings = nullptr;
}

// Names each field by hand and does not use the load tables. A new setting needs a line here and a
// row in a table; without the row it would be written but never read back.
std::string Settings::ToJson() const
{
    rapidjson::Document document;
    document.SetObject();
    auto& allocator = document.GetAllocator();
    // StringRef stores only the pointer, so keys must outlive the document; the literals passed
    // below do.
    auto addInt = [&](const char* key, int value) { document.AddMember(rapidjson::StringRef(key), value, allocator); };
    auto addFloat = [&](const char* key, float value) {
        // FromJson accepts a level only as a double, so it is stored as one; an integer 1 in the
        // document would be skipped on load.
        document.AddMember(rapidjson::StringRef(key), static_cast<double>(value), allocator);
    };
    auto addBool = [&](const char* key, bool value) { document.AddMember(rapidjson::StringRef(key), value, allocator); };
    // The order the document has always had.
    addInt("miCurrentLanguage", miCurrentLanguage);
    addFloat("mfSfxLevel", mfSfxLevel);
    addFloat("mfOldSfxLevel", mfOldSfxLevel);
    addFloat("mfMusicLevel", mfMusicLevel);
    addFloat("mfOldMusicLevel", mfOldMusicLevel);
    addBool("mbPictureShareEnabled", mbPictureShareEnabled);
    addInt("meSelectedSaveStorage", meSelectedSaveStorage);
    addInt("meBatteryMode", meBatteryMode);
    addInt("meNotificationVillageBonusDrop", meNotificationVillageBonusDrop);
    addInt("meNotificationCastleBonusDrop", meNotificationCastleBonusDrop);
    addInt("meNotificationGiftMessengerRegenerated", meNotificationGiftMessengerRegenerated);
    addInt("meNotificationPlayReminder", meNotificationPlayReminder);
    addInt("meNotificationDailyReward", meNotificationDailyReward);
    addInt("meNotificationXPBonus", meNotificationXPBonus);
    addInt("meCoppaMode", meCoppaMode);
    addBool("mbCloudBeingTurnedOffBefore", mbCloudBeingTurnedOffBefore);
    addBool("mbShowGPGCloudWarnings", mbShowGPGCloudWarnings);
    addBool("mbIsGermanUser", mbIsGermanUser);
    return jsonToString(document, nullptr, true);
}

SaveLoadOperationStatus Settings::Save()
{
    const std::string text = ToJson();
    CloudSaveManager* store = CloudSaveManager::getInstance();
    // A missing store counts as a failed write, so the caller gets Failure in both cases.
    if (!store || !store->writeSettings(kDocumentName, text.c_str(), -1)) {
        kiln::log("Settings::Save: could not write %s", kDocumentName);
        return Failure;
    }
    return Success;
}

SaveLoadOperationStatus Settings::Load()
{
    CloudSaveManager* store = CloudSaveManager::getInstance();
    // Without a store the empty text makes FromJson answer FileNotFound, the same as for an empty
    // document.
    const SaveLoadOperationStatus status = FromJson(store ? store->readSettings(kDocumentName) : std::string());
    // The flag is tested and not the status, since a load can succeed and still have met values
    // out of range. It has to be read after FromJson, which resets it.
    if (store && mLoadFoundDamage)
        store->keepSettingsAside();
    return status;
}

SaveLoadOperationStatus Settings::FromJson(const std::string& text)
{
    // Cleared before any return, so damage found by an earlier load is not reported again for this
    // one.
    mLoadFoundDamage = false;
    if (text.empty())
        return FileNotFound;
    rapidjson::Document document;
    kiln::parseJson(document, text);
    // The document's own state is checked, which covers both broken text and valid JSON of another
    // kind, such as an array.
    if (document.HasParseError() || !document.IsObject()) {
        kiln::log("Settings::Load: %s is not a JSON object; the settings keep their values", kDocumentName);
        mLoadFoundDamage = true;
        return Failure;
    }
    for (const IntMember& entry : kIntMembers) {
        auto it = document.FindMember(entry.key);
        // A missing key or another kind of value keeps the field silently and does not count as
        // damage; only an integer out of range does. With meBatteryMode, 3 is logged and flagged,
        // while the text "2" is just passed over.
        if (it == document.MemberEnd() || !it->value.IsInt())
            continue;
        const int value = it->value.GetInt();
        if (value < entry.lowest || value > entry.highest) {
            kiln::log("Settings::Load: %s = %d is not a known value; keeping %d", entry.key, value, this->*entry.member);
            mLoadFoundDamage = true;
            continue;
        }
        this->*entry.member = value;
    }
    for (const FloatMember& entry : kFloatMembers) {
        auto it = document.FindMember(entry.key);
        // Only numbers written as doubles count, as the game always wrote them.
        if (it == document.MemberEnd() || !it->value.IsDouble())
            continue;
        const double value = it->value.GetDouble();
        if (!std::isfinite(value)) // cannot come from JSON text, but a level must never be one
            continue;
        // A level is brought to the nearest end and not dropped like an integer: 1.5 is stored as
        // 1 and -0.2 as 0, and both mark the document as damaged.
        if (value < 0.0 || value > 1.0) {
            kiln::log("Settings::Load: %s = %g is outside 0..1; clamped", entry.key, value);
            mLoadFoundDamage = true;
        }
        this->*entry.member = static_cast<float>(std::clamp(value, 0.0, 1.0));
    }
    for (const BoolMember& entry : kBoolMembers) {
        auto it = document.FindMember(entry.key);
        if (it != document.MemberEnd() && it->value.IsBool())
            this->*entry.member = it->value.GetBool();
    }
    // Success means that the document could be read, not that every key in it was taken.
    return Success;
}

void Settings::UpdateDeviceInfo()
{
    // DetectDevice writes to the instance from getInstance, not to this object, and does nothing
    // before create has set it. The device values are not part of ToJson, so a load does not bring
    // them back and they have to be detected in each run.
    DeviceInfo::getInstance()->DetectDevice();
}

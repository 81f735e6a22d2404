#pragma once
// The player's preferences (language, levels, consents, save storage, battery
// mode, notification switches, child protection, warning flags) and a few
// device values. The preferences live in "settings.orv" of the settings
// container, apart from the progress, so they survive a change of save.
// Other code reads and writes the members directly and calls Save after a
// change that must last. Main thread only.
#include <string>

#include "Save/ISerializable.h"

class Settings : public ISerializable {
public:
    static constexpr const char* kDocumentName = "settings.orv";

    // Makes the instance with its defaults and loads it; nothing when it exists.
    static void create();
    // Null before create.
    static Settings* getInstance();
    // Tests only: the settings are otherwise never destroyed.
    static void destroyForTests();

    // Writes the document. Failure (logged) when the store could not write it.
    SaveLoadOperationStatus Save() override;
    // 0 loaded, FileNotFound for a missing or empty entry, Failure for text
    // that is not a JSON object; then every member keeps its value. Values of
    // the wrong kind or out of range are skipped with a log line.
    SaveLoadOperationStatus Load() override;

    // Fills the device values (DeviceInfo::DetectDevice).
    void UpdateDeviceInfo();

    // The document's text, as Save writes it.
    std::string ToJson() const;
    // Takes the saved members of a document's text; the status as Load's.
    SaveLoadOperationStatus FromJson(const std::string& text);
    // The last FromJson met a document that does not parse or values out of
    // their range: the file is kept aside before the defaults replace it.
    bool LastLoadFoundDamage() const { return mLoadFoundDamage; }

    // Device values, not saved.
    int miDevicePerformanceClass = 3; // 2 weakest, 3, 4
    int miDeviceKind = 0;             // 3 tablet, 2 phone of 736 points, 1 any other
    int miScreenClass = 0;            // 3 for a screen scale of 2 or more, else 1

    int miCurrentLanguage = -1; // a SupportedLanguage, -1 until chosen
    float mfSfxLevel = 0.8f;
    // The levels before the last mute; they start at the defaults so that
    // unmuting a level that was never muted gives a sound level back.
    float mfOldSfxLevel = 0.8f;
    float mfMusicLevel = 0.5f;
    float mfOldMusicLevel = 0.5f;
    bool mbPictureShareEnabled = false;
    bool mbCloudBeingTurnedOffBefore = false;
    bool mbIsGermanUser = false;
    int meSelectedSaveStorage = 0; // 0 undefined, 1 local, 2 cloud
    int meBatteryMode = 0;         // 2 runs at 30 frames a second
    // Notification switches: 0 not asked yet, 1 on, 2 off.
    int meNotificationVillageBonusDrop = 0;
    int meNotificationCastleBonusDrop = 0;
    int meNotificationGiftMessengerRegenerated = 0;
    int meNotificationPlayReminder = 0;
    int meNotificationDailyReward = 0;
    int meNotificationXPBonus = 0;
    int meCoppaMode = 0; // 0 not answered, 1 age criteria met, 2 not met
    bool mbShowGPGCloudWarnings = true;
    // Set after a successful Play Games sign-in; the save step shows its notice once. Not saved.
    bool mbShowSaveLoginNotice = false;

private:
    Settings() = default;

private:
    bool mLoadFoundDamage = false;
};

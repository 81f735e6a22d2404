/*
 * Fills in the village-specific half of the naming popup: the title, the suggested and current
 * names, and what happens to an entered name. OnNameEntered checks the text against the blacklist,
 * stores it in the profile and announces it with an event; a refusal leaves the profile untouched.
 * The callback given at creation is kept for OnContinueDone and plays no part in storing the name.
 */
#include "Kingdom/EnterVillageNamePopup.h"

#include "Data/DefinitionsManager.h"
#include "Data/LandSpotDefinition.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Localisation/LocalisationManager.h"
#include "Profile/Profile.h"
#include "Save/CloudSaveManager.h"
#include "UI/KitText.h"

EnterVillageNamePopup* EnterVillageNamePopup::create(MWScene* scene, int villageId,
                                                     const std::function<void()>& onNamed)
{
    auto* popup = new EnterVillageNamePopup(scene, villageId, onNamed);
    if (!popup->init()) {
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

std::string EnterVillageNamePopup::GetTitle() const
{
    return KitText("enter_village_name_h");
}

std::string EnterVillageNamePopup::GetDefaultName() const
{
    LocalisationManager* texts = LocalisationManager::getInstance();
    return texts ? texts->GetRandomPlaceholderVillageName() : std::string();
}

std::string EnterVillageNamePopup::GetCurrentName() const
{
    const Profile* profile = Profile::getInstance();
    std::string name = profile ? profile->GetVillageName(miVillageId) : std::string();
    // A village without a stored name shows the localised name of its land spot; without a
    // definition for the spot the text is empty.
    if (!name.empty())
        return name;
    const DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (const LandSpotDefinition* spot = definitions ? definitions->GetVillageLandSpotDefinition(miVillageId) : nullptr)
        return KitText(spot->NameKey.c_str());
    return std::string();
}

bool EnterVillageNamePopup::OnNameEntered(const std::string& text)
{
    Profile* profile = Profile::getInstance();
    // With no profile there is nowhere to store the name, yet it counts as accepted, so the popup
    // is not held open.
    if (!profile)
        return true;
    std::string checked = text;
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (definitions && definitions->IsNameBlacklisted(checked)) {
        dispatchEvent(new ORVEventDisplayDialog(
            new DisplayDialogData(definitions->GetDialogDefinition(kRefusedNameDialog), -1, nullptr, nullptr)));
        SetBoxText(profile->GetVillageName(miVillageId));
        return false;
    }
    // Compared before the name is stored, since afterwards the two would be equal and nothing
    // would count as changed.
    const bool changed = text != profile->GetVillageName(miVillageId);
    // The name, the village's mark that it was named and what the lesson
    // that asked for it saves reach the disk in one write: a game ended in
    // between would ask for the name again.
    CloudSaveManager* saves = changed ? CloudSaveManager::getInstance() : nullptr;
    if (saves)
        saves->startSaveTransaction();
    if (changed) {
        profile->SetVillageName(miVillageId, text);
        profile->SaveWithAchievements();
    }
    // Sent for an unchanged name too, with the flag false. It has to stay ahead of
    // finishSaveTransaction for listeners' saves to join the same write.
    dispatchEvent(new ORVEventVillageNameChanged(new ActionIntBoolData(miVillageId, changed)));
    if (saves)
        saves->finishSaveTransaction();
    return true;
}

void EnterVillageNamePopup::OnContinueDone()
{
    if (mOnNamed)
        mOnNamed();
}

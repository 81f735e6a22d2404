/*
 * Supplies the kingdom's texts, storage and analytics to the shared naming popup, whose base class
 * runs the box and the button. The base hands over a cleaned name both when the keyboard returns
 * and on Continue, so one name can be handled twice. The result decides whether Continue closes
 * the popup.
 */
#include "Kingdom/EnterKingdomNamePopup.h"

#include "Ads/FuseboxxHelper.h"
#include "Ads/FuseboxxVariableData.h"
#include "Data/DefinitionsManager.h"
#include "Events/ORVEventData.h"
#include "Events/ORVEventDispatcher.h"
#include "Events/ORVEvents.h"
#include "Profile/Profile.h"
#include "UI/KitText.h"

EnterKingdomNamePopup* EnterKingdomNamePopup::create(MWScene* scene)
{
    auto* popup = new EnterKingdomNamePopup(scene);
    if (!popup->init()) {
        // Not yet autoreleased, so a failed popup is deleted directly.
        delete popup;
        return nullptr;
    }
    popup->autorelease();
    return popup;
}

std::string EnterKingdomNamePopup::GetTitle() const
{
    return KitText("enter_kingdom_name_h");
}

std::string EnterKingdomNamePopup::GetDefaultName() const
{
    return KitText("DEFAULT_KINGDOM_NAME");
}

std::string EnterKingdomNamePopup::GetCurrentName() const
{
    const Profile* profile = Profile::getInstance();
    // Empty without a profile; init() then shows the default name as placeholder.
    return profile ? profile->GetKingdomName() : std::string();
}

bool EnterKingdomNamePopup::OnNameEntered(const std::string& text)
{
    const std::string name = TrimName(text);
    // Blanks alone count as accepted: nothing is stored, and Continue still closes.
    if (name.empty())
        return true;
    std::string checked = name;
    DefinitionsManager* definitions = DefinitionsManager::getInstance();
    if (definitions && definitions->IsNameBlacklisted(checked)) {
        dispatchEvent(new ORVEventDisplayDialog(
            new DisplayDialogData(definitions->GetDialogDefinition(kRefusedNameDialog), -1, nullptr, nullptr)));
        // With no earlier name this empties the box, which disables Continue once editing has
        // started.
        SetBoxText(GetCurrentName());
        return false;
    }
    // Kept at once: a name given on the main menu is not lost with a quit.
    if (Profile* profile = Profile::getInstance()) {
        profile->KingdomName = name;
        profile->SaveWithAchievements();
    }
    // Sent after the store, so listeners reading the profile find the new name.
    dispatchEvent(new ORVEventKingdomNameChanged());
    return true;
}

void EnterKingdomNamePopup::OnNameChangedAnalytics()
{
    const Profile* profile = Profile::getInstance();
    if (!profile)
        return;
    FuseboxxHelper::Log("Kingdom name changed", "Number of started villages", 7,
                        new FuseboxxKingdomNameChangedData({profile->Level}),
                        static_cast<float>(profile->GetStartedVillagesCount()));
}

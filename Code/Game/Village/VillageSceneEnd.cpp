// The end of a village: its caravan, the question whether to end it, and
// the way on to the kingdom, or a village closed where it stands.
#include "Village/VillageScene.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "Data/DefinitionsManager.h"
#include "Data/LandDefinition.h"
#include "Data/LandSpotDefinition.h"
#include "Notifications/PNManager.h"
#include "Profile/LandSave.h"
#include "Profile/Profile.h"
#include "UI/BottomMenuBar.h"
#include "UI/MessagePopup.h"
#include "UI/TopBar.h"
#include "Village/VillageCaravan.h"
#include "Village/VillageSceneShared.h"
#include "kiln/2d/ActionInstant.h"
#include "kiln/2d/ActionPropertyInterval.h"
#include "kiln/2d/Sprite.h"
#include "kiln/base/Log.h"

void VillageScene::CompleteVillage()
{
    Profile* profile = Profile::getInstance();
    if (miVillageEnding != kVillageNotEnded || !mpVillage || !profile)
        return;
    if (CanTravelToAnotherVillage()) {
        miVillageEnding = kVillageEndedWithWayOn;
        mpVillage->SetVillageState(3);
        profile->ActiveVillageLevelIncrease += mpVillage->levelIncrease;
        // Kept as on the kingdom at once: a game closed before the caravan
        // has left opens there.
        profile->SetCurrentVillage(-1);
        profile->PlayerOnKingdom = true;
    } else {
        // Nowhere to go yet: the village stays, closed, until the kingdom
        // opens a way.
        miVillageEnding = kVillageEndedClosed;
        profile->IsLastActiveVillageLocked = true;
        mpVillage->SetVillageState(3);
        mpVillage->SetVillageState(4);
        ChooseEndlessChallengeOfClosedVillage();
        PrepareClosedVillage();
    }
    villagescene::saveInOneTransaction([this, profile] {
        Save();
        profile->SaveWithAchievements();
    });
}

void VillageScene::OnEndOfVillageClosed(bool accepted)
{
    auto barsBack = [this] {
        if (BottomMenuBar* bottom = GetBottomMenuBar())
            bottom->SetMenuEnabled(true);
        if (TopBar* top = GetTopBar())
            top->ResumeExperienceCollection();
        SetInteractive(true);
    };
    if (!accepted || !mpVillage) {
        barsBack();
        return;
    }
    // The popup's continue ended the village with its grant; a popup made
    // without it ends it here.
    CompleteVillage();
    if (miVillageEnding == kVillageEndedWithWayOn) {
        if (mpCaravan) {
            SendCaravanToAnotherVillage();
            return;
        }
        // No caravan stands in this village (its layout has none): the way
        // leads to the kingdom at once.
        PlayGameSound(73, false);
        LeaveVillageAndGoToAnotherScene(&VillageScene::CreateKingdomTransition);
        return;
    }
    // The caravan stays where it waits, no longer calling for a tap.
    if (mpCaravan)
        mpCaravan->hideArrow(true);
    barsBack();
}

void VillageScene::CreateCaravan()
{
    Profile* profile = Profile::getInstance();
    if (!mpVillage || !mpMap || !profile)
        return;
    const bool lockedHere = profile->LastActiveVillageID == mpVillage->GetId() && profile->IsLastActiveVillageLocked;
    const bool due = !mpCaravan && mbCaravanAllowed && mpVillage->GetVillageState() == 2;
    // A caravan already waiting in a closed village stays where it is.
    if (!due && !(lockedHere && !mpCaravan))
        return;
    const CaravanStart& start = mLayout.caravanStart;
    const std::vector<MapPath>& list = start.onPath ? mLayout.paths : mLayout.trails;
    if (!start.exists || start.pathIndex < 0 || static_cast<size_t>(start.pathIndex) >= list.size()) {
        kiln::log("VillageScene: village %d has no path for its caravan", mpVillage->GetId());
        return;
    }
    VillageCaravan* caravan = start.onPath ? VillageCaravan::createPrimary() : VillageCaravan::createSecondary();
    if (!caravan)
        return;
    mpCaravan = caravan;
    mpMap->addChild(caravan);
    caravan->placeOnPath(&list[static_cast<size_t>(start.pathIndex)], start.segmentIndex, start.parameter);
    // The caravan of a village closed with no way onward sets off at once.
    if (lockedHere && !CanTravelToAnotherVillage())
        caravan->walkPath(nullptr);
}

void VillageScene::SetCaravanAllowed(bool allowed)
{
    mbCaravanAllowed = allowed;
    if (allowed)
        CreateCaravan();
}

void VillageScene::OnCaravanTapped()
{
    Profile* profile = Profile::getInstance();
    if (!mpVillage || !profile || mbCaravanSent)
        return;
    BottomMenuBar* bottom = GetBottomMenuBar();
    TopBar* top = GetTopBar();
    if (mpVillage->GetVillageState() == 2) {
        PlayGameSound(1, false);
        PlayGameSound(73, false);
        SetInteractive(false);
        if (top)
            top->setEnabled(false);
        if (bottom)
            bottom->SetMenuEnabled(false);
        CollectAllReadyBuildings();
        ShowCompletedChallenges();
        CollectAllBonusDrops(nullptr);
        return;
    }
    if (CanTravelToAnotherVillage()) {
        if (mpVillage->GetId() == 4 && mpVillage->GetVillageState() == 4) {
            mpVillage->SetVillageState(3);
            mpVillage->SetVillageState(4);
        }
        if (bottom)
            bottom->SetMenuEnabled(false);
        SetInteractive(false);
        if (top)
            top->setEnabled(false);
        profile->IsLastActiveVillageLocked = false;
        profile->ActiveVillageLevelIncrease += mpVillage->levelIncrease;
        villagescene::saveInOneTransaction([this, profile] {
            Save();
            profile->SaveWithAchievements();
        });
        SendCaravanToAnotherVillage();
        return;
    }
    TryToAddPopup(27, new MessagePopupData(), true);
}

void VillageScene::ShowCompletedChallenges()
{
    auto done = [this] {
        // The top bar takes over: its buttons rest and, once the experience
        // has flown in, it asks whether to end the village.
        if (TopBar* top = GetTopBar())
            top->StartInstantExperienceCollection();
        if (PNManager* notices = PNManager::getInstance())
            notices->EndChallengeAutocollect();
    };
    PNManager* notices = PNManager::getInstance();
    MWScene* shown = notices ? notices->GetCurrentScene() : nullptr;
    // Without a notice queue running here nothing would call back: the end
    // of the village goes on without the notices.
    if (!notices || !shown || !shown->AreNotificationsEnabled()) {
        done();
        return;
    }
    notices->StartChallengeAutocollect(done);
}

void VillageScene::SendCaravanToAnotherVillage()
{
    Profile* profile = Profile::getInstance();
    if (!mpCaravan || mbCaravanSent || !profile)
        return;
    mbCaravanSent = true;
    PlayGameSound(73, false);
    // Saved before the caravan leaves: a game closed on the way opens in the kingdom.
    profile->SetCurrentVillage(-1);
    profile->PlayerOnKingdom = true;
    villagescene::saveInOneTransaction([this, profile] {
        Save();
        if (mpVillage)
            mpVillage->Save();
        profile->SaveWithAchievements();
    });
    auto leave = [this] { LeaveVillageAndGoToAnotherScene(&VillageScene::CreateKingdomTransition); };
    // A caravan already on its way (a closed village's) cannot be sent again.
    if (mpCaravan->IsWalking()) {
        leave();
        return;
    }
    mpCaravan->walkPath(leave);
}

bool VillageScene::CanTravelToAnotherVillage()
{
    if (!mpVillage)
        return false;
    if (mpVillage->GetId() == 1)
        return true;
    DefinitionsManager* definitions = villagescene::villageDefinitions();
    LandDefinition* land = definitions ? definitions->GetLandDefinition(mpVillage->landId) : nullptr;
    if (!land || !land->Save)
        return false;
    if (!land->Save->IsLoaded() && land->Save->Load() != SaveLoadOperationStatus::Success)
        return false;
    for (const auto& [spot, state] : land->Save->SpotsStates)
        if (state == 2 || state == 3)
            return true;
    const LandSpotDefinition* spot = definitions->GetVillageLandSpotDefinition(mpVillage->GetId());
    return spot && !spot->OpensRowIds.empty();
}

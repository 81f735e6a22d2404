#pragma once
// What stands on a village's map, kept per village in the save archive
// ("VillageScenes/villageSceneSave<id>.orv"): for every slot of the layout the
// entities built on it, oldest first, and its two paint colours. The village
// scene writes it with the village's own document and reads it while it
// builds its map; everything else about the village is in that document.
#include <string>

#include "Save/ISerializable.h"

class VillageLayout;

namespace VillageSceneDocument {

// Entity 17 is the portal; restored in a village that is no longer the last
// one played it comes back as 182.
constexpr int kPortalEntity = 17;
constexpr int kFormerPortalEntity = 182;

std::string DocumentName(int villageId);
// Every slot in id order, free ones included; false when the save archive
// refused it.
bool Save(int villageId, const VillageLayout& layout);
// Appends each saved history to its slot and takes the saved colours.
// FileNotFound for no document or an empty one, Failure (nothing changed)
// when it does not parse. A slot the layout no longer has is skipped, a slot
// given twice keeps its first entry, and colours that are not six numbers
// are refused (each number is clamped to 0..255).
SaveLoadOperationStatus Load(int villageId, VillageLayout& layout, bool lastActiveVillage);

} // namespace VillageSceneDocument

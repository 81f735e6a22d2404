/*
 * Keeps the selected storage number in memory, starting at 0.
 */
#include "Stand-ins/SaveStorageSettingStandIn.h"

namespace {
int gSelectedSaveStorage = 0;
}

int SaveStorageSettingStandIn::get() { return gSelectedSaveStorage; }
void SaveStorageSettingStandIn::set(int value) { gSelectedSaveStorage = value; }

#include "UI/DebugPanel.h"

DebugPanel* DebugPanel::getInstance()
{
    // Made on first use and kept for the whole run.
    static DebugPanel* panel = new DebugPanel();
    return panel;
}

void DebugPanel::AttachToScene(MWScene*)
{
}

void DebugPanel::Update()
{
}

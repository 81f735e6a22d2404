#pragma once
// Stand-in for DefinitionsManager::CreateEntityGraphics until the village
// issue builds the entities' layered pictures: the entity's graphics frame
// ("<graphicsName>.png") as one sprite, the engine's placeholder when the
// sheet lacks it. Null for a null entity.
namespace kiln {
class Node;
}
class EntityDefinition;

kiln::Node* CreateEntityGraphicsStandIn(const EntityDefinition* entity);

/*
 * Gives each group command a render queue id and recycles the ids. The manager maps an id to an
 * in-use flag; a command takes one when built, exchanges it in init and hands it back when
 * destroyed.
 */
#include "kiln/renderer/GroupCommand.h"

#include "kiln/base/Director.h"
#include "kiln/renderer/Renderer.h"

namespace kiln {

GroupCommandManager::GroupCommandManager(Renderer* renderer) : _renderer(renderer)
{
    _groupMapping.max_load_factor(1.0f);
}

int GroupCommandManager::getGroupID()
{
    for (auto& [id, inUse] : _groupMapping) {
        if (!inUse) {
            inUse = true;
            return id;
        }
    }
    // Reached only when no known id is free, so released queues are used up before a new one is
    // made.
    const int id = _renderer->createRenderQueue();
    _groupMapping[id] = true;
    return id;
}

void GroupCommandManager::releaseGroupID(int groupID)
{
    const auto it = _groupMapping.find(groupID);
    if (it != _groupMapping.end())
        it->second = false;
}

GroupCommand::GroupCommand() : GroupCommand(Director::getInstance()->getRenderer()) {}

GroupCommand::GroupCommand(Renderer* renderer)
    : _manager(renderer->getGroupCommandManager()), _renderQueueID(_manager->getGroupID())
{
    _type = Type::GROUP_COMMAND;
    // Nodes left in the autorelease pool die after the renderer at shutdown:
    // the manager must outlive their commands.
    _manager->retain();
}

GroupCommand::~GroupCommand()
{
    // Has to precede the release below, which may destroy the manager.
    _manager->releaseGroupID(_renderQueueID);
    _manager->release();
}

void GroupCommand::init(float globalOrder)
{
    _globalOrder = globalOrder;
    // Freed first so that the scan can find this id again instead of creating a queue; the id may
    // still change.
    _manager->releaseGroupID(_renderQueueID);
    _renderQueueID = _manager->getGroupID();
}

} // namespace kiln

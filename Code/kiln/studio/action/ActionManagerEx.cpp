#include "kiln/studio/action/ActionManagerEx.h"

#include "kiln/studio/action/ActionObject.h"

namespace kilnstudio {

namespace {

std::string keyOf(const std::string& fileName)
{
    const size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

} // namespace

ActionManagerEx* ActionManagerEx::getInstance()
{
    static ActionManagerEx* const instance = new ActionManagerEx();
    return instance;
}

void ActionManagerEx::loadActionsFromJson(const char* fileName, const JsonValue& animation, kiln::Ref* root)
{
    if (!fileName)
        return;
    auto& dic = *DictionaryHelper::getInstance();
    kiln::Vector<ActionObject*> list;
    const int count = dic.readArrayCount(animation, "actionlist");
    for (int i = 0; i < count; ++i) {
        auto* object = new ActionObject();
        object->autorelease();
        object->loadFromJson(dic.getSubDictionary(animation, "actionlist", i), root);
        list.pushBack(object);
    }
    // The first file of a name keeps its timelines.
    _actionDic.emplace(keyOf(fileName), list);
}

kiln::Vector<ActionObject*> ActionManagerEx::getActions(const std::string& fileName) const
{
    const auto it = _actionDic.find(keyOf(fileName));
    return it == _actionDic.end() ? kiln::Vector<ActionObject*>() : it->second;
}

} // namespace kilnstudio

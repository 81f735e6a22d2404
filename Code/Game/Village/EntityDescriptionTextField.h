#pragma once
// The scrolling description block of the info panels: the localised
// description of a building, worker, tool, resource or castle part and
// under it what belongs to its kind (what a worker turns into what, the
// experience a building gives, a castle part's bonus). The content is
// built when the field is made and again for each new definition.
#include <string>

#include "UI/ScrollableTextField.h"

class BaseEntity;

class EntityDescriptionTextField : public ScrollableTextField {
public:
    // The worker whose description reads like a building's.
    static constexpr int kPortalWorker = 2012;

    static EntityDescriptionTextField* create(BaseEntity* definition, const kiln::Size& size, bool showToolName,
                                              const std::string& keySuffix = "_DESC");
    // Rebuilds for another definition; the one shown again changes nothing.
    void SetDefinition(BaseEntity* definition);
    BaseEntity* GetDefinition() const { return mpDefinition; }
    kiln::Node* CreateContentNode() override;

    // The text of the definition's description key, "!!NO_TEXT!!" when the
    // texts have none.
    std::string DescriptionText() const;

private:
    EntityDescriptionTextField() = default;
    void AddWorkerLine(kiln::Node* content, float width) const;

    BaseEntity* mpDefinition = nullptr;
    bool mbShowToolName = false;
    std::string msKeySuffix = "_DESC";
};

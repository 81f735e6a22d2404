#pragma once
// Explanatory bubbles for registered touch areas. The manager's touch
// listener runs after every scene-graph listener, so only touches no control
// took reach it. At most one bubble is on screen; it stays until the next
// touch that reaches the manager or the top bar's hide event.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Events/ORVEventListener.h"
#include "kiln/2d/Node.h"
#include "kiln/math/Geometry.h"

class MWScale9Node;
namespace kiln {
class EventDispatcher;
class EventListenerTouchOneByOne;
class Event;
class Touch;
} // namespace kiln

enum TooltipDirection : int {
    kTooltipAbove = 0,
    kTooltipRight = 1,
    kTooltipBelow = 2,
    kTooltipLeft = 3,
};

class TooltipsManager : public ORVEventListener {
public:
    using TextProvider = std::function<std::string()>;
    using ContentProvider = std::function<kiln::Node*()>;

    static constexpr float kMaxTextWidth = 470.0f;

    struct TooltipData {
        kiln::Rect area;
        TextProvider title;
        TextProvider text;
        TextProvider secondText;
        ContentProvider content;
        std::vector<int> directions;
    };

    class TooltipNode : public kiln::Node {
    public:
        static TooltipNode* create(int id, const std::string& title, const std::string& text,
                                   const std::string& secondText, kiln::Node* content);
        ~TooltipNode() override;

        bool Show();
        void Hide();
        void SetArrowDirection(int direction);

        int GetId() const { return miId; }
        bool IsHiding() const { return mbHiding; }
        MWScale9Node* GetFrame() const { return mpFrame; }
        kiln::Node* GetArrow() const { return mpArrow; }

    private:
        TooltipNode() = default;
        bool init(int id, const std::string& title, const std::string& text, const std::string& secondText,
                  kiln::Node* content);

        MWScale9Node* mpFrame = nullptr;
        kiln::Node* mpArrow = nullptr;
        int miId = 0;
        bool mbShowing = false;
        bool mbHiding = false;
    };

    static TooltipsManager* getInstance();
    // The manager when one exists; never makes one (for owners taking their
    // tooltips away, perhaps after the manager is gone).
    static TooltipsManager* getExistingInstance();
    // Shut-down and tests: drops the manager with its listener and records.
    static void destroyInstance();

    void AddTooltip(int id, TextProvider title, TextProvider text, TextProvider secondText, const kiln::Rect& area,
                    const std::vector<int>& directions);
    void AddTooltip(int id, TextProvider title, TextProvider text, TextProvider secondText, ContentProvider content,
                    const kiln::Rect& area, const std::vector<int>& directions);
    void RemoveTooltip(int id);
    bool HasTooltip(int id) const;
    TooltipNode* ShowTooltip(int id, const kiln::Vec2& point);

    bool onTouchBegan(kiln::Touch* touch, kiln::Event* event);
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event);

    bool HandleEvent(const ORVEvent* event) override;
    void RegisterEventTypes() override;

    TooltipNode* GetShownTooltip() const { return mpShown; }

private:
    TooltipsManager();
    ~TooltipsManager() override;
    void SetShown(TooltipNode* bubble);

    std::map<int, TooltipData> mRegistry;
    // Counted, so that a bubble that went away with its scene is never
    // touched through a dangling pointer.
    TooltipNode* mpShown = nullptr;
    kiln::EventDispatcher* mpDispatcher = nullptr;
    kiln::EventListenerTouchOneByOne* mpListener = nullptr;
};

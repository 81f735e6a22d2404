#pragma once
// Stand-in for the tutorial subsystem's tool notification until its issue:
// the small panel at the right edge of the board scene that shows the tool in
// use. A framed square with the tool's picture; what the scene asks of it
// (the picture, its size) is what the real one offers.
#include <string>

#include "kiln/2d/Node.h"

class ToolNotificationStandIn : public kiln::Node {
public:
    static ToolNotificationStandIn* create();
    void SetToolImage(const std::string& frameName);
    const std::string& GetToolImage() const { return mImage; }

private:
    ToolNotificationStandIn() = default;
    std::string mImage;
};

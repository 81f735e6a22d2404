#pragma once
// The health advisory: a full-window notice with a title and a text, no
// controls; the terms object shows it for a few seconds and takes it away.
#include <memory>
#include <string>

#include "kiln/2d/Layer.h"

namespace terms {

class TermsBundle;

class HealthAdvisoryViewController : public kiln::Layer {
public:
    static HealthAdvisoryViewController* create(std::shared_ptr<TermsBundle> bundle);
    void present(kiln::Node* presenter);
    const std::string& titleText() const { return _title; }
    const std::string& adviceText() const { return _text; }
    bool onTouchBegan(kiln::Touch*, kiln::Event*) override { return true; }

private:
    std::string _title;
    std::string _text;
};

} // namespace terms

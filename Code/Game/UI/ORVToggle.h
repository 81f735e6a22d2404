#pragma once
// A menu item with an on and an off look, switched by each tap: check
// boxes, option switches, colour and crest choices. The overlay style draws
// a mark over a base image; the swap style shows one of two images.
#include "kiln/2d/MenuItem.h"

class ORVToggle : public kiln::MenuItem {
public:
    // Overlay style, both images centred on the base.
    static ORVToggle* create(kiln::Node* base, kiln::Node* mark, const kiln::klMenuCallback& callback);
    // Overlay style, images placed by their own anchors.
    static ORVToggle* createWithAnchoredImages(kiln::Node* base, kiln::Node* mark,
                                               const kiln::klMenuCallback& callback);
    static ORVToggle* createWithOffAndOnImages(kiln::Node* off, kiln::Node* on, const kiln::klMenuCallback& callback);

    virtual bool initWithOffAndOnImages(kiln::Node* offImage, kiln::Node* onImage, const kiln::klMenuCallback& callback);
    virtual bool initWithCenteredImages(kiln::Node* base, kiln::Node* mark, const kiln::klMenuCallback& callback);
    virtual bool initWithAnchoredImages(kiln::Node* base, kiln::Node* mark, const kiln::klMenuCallback& callback);

    // Does not call the callback.
    void SetChecked(bool checked);
    bool IsChecked() const { return mbChecked; }
    kiln::Node* GetContainer() const { return mpContainer; }

    void activate() override;
    void selected() override;
    void unselected() override;

protected:
    ORVToggle() = default;

private:
    bool build(kiln::Node* base, kiln::Node* second, bool overlay, bool centred, const kiln::klMenuCallback& callback);

    bool mbChecked = false;
    kiln::Node* mpContainer = nullptr;
    kiln::Node* mpBaseImage = nullptr;
    kiln::Node* mpOnImage = nullptr;
    kiln::Node* mpMark = nullptr;
};

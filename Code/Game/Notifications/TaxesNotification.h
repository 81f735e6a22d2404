#pragma once
// The herald's news of taxes or runes waiting: one village's taxes (1005),
// runes (1006), a call for help (1008) or the taxes of all villages (1012).
// Touched inside in a village, all but the one village's taxes lead to the
// kingdom map.
#include "Notifications/HeroldNotification.h"

class TaxesNotification : public HeroldNotification {
public:
    static TaxesNotification* create(int type);
    static TaxesNotification* create(int type, int villageId);

    void Show(MWScene* scene) override;
    void onTouchEnded(kiln::Touch* touch, kiln::Event* event) override;

    int GetVillageId() const { return miVillageId; }

protected:
    kiln::Node* CreateContentNode() override;

private:
    explicit TaxesNotification(int type) : HeroldNotification(type) {}

    int miVillageId = -1;
};
